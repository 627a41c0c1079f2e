#include "chat_composer.h"

#include "chat_message_store.h"
#include "chat_realtime_service.h"
#include "chat_screen_state.h"
#include "clock.h"
#include "message_list_controller.h"
#include "message_list_model.h"
#include "message_markup.h"
#include "plain_text.h"
#include "voice_recorder.h"

#include <QPointer>

ChatComposer::ChatComposer(ChatScreenState &screen)
    : m_screen(screen), m_focusTimer(screen.clock().createTimer(this).release()) {
  m_focusTimer->setSingleShot(true);
  QObject::connect(m_focusTimer, &ClockTimer::timeout, this, &ChatComposer::focusInputRequested);
}

ChatComposer::~ChatComposer() = default;

QStringList ChatComposer::splitMessageText(const QString &text) {
  if (text.size() <= kMaxPartLength)
    return {text};
  QStringList parts;
  qsizetype from = 0;
  while (text.size() - from > kMaxPartLength) {
    qsizetype cut = from + kMaxPartLength;
    // Half a character would reach the server as a broken text.
    if (text[cut - 1].isHighSurrogate() && text[cut].isLowSurrogate())
      --cut;
    parts.append(text.mid(from, cut - from));
    from = cut;
  }
  parts.append(text.mid(from));
  return parts;
}

QString ChatComposer::pendingCreatedAt(const QDateTime &utc, qint64 micros) {
  const qint64 total = utc.toMSecsSinceEpoch() * 1000 + micros;
  const qint64 seconds = total >= 0 ? total / 1000000 : -((-total + 999999) / 1000000);
  const qint64 fraction = total - seconds * 1000000;
  return QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) +
         QStringLiteral(".%1Z").arg(fraction, 6, 10, QLatin1Char('0'));
}

QCoro::Task<> ChatComposer::send() {
  const std::optional<qint64> own = m_screen.ownUserId();
  if (!own)
    co_return;
  const QString input = PlainText::trim(m_text);
  if (input.isEmpty())
    co_return;
  std::optional<ReplySnapshot> snapshot;
  if (m_editTarget)
    snapshot = MessageMarkup::parseMessagePayload(m_editTarget->text()).reply;
  const QString textToSend = m_screen.participants().composeOutgoingMessageText(input, snapshot, m_replyTarget);

  if (!m_editTarget) {
    const QStringList parts = splitMessageText(textToSend);
    const QDateTime now = m_screen.clock().now().toUTC();
    QList<ChatMessage> pending;
    for (qsizetype i = 0; i < parts.size(); ++i) {
      ChatMessage::Fields f;
      f.id = m_nextLocalMessageId--;
      f.senderUserId = *own;
      f.receiverUserId = m_screen.peerUserId();
      f.text = parts[i];
      f.type = ChatMessageType::text;
      f.createdAt = pendingCreatedAt(now, i);
      f.isPending = true;
      pending.append(ChatMessage(std::move(f)));
    }
    replaceText(QString(), 0);
    setTargets(std::nullopt, std::nullopt);
    m_screen.messages()->appendMessages(pending);
    requestInputFocus();
    m_screen.listController()->jumpToLatest();
    sendParts(pending);
    co_return;
  }

  const ChatMessage target = *m_editTarget;
  QPointer self(this);
  if (target.text() != textToSend) {
    const ChatApi api = m_screen.api();
    try {
      co_await api.editMessage(target.id(), *own, textToSend);
    } catch (...) {
      // The text and the edit mode stay, so Enter tries again.
      co_return;
    }
    if (!self)
      co_return;
  }
  replaceText(QString(), 0);
  setTargets(std::nullopt, std::nullopt);
  requestInputFocus();
}

QCoro::Task<> ChatComposer::sendVoiceMessage(QString voiceBase64, qint64 voiceDurationMs) {
  const std::optional<qint64> own = m_screen.ownUserId();
  if (!own)
    co_return;
  ChatMessage::Fields f;
  f.id = m_nextLocalMessageId--;
  f.senderUserId = *own;
  f.receiverUserId = m_screen.peerUserId();
  f.type = ChatMessageType::voice;
  f.voiceBase64 = std::move(voiceBase64);
  f.voiceDurationMs = voiceDurationMs;
  f.createdAt = pendingCreatedAt(m_screen.clock().now().toUTC(), 0);
  f.isPending = true;
  const QList<ChatMessage> pending{ChatMessage(std::move(f))};
  m_screen.messages()->appendMessages(pending);
  m_screen.listController()->jumpToLatest();
  co_await sendParts(pending);
}

