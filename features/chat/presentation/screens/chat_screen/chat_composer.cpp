/*
 * Holds the state of the message input: its text, the message being answered or edited, and what
 * the peer was last told about typing. Text arrives through setText from the view or replaceText
 * from the composer, and both end in handleComposerChanged, which updates the send state and the
 * typing signal. send composes the outgoing text from the field and the current target, then
 * either hands new parts to the host or waits for an edit to be saved. At most one of the two
 * targets is set at a time.
 */
#include "chat_composer.h"

#include "chat_composer_host.h"
#include "clock.h"
#include "message_markup.h"
#include "plain_text.h"

#include <QPointer>

// The timer is created as a child of this object, so releasing the smart pointer leaves its
// deletion to the Qt parent.
ChatComposer::ChatComposer(Clock &clock, ChatComposerHost &host)
    : m_clock(clock), m_host(host), m_focusTimer(clock.createTimer(this).release()) {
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
    // More than a full part remains here, so text[cut] is a valid index. 12000 units give parts of
    // 5000, 5000 and 2000; if units 4999 and 5000 form a pair, the first part has 4999 and the
    // pair opens the second.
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

QCoro::Task<> ChatComposer::send() {
  const std::optional<qint64> own = m_host.ownUserId();
  if (!own)
    co_return;
  const QString input = PlainText::trim(m_text);
  if (input.isEmpty())
    co_return;
  // An edited message that was itself a reply keeps its quote: the snapshot comes from its stored
  // text, since the field shows the body alone.
  std::optional<ReplySnapshot> snapshot;
  if (m_editTarget)
    snapshot = MessageMarkup::parseMessagePayload(m_editTarget->text()).reply;
  // Must be composed before the targets are cleared below, as it reads the reply target.
  const QString textToSend = m_host.participants().composeOutgoingMessageText(input, snapshot, m_replyTarget);

  if (!m_editTarget) {
    replaceText(QString(), 0);
    setTargets(std::nullopt, std::nullopt);
    m_host.sendMessageParts(splitMessageText(textToSend));
    requestInputFocus();
    m_host.jumpToLatest();
    co_return;
  }

  // A copy, because the edit target can be replaced or cleared while the save is awaited.
  const ChatMessage target = *m_editTarget;
  QPointer self(this);
  // An unchanged text skips the request and just leaves the edit mode.
  if (target.text() != textToSend) {
    try {
      co_await m_host.saveEdit(target.id(), textToSend);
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

const QSet<qint64> &ChatComposer::failedMessageIds() const {
  return m_host.unsentMessageIds();
}

void ChatComposer::resendFailedMessage(qint64 pendingId) {
  m_host.resendUnsent(pendingId);
}

void ChatComposer::discardFailedMessage(qint64 pendingId) {
  m_host.discardUnsent(pendingId);
}

QCoro::Task<> ChatComposer::handlePrimaryAction() {
  if (!PlainText::trim(m_text).isEmpty())
    co_await send();
}

// Text wins over a locked recording: with both present the text is sent and the recording goes on.
// With neither, the press does nothing here.
void ChatComposer::primaryAction() {
  if (m_composerHasText)
    handlePrimaryAction();
  else if (m_voiceRecordingLocked)
    m_host.stopAndSendVoiceRecording();
}

void ChatComposer::beginReply(const ChatMessage &message) {
  m_host.dropSwipeOffset(message.id());
  setTargets(message, std::nullopt);
  requestInputFocus();
}

void ChatComposer::beginEdit(const ChatMessage &message) {
  const QString body = MessageMarkup::parseMessagePayload(message.text()).text;
  // Editing first, so the message's text never counts as what the user typed.
  setTargets(std::nullopt, message);
  replaceText(body, int(body.size()));
  m_host.clearSelection();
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

// The view's own writes come in here, so textReplaced is not emitted and the cursor stays where
// the user has it. The equality check also ends the echo when the view writes back a text it was
// just given.
void ChatComposer::setText(const QString &text) {
  if (text == m_text)
    return;
  m_text = text;
  emit textChanged();
  handleComposerChanged();
}

void ChatComposer::replaceText(const QString &text, int cursorPosition) {
  // Set before any signal, so a handler of textReplaced reads the new position. That signal goes
  // out even for an equal text, since the cursor may still have to move.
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
  // While a recording runs, neither a start nor a stop of typing is sent from here, but the send
  // state above stays current.
  if (m_voiceRecordingActive)
    return;
  if (hasText) {
    // Limits repeats while the user types: after an announcement at 0 ms, a change at 1500 ms is
    // silent and one at 2000 ms announces again. Emptying the field sends one stop, and only if
    // typing had been announced.
    if (m_typingAnnounced && m_typingAnnouncedAt && m_typingAnnouncedAt->msecsTo(m_clock.now()) < kTypingRepeat.count())
      return;
    emitTypingState(true);
  } else if (m_typingAnnounced) {
    emitTypingState(false);
  }
}

void ChatComposer::emitTypingState(bool isTyping, std::optional<qint64> targetUserId) {
  const std::optional<qint64> own = m_host.ownUserId();
  if (!own)
    return;
  // In a conversation with oneself nothing is sent and the announcement state is reset.
  if (m_host.peerUserId() == *own) {
    m_typingAnnounced = false;
    m_typingAnnouncedAt.reset();
    return;
  }
  m_host.sendTyping(targetUserId.value_or(m_host.peerUserId()), isTyping);
  m_typingAnnounced = isTyping;
  m_typingAnnouncedAt = isTyping ? std::optional<QDateTime>(m_clock.now()) : std::nullopt;
}

// Return is reported as handled even when send finds nothing to send, so the field does not insert
// a line break for it.
bool ChatComposer::handleEnterKey(int key, int modifiers, bool isAutoRepeat) {
  if (key != Qt::Key_Return || (modifiers & Qt::ShiftModifier) || isAutoRepeat)
    return false;
  send();
  return true;
}

bool ChatComposer::handleChatEscape(int key, bool isPress, bool isAutoRepeat) {
  if (key != Qt::Key_Escape || !isPress)
    return false;
  // Repeats of a held Escape are swallowed; otherwise one long press could cancel the reply and
  // then go on to close the conversation.
  if (isAutoRepeat)
    return true;
  // A selection takes Escape first.
  if (m_host.selectionMode()) {
    m_host.clearSelection();
    return true;
  }
  if (m_replyTarget) {
    clearComposerMode();
    return true;
  }
  // Only the desktop pane closes on Escape; a mobile page leaves on its back button.
  if (m_host.desktopMode() && m_host.hasCloseAction()) {
    // The host may delete the screen right away: nothing is touched after this.
    m_host.close();
    return true;
  }
  return false;
}

void ChatComposer::requestInputFocus() {
  // Restarting the timer merges requests that come close together into one focus signal, 24 ms
  // after the last of them.
  m_focusTimer->stop();
  m_focusTimer->start(kFocusDelay);
}

ChatComposer::Mode ChatComposer::mode() const {
  if (m_editTarget)
    return Mode::Editing;
  return m_replyTarget ? Mode::Replying : Mode::Plain;
}

QString ChatComposer::contextTitle() const {
  const ConversationParticipants participants = m_host.participants();
  const bool ru = participants.isRu();
  if (m_editTarget)
    return ru ? QStringLiteral("Редактирование") : QStringLiteral("Editing message");
  if (m_replyTarget)
    return (ru ? QStringLiteral("В ответ ") : QStringLiteral("Reply to ")) +
           participants.displayNameForUserId(m_replyTarget->senderUserId());
  return {};
}

QString ChatComposer::contextPreview() const {
  const std::optional<ChatMessage> &target = m_editTarget ? m_editTarget : m_replyTarget;
  if (!target)
    return {};
  return m_host.participants().buildReplyPreviewText(*target, m_host.desktopMode() ? 54 : 62);
}

// Both targets change together under one signal, so mode, title and preview are not read half
// updated. Equal values emit nothing, which keeps repeated refreshes quiet.
void ChatComposer::setTargets(std::optional<ChatMessage> replyTarget, std::optional<ChatMessage> editTarget) {
  if (replyTarget == m_replyTarget && editTarget == m_editTarget)
    return;
  m_replyTarget = std::move(replyTarget);
  m_editTarget = std::move(editTarget);
  emit targetsChanged();
}

void ChatComposer::refreshTargets(bool dropMissing) {
  const auto follow = [&](const std::optional<ChatMessage> &target) -> std::optional<ChatMessage> {
    if (!target)
      return std::nullopt;
    // The loaded record replaces the held one, so previews and a later edit work from its current
    // text. When it is not loaded, the old copy stays unless dropMissing is set.
    if (std::optional<ChatMessage> newer = m_host.loadedMessage(target->id()))
      return newer;
    return dropMissing ? std::nullopt : target;
  };
  setTargets(follow(m_replyTarget), follow(m_editTarget));
}

void ChatComposer::resetForPeerChange() {
  // Clears the reply or edit but leaves the typed text and the typing state as they are.
  setTargets(std::nullopt, std::nullopt);
}

void ChatComposer::setVoiceRecordingLocked(bool locked) {
  if (locked == m_voiceRecordingLocked)
    return;
  m_voiceRecordingLocked = locked;
  // The text state has not changed, but showsSendIcon also depends on the lock and shares this
  // notify signal.
  emit composerHasTextChanged();
}
