/*
 * Turns taps, presses, swipes and menu choices on chat messages into replies, edits, copies, pins,
 * forwards and deletions. Raw input arrives as a message id and is resolved against the loaded
 * messages before anything is done with it. Menus and confirmations are coroutines that ask
 * through m_requests and wait for the answer; afterwards they check that this object still exists
 * and that the screen's generation is unchanged, and otherwise drop the answer. The selection
 * lives in the screen state, while this class keeps only the state of the current press.
 */
#include "message_actions.h"

#include "app_language.h"
#include "app_strings.h"
#include "chat_composer.h"
#include "chat_message_store.h"
#include "chat_realtime_handler.h"
#include "chat_screen_state.h"
#include "clock.h"
#include "dropped_task.h"
#include "message_forwarding.h"
#include "message_list_model.h"
#include "message_markup.h"
#include "message_menu.h"
#include "plain_text.h"
#include "platform_services.h"
#include "ui_request_slot.h"

#include <QPointer>

#include <algorithm>

namespace {

// Without a position x and y are 0, which is also a valid point, so the receiver has to go by
// hasAnchor.
QVariantMap positionData(std::optional<QPointF> position) {
  return {{QStringLiteral("hasAnchor"), position.has_value()},
          {QStringLiteral("x"), position ? position->x() : 0.0},
          {QStringLiteral("y"), position ? position->y() : 0.0}};
}

} // namespace

MessageActions::MessageActions(ChatScreenState &screen)
    : m_screen(screen), m_requests(new UiRequestSlot(this)),
      m_longPressTimer(screen.clock().createTimer(this).release()),
      m_strings(new AppStrings(screen.context().language ? screen.context().language : AppLanguage::instance(), this)) {
  m_longPressTimer->setSingleShot(true);
  QObject::connect(m_longPressTimer, &ClockTimer::timeout, this, &MessageActions::handleLongPress);
  // The selected ids belong to the screen, so its signal is passed on instead of keeping a count
  // here.
  QObject::connect(&screen, &ChatScreenState::selectionChanged, this, &MessageActions::selectedCountChanged);
}

MessageActions::~MessageActions() = default;

AppStrings &MessageActions::strings() const {
  return *m_strings;
}

// Together with isSending() this splits pending messages in two: those the composer lists as
// failed, and those still on their way. A message that is not pending is neither.
bool MessageActions::isFailed(const ChatMessage &message) const {
  return message.isPending() && m_screen.composer()->failedMessageIds().contains(message.id());
}

bool MessageActions::isSending(const ChatMessage &message) const {
  return message.isPending() && !isFailed(message);
}

// The message is taken by value, since a reference could dangle while the menu is open.
QCoro::Task<> MessageActions::showMessageMenu(ChatMessage message, QPointF position) {
  const std::optional<qint64> own = m_screen.ownUserId();
  const bool outgoing = own && message.senderUserId() == *own;
  const bool failed = isFailed(message);
  QVariantMap data = positionData(position);
  data.insert(QStringLiteral("messageId"), message.id());
  if (failed) {
    data.insert(QStringLiteral("entries"), MessageMenu::failedEntries(strings()));
  } else {
    const bool pinned = m_screen.store()->pinnedMessageId() == message.id();
    data.insert(QStringLiteral("entries"), MessageMenu::entries(message, outgoing, pinned, strings()));
  }
  // A failed message gets an empty time, which turns hasInfo off below.
  const QString time = failed ? QString() : buildReadableMessageMenuTimestamp(message);
  data.insert(QStringLiteral("hasInfo"), !time.isEmpty());
  data.insert(QStringLiteral("infoOutgoing"), outgoing);
  // The status number means something only for the user's own messages; others carry the fixed
  // kPeerInfoStatus.
  data.insert(QStringLiteral("infoStatus"), outgoing ? int(message.status()) : MessageMenu::kPeerInfoStatus);
  data.insert(QStringLiteral("infoTime"), time);

  QPointer self(this);
  const quint64 generation = m_screen.generation();
  const std::optional<QVariant> choice = co_await m_requests->ask(QStringLiteral("messageMenu"), std::move(data));
  // The generation is compared last, because reading m_screen needs this object to be alive. A
  // dismissed menu and a screen that has moved on both end here without effect.
  if (!self || !choice || generation != m_screen.generation())
    co_return;
  co_await handleMenuChoice(std::move(message), position, choice->toString());
}

