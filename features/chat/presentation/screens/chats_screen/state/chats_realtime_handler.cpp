/*
 * Turns realtime server events into changes of the dialog list. `handleRealtimeEvent` picks a path
 * by event type: user events patch the matching rows, typing events set a mark that expires, and
 * new, edited or status-changed messages rewrite the peer's row. Data changes are computed on
 * copies and handed to `ChatsListState::redraw`, while typing marks go through `setTypingMark`.
 * For several event types a delayed reload follows, so the quick local change is later merged with
 * the server's list. The handler itself keeps only timers; the rows and the clear, delete and read
 * overrides live in the list.
 */
#include "chats_realtime_handler.h"

#include "chat_realtime_service.h"
#include "chats_list_state.h"
#include "clock.h"
#include "dropped_task.h"
#include "dialog_ordering.h"
#include "format_error.h"
#include "json_fields.h"
#include "message_row_format.h"
#include "plain_text.h"

#include <QPointer>

#include <boost/json.hpp>

namespace {

// Ids and flags outside a message object are read leniently: anything but an integer is absent.
std::optional<qint64> idIn(const boost::json::object &map, std::string_view key) {
  const boost::json::value *value = map.if_contains(key);
  // 42 is accepted, while "42" and 42.0 give nothing. An integer too large for a signed 64-bit
  // value is stored as unsigned by Boost.JSON and so is absent too.
  if (value && value->is_int64())
    return value->get_int64();
  return std::nullopt;
}

QString textOf(const boost::json::value &value) {
  if (value.is_string())
    return JsonFields::toQString(value.get_string());
  // A value that is not a string becomes its JSON text, so the number 2 reads as "2".
  const std::string text = boost::json::serialize(value);
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The first key with a non-null value wins: a null "status" beside "messageStatus": "READ" gives
// "READ". An empty string also wins and ends the search; letter case is left to the caller.
std::optional<QString> firstStatus(const boost::json::object &map) {
  for (const char *key : {"status", "messageStatus", "deliveryStatus"}) {
    const boost::json::value *value = map.if_contains(key);
    if (value && !value->is_null())
      return textOf(*value);
  }
  return std::nullopt;
}

// The fields of a "message_created" message object the list uses; throws FormatError on a key
// of the wrong type.
struct CreatedMessage {
  std::optional<qint64> sender;
  std::optional<qint64> receiver;
  QString text;
  QString type;
  std::optional<qint64> voiceDurationMs;
  std::optional<QString> createdAt;
  QString status;

  explicit CreatedMessage(const boost::json::object &m)
      : sender(JsonFields::optionalInt(m, "senderUserId")), receiver(JsonFields::optionalInt(m, "receiverUserId")),
        voiceDurationMs(JsonFields::optionalInt(m, "voiceDurationMs")),
        createdAt(JsonFields::optionalString(m, "createdAt")) {
    const std::optional<QString> rawText = JsonFields::optionalString(m, "text");
    type = JsonFields::optionalString(m, "messageType").value_or(QStringLiteral("text")).toLower();
    status = JsonFields::optionalString(m, "status").value_or(QStringLiteral("sent")).toLower();
    // Needs `type` to be set already. A voice message gets an empty text even if the server sent
    // one, so callers must look at the type before treating an empty text as an empty message.
    text = type == QLatin1String("voice") || !rawText ? QString() : PlainText::trim(*rawText);
  }

  // The unread count comes from the caller because it depends on the row's old count and on
  // whether the dialog is open, which the message does not tell.
  DialogOrdering::DialogState dialogState(qint64 unreadCount) const {
    DialogOrdering::DialogState state;
    state.lastMessageAt = createdAt;
    state.lastMessageSenderId = sender;
    state.lastMessageStatus = status;
    state.lastMessageText = text;
    state.lastMessageType = type;
    state.lastMessageVoiceDurationMs = voiceDurationMs;
    state.unreadCount = unreadCount;
    return state;
  }
};

// Whether two ISO-8601 texts name the same moment (they may differ in their writing).
bool sameMoment(const std::optional<QString> &a, const QString &b) {
  if (!a)
    return false;
  // Equal texts match even when they cannot be parsed. Otherwise both must parse: 10:00:00Z and
  // 12:00:00+02:00 on one day are the same moment.
  if (*a == b)
    return true;
  const std::optional<QDateTime> ta = MessageRowFormat::parseTime(*a);
  const std::optional<QDateTime> tb = MessageRowFormat::parseTime(b);
  return ta && tb && *ta == *tb;
}

// The list with `row` in place of the row at `at` (-1: added), in list order.
DialogRows placeRow(const DialogRows &rows, qsizetype at, const DialogRow &row, bool sorted) {
  DialogRows next = rows;
  // The old row goes first, so the insert index is computed for a list without it. With A, B, C
  // and a newer C at 2, the list shrinks to A, B and C enters at 0, giving C, A, B.
  if (at >= 0)
    next.removeAt(at);
  // An insert position means nothing in a list that is not in order, as with cached rows, so the
  // whole list is sorted. Either way the result of a sorted input or this branch can be stored as
  // sorted.
  if (!sorted) {
    next.prepend(row);
    return DialogOrdering::sortDialogs(std::move(next));
  }
  next.insert(DialogOrdering::sortedInsertIndex(next, row), row);
  return next;
}

} // namespace

// `list` is used without a null check and must outlive the handler. With no realtime service in
// the context nothing is connected, and events arrive only by direct calls to
// `handleRealtimeEvent`.
ChatsRealtimeHandler::ChatsRealtimeHandler(ChatsListState *list, QObject *parent) : QObject(parent), m_list(list) {
  if (ChatRealtimeService *realtime = list->context().realtime)
    QObject::connect(realtime, &ChatRealtimeService::events, this, &ChatsRealtimeHandler::handleRealtimeEvent);
}

ChatsRealtimeHandler::~ChatsRealtimeHandler() = default;

void ChatsRealtimeHandler::handleRealtimeEvent(const ChatRealtimeEvent &event) {
  const std::optional<qint64> me = m_list->currentUserId();
  const QString &type = event.type;
  if (type == QLatin1String("profile_updated") || type == QLatin1String("presence_updated")) {
    const boost::json::value *user = event.payload.if_contains("user");
    if (user && user->is_object()) {
      try {
        patchUser(userFromEvent(user->get_object()));
      } catch (const FormatError &) {
        // Not a user: dropped.
      }
    }
  } else if (type == QLatin1String("typing_updated")) {
    const std::optional<qint64> sender = idIn(event.payload, "senderUserId");
    const std::optional<qint64> receiver = idIn(event.payload, "receiverUserId");
    const boost::json::value *typing = event.payload.if_contains("isTyping");
    // An absent or non-boolean "isTyping" counts as false and clears the mark. While signed out
    // `me` is empty and cannot equal a present receiver, so the event is ignored.
    if (sender && receiver && receiver == me)
      setUserTyping(*sender, typing && typing->is_bool() && typing->get_bool());
  } else if (type == QLatin1String("message_created")) {
    if (const boost::json::object *message = messageObject(event)) {
      const std::optional<qint64> sender = idIn(*message, "senderUserId");
      // A message from the peer ends their typing mark at once instead of leaving it until the
      // timer expires.
      if (sender && sender != me)
        setUserTyping(*sender, false);
      runDropped(applyMessageCreatedEvent(*message));
    }
    if (eventTouchesCurrentUser(event, me))
      scheduleDialogsSync();
  } else if (type == QLatin1String("message_edited")) {
    if (const boost::json::object *message = messageObject(event))
      applyMessageEditedEvent(*message);
  } else if (type == QLatin1String("message_status_changed")) {
    if (eventTouchesCurrentUser(event, me)) {
      applyMessageStatusEvent(event);
      scheduleDialogsSync(kStatusSyncDelay);
    }
  } else if (type == QLatin1String("message_deleted") || type == QLatin1String("dialogs_changed") ||
             type == QLatin1String("dialog_cleared") || type == QLatin1String("dialog_deleted")) {
    // These events change no row here; the rows follow from the reload.
    if (eventTouchesCurrentUser(event, me))
      scheduleDialogsSync();
  }
}

// Restarts the wait on each call, so a burst ends in one reload. With a 300 ms delay, calls at 0
// and 200 ms reload once, at 500 ms. The latest call's delay replaces the earlier one, and without
// a clock nothing is scheduled.
void ChatsRealtimeHandler::scheduleDialogsSync(std::chrono::milliseconds delay) {
  if (!m_syncTimer) {
    Clock *clock = m_list->context().clock;
    if (!clock)
      return;
    // Created and connected once, then reused. Connecting on each call would start several reloads
    // per timeout.
    m_syncTimer = clock->createTimer(this);
    m_syncTimer->setSingleShot(true);
    QObject::connect(m_syncTimer.get(), &ClockTimer::timeout, this, [this] { runDropped(m_list->reloadDialogs()); });
  }
  m_syncTimer->stop();
  m_syncTimer->start(delay);
}

// False before the first schedule and again once the timer has fired; a reload already running
// does not count as pending.
bool ChatsRealtimeHandler::syncPending() const {
  return m_syncTimer && m_syncTimer->isActive();
}

// The pointer refers into `event`, so it must not be kept after the event is gone.
const boost::json::object *ChatsRealtimeHandler::messageObject(const ChatRealtimeEvent &event) {
  const boost::json::value *message = event.payload.if_contains("message");
  return message && message->is_object() ? &message->get_object() : nullptr;
}

bool ChatsRealtimeHandler::eventTouchesCurrentUser(const ChatRealtimeEvent &event,
                                                   std::optional<qint64> currentUserId) {
  // Two empty optionals compare equal, so without this check an event lacking ids would match a
  // signed-out client.
  if (!currentUserId)
    return false;
  if (idIn(event.payload, "senderUserId") == currentUserId || idIn(event.payload, "receiverUserId") == currentUserId)
    return true;
  std::optional<qint64> first;
  std::optional<qint64> second;
  if (const boost::json::object *message = messageObject(event)) {
    first = idIn(*message, "senderUserId");
    second = idIn(*message, "receiverUserId");
  } else if (event.type == QLatin1String("dialog_cleared") || event.type == QLatin1String("dialog_deleted")) {
    first = idIn(event.payload, "requesterUserId");
    second = idIn(event.payload, "dialogUserId");
  } else {
    // With neither matching ids nor a message object, "dialogs_changed" is taken to concern
    // whoever is signed in; other types are not.
    return event.type == QLatin1String("dialogs_changed");
  }
  return first == currentUserId || second == currentUserId;
}

std::optional<qint64> ChatsRealtimeHandler::dialogUserIdFromEvent(const ChatRealtimeEvent &event,
                                                                  std::optional<qint64> currentUserId) {
  std::optional<qint64> sender = idIn(event.payload, "senderUserId");
  std::optional<qint64> receiver = idIn(event.payload, "receiverUserId");
  // A message object replaces both top-level ids, even when its own are absent, so the pair is not
  // mixed from two sources.
  if (const boost::json::object *message = messageObject(event)) {
    sender = idIn(*message, "senderUserId");
    receiver = idIn(*message, "receiverUserId");
  }
  if (!sender || !receiver || !currentUserId)
    return std::nullopt;
  if (*currentUserId == *sender)
    return receiver;
  if (*currentUserId == *receiver)
    return sender;
  return std::nullopt;
}

// The object is taken by value because the coroutine can suspend at the user lookup, when the
// caller's event may no longer exist.
QCoro::Task<> ChatsRealtimeHandler::applyMessageCreatedEvent(boost::json::object object) {
  const std::optional<qint64> me = m_list->currentUserId();
  if (!me)
    co_return;
  const bool desktop = m_list->desktopLayout();
  const CreatedMessage message(object); // a key of the wrong type drops the event here
  if (!message.sender || !message.receiver || !message.createdAt)
    co_return;
  if (message.type == QLatin1String("text") && message.text.isEmpty())
    co_return;
  if (*me != *message.sender && *me != *message.receiver)
    co_return;
  const qint64 peer = *me == *message.sender ? *message.receiver : *message.sender;
  // In a message to oneself both flags are true. The tests for `incoming && !outgoing` below keep
  // such a message from counting as unread or emitting `messageReceived`.
  const bool outgoing = *me == *message.sender;
  const bool incoming = *me == *message.receiver;

  // A new message brings the dialog back, so the local clear and delete overrides for this peer
  // end. The read override ends only for an incoming message that is not already open on desktop.
  m_list->clearedDialogIds().remove(peer);
  m_list->removedDialogIds().remove(peer);
  const bool openOnDesktop = desktop && m_list->selectedUserId() == peer;
  if (!openOnDesktop && incoming)
    m_list->readDialogIds().remove(peer);

  qsizetype at = DialogOrdering::indexOfUser(m_list->dialogs(), peer);
  if (at < 0) {
    // The handler may be destroyed during the lookup; no member may be touched after the
    // `co_await` until this pointer is checked.
    QPointer self(this);
    const ChatApi api = m_list->api();
    const std::optional<UserProfile> found = co_await api.findUserById(peer);
    if (!self)
      co_return;
    // When the lookup finds nobody, a row holding little more than the id still lets the message
    // appear.
    UserProfile::Fields placeholder;
    placeholder.userId = peer;
    placeholder.hasProfile = true;
    const UserProfile base = found.value_or(UserProfile(std::move(placeholder)));
    const qint64 unread = incoming && !outgoing && !openOnDesktop ? 1 : 0;
    const DialogRow row(DialogOrdering::copyWithDialogState(base, message.dialogState(unread)));
    // The index from before the lookup is stale, since the list may have been redrawn meanwhile.
    at = DialogOrdering::indexOfUser(m_list->dialogs(), peer);
    if (at < 0) {
      m_list->redraw(
          ChatsListState::Redraw().withDialogs(placeRow(m_list->dialogs(), -1, row, m_list->dialogsSorted())));
      if (incoming && !outgoing)
        emit messageReceived(row);
      co_return;
    }
    // A row for the peer appeared while the lookup ran (a reload, or an earlier message): keep
    // one row per peer; it takes this message only when it is the newer one, and its count as is.
    const DialogRow &shown = m_list->dialogs()[at];
    // An equal time also stops here, so a message that a reload has already brought in is not
    // applied or announced again.
    if (shown->lastMessageAt().value_or(QString()) >= *message.createdAt)
      co_return;
    const DialogRow updated(DialogOrdering::copyWithDialogState(*shown, message.dialogState(shown->unreadCount())));
    m_list->redraw(
        ChatsListState::Redraw().withDialogs(placeRow(m_list->dialogs(), at, updated, m_list->dialogsSorted())));
    if (incoming && !outgoing)
      emit messageReceived(updated);
    co_return;
  }

  // A reference into the list's own rows: the new row must be built from it before `redraw`
  // replaces them.
  const DialogRow &old = m_list->dialogs()[at];
  qint64 unread = old->unreadCount();
  // Outgoing is tested first, so one's own message resets the count. An incoming one turns 3 into
  // 4, or into 0 when the dialog is open on desktop.
  if (outgoing)
    unread = 0;
  else if (incoming)
    unread = openOnDesktop ? 0 : unread + 1;
  const DialogRow row(DialogOrdering::copyWithDialogState(*old, message.dialogState(unread)));
  ChatsListState::Redraw change;
  change.withDialogs(placeRow(m_list->dialogs(), at, row, m_list->dialogsSorted()));
  // The selection holds its own copy of the row and would keep the old last message if only the
  // list changed.
  if (m_list->selectedUserId() == peer)
    change.withSelection(row);
  m_list->redraw(change);
  if (incoming && !outgoing)
    emit messageReceived(row);
}

void ChatsRealtimeHandler::applyMessageStatusEvent(const ChatRealtimeEvent &event) {
  const std::optional<qint64> me = m_list->currentUserId();
  const std::optional<qint64> peer = dialogUserIdFromEvent(event, me);
  if (!me || !peer)
    return;
  // The status at the top level of the payload takes precedence; the message object is asked only
  // when none is there.
  std::optional<QString> status = firstStatus(event.payload);
  if (!status) {
    if (const boost::json::object *message = messageObject(event))
      status = firstStatus(*message);
  }
  if (!status || status->isEmpty())
    return;
  const QString lowered = status->toLower();

  // Only the tick of the signed-in user's own last message in that dialog changes.
  bool changed = false;
  const auto patch = [&](const DialogRow &row) {
    if (row.userId() != *peer || row->lastMessageSenderId() != me)
      return row;
    DialogOrdering::DialogState tick;
    tick.lastMessageStatus = lowered;
    DialogRow patched(DialogOrdering::copyWithDialogState(*row, tick));
    // A repeated status leaves `changed` unset, and if no copy of the row differs, the redraw is
    // skipped.
    if (DialogOrdering::sameUser(patched, row))
      return row;
    changed = true;
    return patched;
  };
  DialogRows dialogs = m_list->dialogs();
  const qsizetype at = DialogOrdering::indexOfUser(dialogs, *peer);
  if (at >= 0)
    dialogs[at] = patch(dialogs[at]);
  // The same peer can appear in the list, the search results and the selection, which are separate
  // copies; all three are patched so they agree.
  DialogRows results = m_list->searchResults();
  for (DialogRow &row : results)
    row = patch(row);
  std::optional<DialogRow> selected = m_list->selectedDialog();
  if (selected)
    selected = patch(*selected);
  if (!changed)
    return;
  const bool sorted = m_list->dialogsSorted();
  // `withDialogs` marks the rows as sorted by default, so rows still in cached order must be
  // sorted before they are passed on.
  m_list->redraw(ChatsListState::Redraw()
                     .withDialogs(sorted ? std::move(dialogs) : DialogOrdering::sortDialogs(std::move(dialogs)))
                     .withSearchResults(std::move(results))
                     .withSelection(selected));
}

void ChatsRealtimeHandler::setUserTyping(qint64 userId, bool isTyping) {
  // Dropping the old timer first makes the expiry count from the latest typing event.
  stopTypingTimer(userId);
  if (!isTyping) {
    m_list->setTypingMark(userId, false);
    return;
  }
  m_list->setTypingMark(userId, true);
  Clock *clock = m_list->context().clock;
  // Without a clock the mark has no expiry and stays until a later event clears it.
  if (!clock)
    return;
  std::unique_ptr<ClockTimer> timer = clock->startSingleShot(kTypingExpiry, this);
  QObject::connect(timer.get(), &ClockTimer::timeout, this, [this, userId] {
    // The timer must not be destroyed inside its own signal: hand it to the event loop.
    if (const auto it = m_typingTimers.find(userId); it != m_typingTimers.end()) {
      it->second.release()->deleteLater();
      m_typingTimers.erase(it);
    }
    m_list->setTypingMark(userId, false);
  });
  // The map owns the timer. Left in the local pointer, it would be destroyed on return and the
  // mark would not expire.
  m_typingTimers[userId] = std::move(timer);
}

// Destroys the timer immediately, so it must not be called from that timer's own timeout; the
// handler above releases the timer to the event loop instead.
void ChatsRealtimeHandler::stopTypingTimer(qint64 userId) {
  if (const auto it = m_typingTimers.find(userId); it != m_typingTimers.end()) {
    it->second->stop();
    m_typingTimers.erase(it);
  }
}

// Needs no check against the signed-in user: a user without a row in the list, results or
// selection changes nothing, and no redraw follows.
void ChatsRealtimeHandler::patchUser(const UserProfile &user) {
  bool changed = false;
  const auto merge = [&](const DialogRow &row) {
    if (row.userId() != user.userId())
      return row;
    DialogRow merged(mergeUser(*row, user));
    if (!DialogOrdering::sameUser(merged, row))
      changed = true;
    return merged;
  };
  DialogRows dialogs = m_list->dialogs();
  const qsizetype at = DialogOrdering::indexOfUser(dialogs, user.userId());
  if (at >= 0)
    dialogs[at] = merge(dialogs[at]);
  DialogRows results = m_list->searchResults();
  for (DialogRow &row : results)
    row = merge(row);
  std::optional<DialogRow> selected = m_list->selectedDialog();
  if (selected)
    selected = merge(*selected);
  if (!changed)
    return;
  // Names and presence do not move a row; the list keeps its order.
  m_list->redraw(ChatsListState::Redraw()
                     .withDialogs(std::move(dialogs), m_list->dialogsSorted())
                     .withSearchResults(std::move(results))
                     .withSelection(selected));
}

UserProfile ChatsRealtimeHandler::mergeUser(const UserProfile &existing, const UserProfile &incoming) {
  // Starting from the existing row keeps whatever is not copied below. The copied fields are taken
  // even when empty, so a removed avatar disappears from the row.
  UserProfile::Fields f = existing.fields();
  const UserProfile::Fields &in = incoming.fields();
  f.username = in.username;
  f.firstName = in.firstName;
  f.lastName = in.lastName;
  f.avatarUrl = in.avatarUrl;
  f.showOnlineStatus = in.showOnlineStatus;
  f.isOnline = in.isOnline;
  f.lastSeenAt = in.lastSeenAt;
  return UserProfile(std::move(f));
}

UserProfile ChatsRealtimeHandler::userFromEvent(const boost::json::object &user) {
  return UserProfile::fromUserSummaryJson(user);
}

void ChatsRealtimeHandler::applyMessageEditedEvent(const boost::json::object &object) {
  const std::optional<qint64> me = m_list->currentUserId();
  if (!me)
    return;
  std::optional<CreatedMessage> message;
  try {
    message.emplace(object);
  } catch (const FormatError &) {
    return;
  }
  // An empty text ends the edit, which includes voice messages because their text is always empty
  // here.
  if (!message->sender || !message->receiver || !message->createdAt || message->text.isEmpty())
    return;
  if (*me != *message->sender && *me != *message->receiver)
    return;
  const qint64 peer = *me == *message->sender ? *message->receiver : *message->sender;
  const qsizetype at = DialogOrdering::indexOfUser(m_list->dialogs(), peer);
  if (at < 0)
    return;
  // Rows know their last message by its sender and time only.
  const DialogRow &old = m_list->dialogs()[at];
  // An edit of an older message in the dialog must not replace the preview of the last one.
  if (old->lastMessageSenderId() != message->sender || !sameMoment(old->lastMessageAt(), *message->createdAt))
    return;
  DialogOrdering::DialogState edited;
  edited.lastMessageText = message->text;
  const DialogRow row(DialogOrdering::copyWithDialogState(*old, edited));
  // An edit that leaves the row as it was, such as a repeated event, causes no redraw.
  if (DialogOrdering::sameUser(row, old))
    return;
  DialogRows next = m_list->dialogs();
  next[at] = row;
  ChatsListState::Redraw change;
  change.withDialogs(std::move(next));
  if (m_list->selectedUserId() == peer)
    change.withSelection(row);
  m_list->redraw(change);
}