QCoro::Task<> ChatComposer::sendParts(QList<ChatMessage> parts) {
  QPointer self(this);
  const quint64 generation = m_screen.generation();
  const ChatApi api = m_screen.api();
  qsizetype sent = 0;
  bool failed = false;
  // The parts keep going out after the screen closed: what was typed reaches the server.
  for (const ChatMessage &part : parts) {
    try {
      if (part.type() == ChatMessageType::voice)
        co_await api.sendMessage(ChatMessageType::voice, part.receiverUserId(), part.senderUserId(), std::nullopt,
                                 part.voiceBase64(), part.voiceDurationMs());
      else
        co_await api.sendMessage(ChatMessageType::text, part.receiverUserId(), part.senderUserId(), part.text());
    } catch (...) {
      failed = true;
      break;
    }
    ++sent;
  }
  if (!self || generation != m_screen.generation())
    co_return;
  MessageListModel &model = *m_screen.messages();
  for (qsizetype i = 0; i < sent; ++i)
    model.removeMessage(model.indexOfId(parts[i].id()));
  if (failed) {
    QList<ChatMessage> unsent;
    for (qsizetype i = sent; i < parts.size(); ++i)
      if (model.containsId(parts[i].id()))
        unsent.append(parts[i]);
    setFailed(unsent, true);
    if (sent == 0)
      co_return;
  }
  co_await m_screen.store()->loadMessages();
}

void ChatComposer::setFailed(const QList<ChatMessage> &parts, bool failed) {
  for (const ChatMessage &part : parts) {
    if (failed) {
      m_failedIds.insert(part.id());
      m_failedGroups.insert(part.id(), parts);
    } else {
      m_failedIds.remove(part.id());
      m_failedGroups.remove(part.id());
    }
  }
  m_screen.messages()->setFailedMessageIds(m_failedIds);
}

void ChatComposer::resendFailedMessage(qint64 pendingId) {
  const QList<ChatMessage> group = m_failedGroups.value(pendingId);
  if (group.isEmpty())
    return;
  setFailed(group, false);
  QList<ChatMessage> present;
  for (const ChatMessage &part : group)
    if (m_screen.messages()->containsId(part.id()))
      present.append(part);
  if (!present.isEmpty())
    sendParts(present);
}

void ChatComposer::discardFailedMessage(qint64 pendingId) {
  const QList<ChatMessage> group = m_failedGroups.value(pendingId);
  if (group.isEmpty())
    return;
  setFailed(group, false);
  MessageListModel &model = *m_screen.messages();
  for (const ChatMessage &part : group)
    if (const qsizetype i = model.indexOfId(part.id()); i >= 0)
      model.removeMessage(i);
  m_screen.afterMessagesChanged(true);
}

QCoro::Task<> ChatComposer::handlePrimaryAction() {
  if (!PlainText::trim(m_text).isEmpty())
    co_await send();
}

void ChatComposer::primaryAction() {
  if (m_composerHasText)
    handlePrimaryAction();
  else if (m_voiceRecordingLocked)
    m_screen.voiceRecorder()->stopAndSend();
}

void ChatComposer::beginReply(const ChatMessage &message) {
  m_screen.messages()->setSwipeOffset(message.id(), 0);
  setTargets(message, std::nullopt);
  requestInputFocus();
}

void ChatComposer::beginEdit(const ChatMessage &message) {
  const QString body = MessageMarkup::parseMessagePayload(message.text()).text;
  // Editing first, so the message's text never counts as what the user typed.
  setTargets(std::nullopt, message);
  replaceText(body, int(body.size()));
  m_screen.clearSelection();
  requestInputFocus();
}

void ChatComposer::clearComposerMode() {
  if (!m_replyTarget && !m_editTarget)
    return;
  // A cancelled reply keeps what was typed; a cancelled edit drops the edited text.
  if (m_editTarget)
    replaceText(QString(), 0);
  setTargets(std::nullopt, std::nullopt);
  requestInputFocus();
}

void ChatComposer::setText(const QString &text) {
  if (text == m_text)
    return;
  m_text = text;
  emit textChanged();
  handleComposerChanged();
}

void ChatComposer::replaceText(const QString &text, int cursorPosition) {
  m_cursorPosition = cursorPosition;
  if (text != m_text) {
    m_text = text;
    emit textChanged();
  }
  emit textReplaced();
  handleComposerChanged();
}