QCoro::Task<> MessageActions::handleMenuChoice(ChatMessage message, QPointF position, QString choice) {
  // The message may have changed (an edit) or gone (deleted by the peer) while the menu was open.
  const std::optional<ChatMessage> current = m_screen.messages()->messageWithId(message.id());
  if (!current)
    co_return;
  if (choice == QLatin1String("reply")) {
    m_screen.composer()->beginReply(*current);
  } else if (choice == QLatin1String("edit")) {
    m_screen.composer()->beginEdit(*current);
  } else if (choice == QLatin1String("copy_text")) {
    copyMessageText(*current);
  } else if (choice == QLatin1String("select")) {
    toggleMessageSelection(*current);
  } else if (choice == QLatin1String("pin")) {
    co_await togglePin(*current);
  } else if (choice == QLatin1String("forward")) {
    QList<ChatMessage> one{*current};
    co_await m_screen.forwarding()->forwardMessages(std::move(one));
  } else if (choice == QLatin1String("delete")) {
    // Asked again on the current copy, as sending may have been retried while the menu was open. A
    // failed message is discarded through the composer, with no confirmation and no delete request
    // from here.
    if (isFailed(*current)) {
      m_screen.composer()->discardFailedMessage(current->id());
    } else {
      QList<ChatMessage> one{*current};
      co_await deleteMessagesWithConfirmation(std::move(one), position);
    }
  }
}

// Unpinning acts at once; only pinning asks first, because the user may choose whether it is for
// both sides.
QCoro::Task<> MessageActions::togglePin(ChatMessage message) {
  if (m_screen.store()->pinnedMessageId() == message.id()) {
    // Unpinning always asks the server to unpin for both sides.
    m_screen.store()->unpinFromBar();
    co_return;
  }
  QPointer self(this);
  const quint64 generation = m_screen.generation();
  const std::optional<MessageActionConfirmation> confirmed = co_await showPinConfirmationDialog();
  if (!self || !confirmed || generation != m_screen.generation())
    co_return;
  // Shown as pinned before the request goes out, so the bar does not wait for the server.
  m_screen.realtime()->setPinnedMessage(message);
  const std::optional<qint64> own = m_screen.ownUserId();
  if (!own)
    co_return;
  // Not awaited and not reported: the server's "message_pinned" event confirms it.
  runDropped(m_screen.api().pinMessage(confirmed->forBoth, message.id(), *own));
}

QString MessageActions::buildReadableMessageMenuTimestamp(const ChatMessage &message) const {
  return MessageMenu::buildReadableMessageMenuTimestamp(message, m_screen.clock().now(), m_screen.isRu());
}

void MessageActions::copyMessageText(const ChatMessage &message) {
  if (message.type() == ChatMessageType::voice)
    return;
  // Reply and forward markers are taken off first, then white space, so a reply whose own text is
  // "hello" copies just "hello". A text made of markers alone leaves nothing and the clipboard is
  // untouched.
  const QString body = PlainText::trim(MessageMarkup::parseMessagePayload(message.text()).text);
  if (body.isEmpty())
    return;
  const PlatformServices *platform = m_screen.context().platform;
  if (platform && platform->clipboard)
    platform->clipboard->setText(body);
}

