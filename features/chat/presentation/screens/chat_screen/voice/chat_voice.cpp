/*
 * Joins the recorder and the playback of one conversation to its screen. Both get this object as
 * their host and call back through it for the user id, layout mode, messages and title, which are
 * read from the screen at each call rather than stored. Recording events go on to the composer,
 * and finished clips to the outbox.
 */
#include "chat_voice.h"

#include "chat_composer.h"
#include "chat_screen_state.h"
#include "conversation_outbox.h"
#include "message_list_model.h"
#include "plain_text.h"
#include "voice_playback.h"
#include "voice_recorder.h"

ChatVoice::ChatVoice(ChatScreenState &screen) : m_screen(screen) {
  // Both parts receive *this while it is still being constructed; m_screen is already set by then,
  // so the host methods have what they need.
  m_recorder = std::make_unique<VoiceRecorder>(screen.context(), *this);
  m_playback = std::make_unique<VoicePlayback>(screen.context(), *this);

  // The player bar, its neighbours and its label follow the list, the mode and the title.
  VoicePlayback *playback = m_playback.get();
  MessageListModel *model = screen.messages();
  // The playback is the context object of each connection, so the connections end with it and the
  // raw pointer is not used after it is destroyed.
  const auto follow = [playback] { playback->messagesChanged(); };
  QObject::connect(model, &QAbstractItemModel::rowsInserted, playback, follow);
  QObject::connect(model, &QAbstractItemModel::rowsRemoved, playback, follow);
  QObject::connect(model, &QAbstractItemModel::rowsMoved, playback, follow);
  QObject::connect(model, &QAbstractItemModel::modelReset, playback, follow);
  QObject::connect(&screen, &ChatScreenState::desktopModeChanged, playback, follow);
  QObject::connect(&screen, &ChatScreenState::peerChanged, playback, follow);
  QObject::connect(&screen, &ChatScreenState::participantsChanged, playback, follow);
}

ChatVoice::~ChatVoice() = default;

void ChatVoice::resetForPeerChange() {
  m_recorder->cancel();
  m_playback->closeVoicePlayback();
}

std::optional<qint64> ChatVoice::ownUserId() const {
  return m_screen.ownUserId();
}

bool ChatVoice::desktopMode() const {
  return m_screen.desktopMode();
}

bool ChatVoice::composerIsBlank() const {
  return PlainText::trim(m_screen.composer()->text()).isEmpty();
}

void ChatVoice::voiceRecordingStarting() {
  ChatComposer *composer = m_screen.composer();
  if (composer->typingAnnounced())
    composer->emitTypingState(false);
}

void ChatVoice::voiceRecordingStateChanged(bool isRecording, bool locked) {
  ChatComposer *composer = m_screen.composer();
  composer->setVoiceRecordingActive(isRecording);
  // Masked with isRecording, so that a stopped recording cannot leave the composer locked.
  composer->setVoiceRecordingLocked(isRecording && locked);
}

QCoro::Task<> ChatVoice::sendVoiceMessage(VoiceClip clip) {
  // The clip is handed to the outbox and the task finishes at once; its end does not mean that the
  // message was sent.
  m_screen.outbox()->sendVoice(std::move(clip.voiceBase64), clip.durationMs);
  co_return;
}

QList<ChatMessage> ChatVoice::loadedMessages() const {
  return m_screen.messages()->messages();
}

QString ChatVoice::peerTitle() const {
  return m_screen.title();
}