void ChatComposer::handleComposerChanged() {
  const bool hasText = !PlainText::trim(m_text).isEmpty();
  if (hasText != m_composerHasText) {
    m_composerHasText = hasText;
    emit composerHasTextChanged();
  }
  if (m_voiceRecordingActive)
    return;
  if (hasText) {
    if (m_typingAnnounced && m_typingAnnouncedAt &&
        m_typingAnnouncedAt->msecsTo(m_screen.clock().now()) < kTypingRepeat.count())
      return;
    emitTypingState(true);
  } else if (m_typingAnnounced) {
    emitTypingState(false);
  }
}

void ChatComposer::emitTypingState(bool isTyping, std::optional<qint64> targetUserId) {
  const std::optional<qint64> own = m_screen.ownUserId();
  if (!own)
    return;
  if (m_screen.peerUserId() == *own) {
    m_typingAnnounced = false;
    m_typingAnnouncedAt.reset();
    return;
  }
  if (ChatRealtimeService *realtime = m_screen.context().realtime)
    realtime->sendTyping(targetUserId.value_or(m_screen.peerUserId()), isTyping);
  m_typingAnnounced = isTyping;
  m_typingAnnouncedAt = isTyping ? std::optional<QDateTime>(m_screen.clock().now()) : std::nullopt;
}

bool ChatComposer::handleEnterKey(int key, int modifiers, bool isAutoRepeat) {
  if (key != Qt::Key_Return || (modifiers & Qt::ShiftModifier) || isAutoRepeat)
    return false;
  send();
  return true;
}

bool ChatComposer::handleChatEscape(int key, bool isPress, bool isAutoRepeat) {
  if (key != Qt::Key_Escape || !isPress)
    return false;
  if (isAutoRepeat)
    return true;
  // A selection takes Escape first.
  if (m_screen.selectionMode()) {
    m_screen.clearSelection();
    return true;
  }
  if (m_replyTarget) {
    clearComposerMode();
    return true;
  }
  // Only the desktop pane closes on Escape; a mobile page leaves on its back button.
  if (m_screen.desktopMode() && m_screen.hasCloseAction()) {
    // The host may delete the screen right away: nothing is touched after this.
    m_screen.close();
    return true;
  }
  return false;
}

void ChatComposer::requestInputFocus() {
  m_focusTimer->stop();
  m_focusTimer->start(kFocusDelay);
}

ChatComposer::Mode ChatComposer::mode() const {
  if (m_editTarget)
    return Mode::Editing;
  return m_replyTarget ? Mode::Replying : Mode::Plain;
}

QString ChatComposer::contextTitle() const {
  const bool ru = m_screen.isRu();
  if (m_editTarget)
    return ru ? QStringLiteral("Редактирование") : QStringLiteral("Editing message");
  if (m_replyTarget)
    return (ru ? QStringLiteral("В ответ ") : QStringLiteral("Reply to ")) +
           m_screen.participants().displayNameForUserId(m_replyTarget->senderUserId());
  return {};
}

QString ChatComposer::contextPreview() const {
  const std::optional<ChatMessage> &target = m_editTarget ? m_editTarget : m_replyTarget;
  if (!target)
    return {};
  return m_screen.participants().buildReplyPreviewText(*target, m_screen.desktopMode() ? 54 : 62);
}

void ChatComposer::setTargets(std::optional<ChatMessage> replyTarget, std::optional<ChatMessage> editTarget) {
  if (replyTarget == m_replyTarget && editTarget == m_editTarget)
    return;
  m_replyTarget = std::move(replyTarget);
  m_editTarget = std::move(editTarget);
  emit targetsChanged();
}

void ChatComposer::refreshTargets(bool dropMissing) {
  const MessageListModel &model = *m_screen.messages();
  const auto follow = [&](const std::optional<ChatMessage> &target) -> std::optional<ChatMessage> {
    if (!target)
      return std::nullopt;
    if (std::optional<ChatMessage> newer = model.messageWithId(target->id()))
      return newer;
    return dropMissing ? std::nullopt : target;
  };
  setTargets(follow(m_replyTarget), follow(m_editTarget));
}

void ChatComposer::resetForPeerChange() {
  setTargets(std::nullopt, std::nullopt);
  m_failedIds.clear();
  m_failedGroups.clear();
  m_screen.messages()->setFailedMessageIds({});
}

void ChatComposer::setVoiceRecordingLocked(bool locked) {
  if (locked == m_voiceRecordingLocked)
    return;
  m_voiceRecordingLocked = locked;
  emit composerHasTextChanged();
}