void MessageActions::toggleMessageSelection(const ChatMessage &message) {
  // A message still being sent has no server id to forward or delete.
  if (message.isPending())
    return;
  QSet<qint64> ids = m_screen.selectedMessageIds();
  // remove() returns false when the id was not in the set, which is the case where it has to be
  // added.
  if (!ids.remove(message.id()))
    ids.insert(message.id());
  m_screen.setSelectedMessageIds(std::move(ids));
}

void MessageActions::clearSelection() {
  m_screen.clearSelection();
}

// Collects only messages present in the model, so an id without a loaded message is skipped and
// the result can be shorter than selectedCount().
QList<ChatMessage> MessageActions::selectedMessages() const {
  const QSet<qint64> &ids = m_screen.selectedMessageIds();
  QList<ChatMessage> out;
  if (ids.isEmpty())
    return out;
  const MessageListModel &model = *m_screen.messages();
  for (qsizetype i = 0; i < model.size(); ++i)
    if (ids.contains(model.at(i).id()))
      out.append(model.at(i));
  // Oldest first, whatever order the model has. The stable sort keeps messages with equal times in
  // model order.
  std::stable_sort(out.begin(), out.end(),
                   [](const ChatMessage &a, const ChatMessage &b) { return a.createdAt() < b.createdAt(); });
  return out;
}

bool MessageActions::selectionMode() const {
  return m_screen.selectionMode();
}

int MessageActions::selectedCount() const {
  return int(m_screen.selectedMessageIds().size());
}

// Asks first, then removes the messages locally, and sends the request last without waiting for
// it. The list is a copy made before the question, so a change of selection meanwhile does not
// alter what is deleted.
QCoro::Task<> MessageActions::deleteMessagesWithConfirmation(QList<ChatMessage> messages,
                                                             std::optional<QPointF> anchorPosition,
                                                             bool clearSelectionAfter) {
  const std::optional<qint64> own = m_screen.ownUserId();
  if (!own || messages.isEmpty())
    co_return;
  QPointer self(this);
  const quint64 generation = m_screen.generation();
  std::optional<MessageActionConfirmation> answer;
  // Desktop mode gets a dialog with the number of messages, otherwise a menu at the anchor; both
  // give the same answer type.
  if (m_screen.desktopMode())
    answer = co_await showDeleteMessagesConfirmation(int(messages.size()));
  else
    answer = co_await showDeleteModeMenu(anchorPosition);
  if (!self || !answer || generation != m_screen.generation())
    co_return;
  const QString mode = answer->forBoth ? QStringLiteral("everyone") : QStringLiteral("me");

  MessageListModel &model = *m_screen.messages();
  QList<qint64> ids;
  bool pinnedRemoved = false;
  // as_const keeps the range loop from detaching the implicitly shared list.
  for (const ChatMessage &message : std::as_const(messages)) {
    ids.append(message.id());
    pinnedRemoved = pinnedRemoved || m_screen.store()->pinnedMessageId() == message.id();
    // The index is looked up anew for each message, since a removal shifts the rows behind it.
    model.removeMessage(model.indexOfId(message.id()));
  }
  if (clearSelectionAfter)
    m_screen.clearSelection();
  // Selection and highlight lose the removed ids; the composer's targets wait for the next load.
  m_screen.afterMessagesChanged(false);
  // Sent once, after the loop and the screen's own update, so listeners see the final list.
  if (pinnedRemoved)
    emit m_screen.store()->pinnedChanged();
  // A failure is not reported: the next load brings the messages back.
  runDropped(m_screen.api().deleteMessagesBulk(std::move(ids), mode, *own));
}

void MessageActions::deleteSelectedMessages() {
  // No anchor, as the command comes from the selection and not from a point on a message. The
  // selection is cleared only after a confirmed answer, so cancelling keeps it.
  runDropped(deleteMessagesWithConfirmation(selectedMessages(), std::nullopt, true));
}

void MessageActions::forwardSelectedMessages() {
  runDropped(m_screen.forwarding()->forwardMessages(selectedMessages()));
}

