#pragma once

#include "voice_playback_host.h"
#include "voice_recorder_host.h"

#include <QObject>

#include <memory>

class ChatScreenState;
class VoicePlayback;
class VoiceRecorder;

// The voice parts of one conversation: recording and playback, each with its own microphone or
// player, wired to the conversation's composer, message list and parameters. A finished
// recording goes out through the composer's pending path, so one that cannot be sent stays in
// the list, marked, to be sent again or deleted.
class ChatVoice final : public QObject, public VoiceRecorderHost, public VoicePlaybackHost {
  Q_OBJECT
public:
  explicit ChatVoice(ChatScreenState &screen);
  ~ChatVoice() override;

  VoiceRecorder *recorder() const { return m_recorder.get(); }
  VoicePlayback *playback() const { return m_playback.get(); }

  // Another peer: a running recording is dropped and the playback stops.
  void resetForPeerChange();

  // VoiceRecorderHost
  std::optional<qint64> ownUserId() const override;
  bool desktopMode() const override;
  bool composerIsBlank() const override;
  void voiceRecordingStarting() override;
  void voiceRecordingStateChanged(bool isRecording, bool locked) override;
  QCoro::Task<> sendVoiceMessage(VoiceClip clip) override;

  // VoicePlaybackHost
  QList<ChatMessage> loadedMessages() const override;
  QString peerTitle() const override;

private:
  ChatScreenState &m_screen;
  std::unique_ptr<VoiceRecorder> m_recorder;
  std::unique_ptr<VoicePlayback> m_playback;
};