// Common part of the delete and pin questions. No answer, or an answer with confirmed set to
// false, gives nullopt, so callers need to test only the optional.
QCoro::Task<std::optional<MessageActionConfirmation>> MessageActions::askConfirmation(QString kind, QVariantMap data) {
  const bool self = m_screen.isSelfDialog();
  data.insert(QStringLiteral("showCheckbox"), !self);
  data.insert(QStringLiteral("name"), AppStrings::truncateName(m_screen.title()));
  const std::optional<QVariant> choice = co_await m_requests->ask(std::move(kind), std::move(data));
  if (!choice)
    co_return std::nullopt;
  const QVariantMap answer = choice->toMap();
  // A missing "confirmed" counts as yes and a missing "forBoth" as no: an empty map confirms for
  // this user only. In the self dialog forBoth is false whatever the answer says.
  if (!answer.value(QStringLiteral("confirmed"), true).toBool())
    co_return std::nullopt;
  co_return MessageActionConfirmation{true, !self && answer.value(QStringLiteral("forBoth")).toBool()};
}

QCoro::Task<std::optional<MessageActionConfirmation>> MessageActions::showDeleteMessagesConfirmation(int count) {
  QVariantMap data{{QStringLiteral("count"), count}};
  co_return co_await askConfirmation(QStringLiteral("deleteConfirmation"), std::move(data));
}

QCoro::Task<std::optional<MessageActionConfirmation>> MessageActions::showPinConfirmationDialog() {
  co_return co_await askConfirmation(QStringLiteral("pinConfirmation"), QVariantMap());
}

// Picking an entry is the confirmation itself, so no second question follows. The self dialog has
// no other side and gets just the "me" entry.
QCoro::Task<std::optional<MessageActionConfirmation>>
MessageActions::showDeleteModeMenu(std::optional<QPointF> anchorPosition) {
  QVariantList entries;
  if (!m_screen.isSelfDialog())
    entries.append(MessageMenu::buildMessageMenuItem(
        QStringLiteral("delete_sweep_outlined"),
        strings().deleteForMeAndUser(AppStrings::truncateName(m_screen.title())), QStringLiteral("everyone")));
  entries.append(MessageMenu::buildMessageMenuItem(QStringLiteral("delete_outline"), strings().deleteForMe(),
                                                   QStringLiteral("me")));
  QVariantMap data = positionData(anchorPosition);
  data.insert(QStringLiteral("entries"), entries);
  const std::optional<QVariant> choice = co_await m_requests->ask(QStringLiteral("deleteModeMenu"), std::move(data));
  if (!choice)
    co_return std::nullopt;
  const QString value = choice->toString();
  // The dialog kind is tested again, so "everyone" is not accepted where it was not offered; an
  // unknown value counts as cancelled.
  if (value == QLatin1String("everyone") && !m_screen.isSelfDialog())
    co_return MessageActionConfirmation{true, true};
  if (value == QLatin1String("me"))
    co_return MessageActionConfirmation{true, false};
  co_return std::nullopt;
}

void MessageActions::handleMessageSwipeUpdate(const ChatMessage &message, double deltaX) {
  if (m_screen.desktopMode() || selectionMode())
    return;
  MessageListModel &model = *m_screen.messages();
  // Offsets run from -kMaxSwipeOffset to 0, so a message moves only to the left. At -10, a delta
  // of +15 gives 5 and is clamped to 0.
  const double next = std::clamp(model.swipeOffset(message.id()) + deltaX, -kMaxSwipeOffset, 0.0);
  model.setSwipeOffset(message.id(), next);
}

void MessageActions::handleMessageSwipeEnd(const ChatMessage &message, double velocityX) {
  if (m_screen.desktopMode() || selectionMode())
    return;
  MessageListModel &model = *m_screen.messages();
  // Either a long enough drag or a velocity at or below the limit triggers a reply. This must be
  // read before the next line resets the offset.
  const bool triggered = model.swipeOffset(message.id()) <= -kSwipeTriggerOffset || velocityX <= kSwipeTriggerVelocity;
  model.setSwipeOffset(message.id(), 0);
  if (triggered)
    m_screen.composer()->beginReply(message);
}

double MessageActions::messageSwipeOffset(qint64 messageId) const {
  return m_screen.messages()->swipeOffset(messageId);
}

// Opacity and scale grow with the way to the trigger distance. Halfway, progress is 0.5, giving
// opacity 0.76 and scale 0.99; from the trigger on they stay at 1.0 and 1.1. A positive offset
// gives width 0.
QVariantMap MessageActions::buildReplySwipeIndicator(double offset) const {
  const double width = std::clamp(-offset, 0.0, kMaxSwipeOffset);
  const double progress = std::clamp(width / kSwipeTriggerOffset, 0.0, 1.0);
  return {{QStringLiteral("width"), width},
          {QStringLiteral("opacity"), 0.52 + 0.48 * progress},
          {QStringLiteral("scale"), 0.88 + 0.22 * progress}};
}

void MessageActions::handleMessageTap(qint64 messageId) {
  // Without this check, a long press in selection mode would select the message and the tap from
  // its release would unselect it again. The flag is used up by one tap.
  if (m_longPressFired && m_pressedId == messageId) {
    // The release that ends a long press.
    m_longPressFired = false;
    return;
  }
  if (!selectionMode())
    return;
  if (const std::optional<ChatMessage> message = m_screen.messages()->messageWithId(messageId))
    toggleMessageSelection(*message);
}

void MessageActions::handleSecondaryClick(qint64 messageId, double x, double y) {
  const std::optional<ChatMessage> message = m_screen.messages()->messageWithId(messageId);
  if (!message || isSending(*message))
    return;
  runDropped(showMessageMenu(*message, QPointF(x, y)));
}

// Resets what the previous press left, including an unused long-press flag, before any early
// return. Otherwise that flag could swallow a later tap on the same message.
void MessageActions::handlePressStarted(qint64 messageId, double x, double y) {
  m_longPressTimer->stop();
  m_longPressFired = false;
  m_pressedId = messageId;
  m_pressPosition = QPointF(x, y);
  // Desktop mode starts no long-press timer.
  if (m_screen.desktopMode())
    return;
  const std::optional<ChatMessage> message = m_screen.messages()->messageWithId(messageId);
  if (!message || isSending(*message))
    return;
  m_longPressTimer->start(kLongPressDelay);
}

void MessageActions::handlePressEnded() {
  // Only the timer is stopped. The fired flag stays, because the tap that follows the release
  // still needs it.
  m_longPressTimer->stop();
}

void MessageActions::handleLongPress() {
  if (!m_pressedId)
    return;
  // Looked up again, since the message may have been removed or changed during the delay.
  const std::optional<ChatMessage> message = m_screen.messages()->messageWithId(*m_pressedId);
  if (!message || isSending(*message))
    return;
  // Set only when the press really acts; a press that returned above leaves the following tap to
  // work as usual.
  m_longPressFired = true;
  if (selectionMode())
    toggleMessageSelection(*message);
  else
    runDropped(showMessageMenu(*message, m_pressPosition));
}

// Events for an id that is no longer loaded are ignored, here and in handleSwipeEnd().
void MessageActions::handleSwipeUpdate(qint64 messageId, double deltaX) {
  if (const std::optional<ChatMessage> message = m_screen.messages()->messageWithId(messageId))
    handleMessageSwipeUpdate(*message, deltaX);
}

void MessageActions::handleSwipeEnd(qint64 messageId, double velocityX) {
  if (const std::optional<ChatMessage> message = m_screen.messages()->messageWithId(messageId))
    handleMessageSwipeEnd(*message, velocityX);
}
