/*
 * Turns realtime events into changes of the open conversation. An event is picked by its type
 * string, checked against the own and peer ids where it concerns this dialog, and applied straight
 * to the list model, the message store or the screen's profiles. Changes made here are provisional
 * for most message events: a debounced reload through the store then brings the server's view,
 * later when the event could be applied locally and sooner when it could not. Typing is kept here
 * too, with a timer that ends it if no further event comes.
 */
#include "chat_realtime_handler.h"

#include "chat_message_store.h"
#include "chat_realtime_service.h"
#include "chat_screen_state.h"
#include "clock.h"
#include "format_error.h"
#include "json_fields.h"
#include "message_list_model.h"
#include "message_order.h"

#include <boost/json.hpp>

#include <algorithm>

namespace {

// A JSON value as the text it reads as: a string as it is, anything else as written.
QString jsonText(const boost::json::value &value) {
  // Serializing a string would wrap it in quotes, so strings are taken directly; the number 5
  // becomes "5".
  if (value.is_string())
    return JsonFields::toQString(value.get_string());
  return QString::fromStdString(boost::json::serialize(value));
}

// The first of the keys whose value is present and not null, as text.
std::optional<QString> firstText(const boost::json::object &map, std::initializer_list<const char *> keys) {
  // The order of the keys is their priority. A null value is passed over, but an empty string is
  // present and ends the search.
  for (const char *key : keys)
    if (const boost::json::value *value = map.if_contains(key); value && !value->is_null())
      return jsonText(*value);
  return std::nullopt;
}

} // namespace

ChatRealtimeHandler::ChatRealtimeHandler(ChatScreenState &screen, ChatRealtimeService *service)
    : m_screen(screen), m_peerTypingTimer(screen.clock().createTimer(this).release()) {
  // A typing state ends by itself after kTypingExpiry, in case the event that says the peer
  // stopped never arrives.
  m_peerTypingTimer->setSingleShot(true);
  QObject::connect(m_peerTypingTimer, &ClockTimer::timeout, this, [this] { setPeerTyping(false); });
  // Without a service the handler still works, but events reach it only through direct calls to
  // handleRealtimeEvent.
  if (service)
    QObject::connect(service, &ChatRealtimeService::events, this, &ChatRealtimeHandler::handleRealtimeEvent);
}

ChatRealtimeHandler::~ChatRealtimeHandler() = default;

void ChatRealtimeHandler::handleRealtimeEvent(const ChatRealtimeEvent &event) {
  ChatMessageStore &store = *m_screen.store();
  const QString &type = event.type;
  try {
    if (type == QLatin1String("profile_updated") || type == QLatin1String("presence_updated")) {
      handleProfileUpdate(event);
    } else if (type == QLatin1String("typing_updated")) {
      const std::optional<qint64> sender = JsonFields::optionalInt(event.payload, "senderUserId");
      const std::optional<qint64> receiver = JsonFields::optionalInt(event.payload, "receiverUserId");
      const bool isTyping = JsonFields::optionalBool(event.payload, "isTyping").value_or(false);
      // The receiver is tested for a value first because two empty optionals compare equal: an
      // event without a receiver would otherwise match while the own id is unknown.
      if (receiver && receiver == m_screen.ownUserId() && sender == m_screen.peerUserId())
        setFriendTyping(isTyping);
    } else if (type == QLatin1String("message_created")) {
      if (!isCurrentDialogEvent(event))
        return;
      const std::optional<boost::json::object> message = eventMessageMap(event);
      // A message from the peer means the typing is over, so the indicator goes now instead of
      // waiting for its timer.
      if (message && JsonFields::optionalInt(*message, "senderUserId") == m_screen.peerUserId())
        setFriendTyping(false);
      // A repeated event for an unchanged message does not move the list, but the reload below is
      // scheduled either way.
      if (message && upsertRealtimeMessage(*message))
        store.jumpToLatestMessageSoon();
      store.scheduleMessagesSync();
    } else if (type == QLatin1String("message_edited")) {
      if (!isCurrentDialogEvent(event))
        return;
      // An edited message that is not loaded is inserted, as upsertRealtimeMessage does not tell
      // the two events apart. The list does not jump, since an edit may concern a message far from
      // the newest end.
      if (const std::optional<boost::json::object> message = eventMessageMap(event))
        upsertRealtimeMessage(*message);
    } else if (type == QLatin1String("message_pinned")) {
      if (!isCurrentDialogEvent(event))
        return;
      if (const std::optional<qint64> id = JsonFields::optionalInt(event.payload, "messageId"))
        setPinnedMessage(m_screen.messages()->messageWithId(*id));
    } else if (type == QLatin1String("message_unpinned")) {
      if (isCurrentDialogEvent(event))
        setPinnedMessage(std::nullopt);
    } else if (type == QLatin1String("message_deleted")) {
      if (isCurrentDialogEvent(event))
        store.scheduleMessagesSync(removeRealtimeMessage(event) ? ChatMessageStore::kStatusSyncDelay
                                                                : ChatMessageStore::kSyncDelay);
    } else if (type == QLatin1String("message_status_changed")) {
      if (isCurrentDialogEvent(event))
        store.scheduleMessagesSync(applyRealtimeMessageStatus(event) ? ChatMessageStore::kStatusSyncDelay
                                                                     : ChatMessageStore::kSyncDelay);
    } else if (type == QLatin1String("dialog_cleared") || type == QLatin1String("dialog_deleted")) {
      handleDialogCleared(event);
    } else if (type == QLatin1String("dialogs_changed")) {
      // This event is not checked against the open dialog, so it leads to a reload whichever
      // dialog it concerns.
      store.scheduleMessagesSync();
    }
  } catch (const FormatError &) {
    // A value of the wrong type ends the handling of this one event.
  }
}

// True only when the two ids are the own user and the current peer, in either direction. With own
// 7 and peer 9, 7 to 9 and 9 to 7 pass, while 9 to 12 does not. An event that lacks either id is
// refused.
bool ChatRealtimeHandler::isCurrentDialogEvent(const ChatRealtimeEvent &event) const {
  const std::optional<qint64> own = m_screen.ownUserId();
  if (!own)
    return false;
  // The ids inside a nested message take the place of those at the top level; the two levels are
  // never mixed.
  const boost::json::object *source = &event.payload;
  if (const boost::json::value *message = event.payload.if_contains("message"); message && message->is_object())
    source = &message->get_object();
  const std::optional<qint64> sender = JsonFields::optionalInt(*source, "senderUserId");
  const std::optional<qint64> receiver = JsonFields::optionalInt(*source, "receiverUserId");
  if (!sender || !receiver)
    return false;
  const qint64 peer = m_screen.peerUserId();
  return (*sender == *own && *receiver == peer) || (*sender == peer && *receiver == *own);
}

std::optional<boost::json::object> ChatRealtimeHandler::eventMessageMap(const ChatRealtimeEvent &event) {
  if (const boost::json::value *message = event.payload.if_contains("message"); message && message->is_object())
    return message->get_object();
  return std::nullopt;
}

std::optional<qint64> ChatRealtimeHandler::eventMessageId(const ChatRealtimeEvent &event) {
  // An id that is not stored as a signed integer is treated as absent, so the nested message's id
  // gets its turn.
  if (const boost::json::value *id = event.payload.if_contains("messageId"); id && id->is_int64())
    return id->get_int64();
  if (const std::optional<boost::json::object> message = eventMessageMap(event))
    if (const boost::json::value *id = message->if_contains("id"); id && id->is_int64())
      return id->get_int64();
  return std::nullopt;
}

// Returns false only when the message is already there with equal fields, which callers take as
// nothing to show. A known id is replaced in its row without sorting again; a new one is placed by
// MessageOrder.
bool ChatRealtimeHandler::upsertRealtimeMessage(const boost::json::object &object) {
  const ChatMessage message = ChatMessage::fromJson(object);
  MessageListModel &model = *m_screen.messages();
  const qsizetype found = model.indexOfId(message.id());
  if (found >= 0) {
    if (ChatMessageStore::sameMessage(model.at(found), message))
      return false;
    model.replaceMessage(found, message);
  } else if (model.isInOrder()) {
    // Appending and sorting an ordered list puts the message after everything not later
    // than it: found by halving instead of sorting.
    qsizetype low = 0;
    qsizetype high = model.size();
    // Finds the first row that sorts after the message. With keys 1, 3, 3, 5 and a new 3, mid 2 is
    // not later, so low becomes 3; mid 3 is later, so high becomes 3, and the message goes in
    // behind its equals.
    while (low < high) {
      const qsizetype mid = (low + high) / 2;
      if (MessageOrder::less(message, model.at(mid)))
        high = mid;
      else
        low = mid + 1;
    }
    model.insertMessage(low, message);
  } else {
    // Halving needs an ordered list, so here the whole list is sorted and set anew. The stable
    // sort leaves messages that compare equal in their present order.
    QList<ChatMessage> sorted = model.messages();
    sorted.append(message);
    std::stable_sort(sorted.begin(), sorted.end(), &MessageOrder::less);
    model.setMessages(sorted);
  }
  // Once a message can be shown, the list no longer counts as loading, even if the first page is
  // still on its way.
  m_screen.store()->setIsLoading(false);
  m_screen.afterMessagesChanged(false);
  return true;
}

// Removes the message together with its row key, local edit and pin. Returns false when the event
// has no usable id or the message is not loaded; nothing is changed then.
bool ChatRealtimeHandler::removeRealtimeMessage(const ChatRealtimeEvent &event) {
  const std::optional<qint64> id = eventMessageId(event);
  if (!id)
    return false;
  MessageListModel &model = *m_screen.messages();
  const qsizetype found = model.indexOfId(*id);
  if (found < 0)
    return false;
  ChatMessageStore &store = *m_screen.store();
  model.removeMessage(found);
  model.removeRowKey(*id);
  store.removeLocalEdit(*id);
  if (store.pinnedMessageId() == id)
    store.setPinnedMessageId(std::nullopt);
  m_screen.afterMessagesChanged(true);
  // Written after removeLocalEdit, so the stored edits no longer contain the removed message.
  store.persistLocalMessageEdits();
  return true;
}

// A full message in the event is applied as it is. Otherwise the status is worked out from
// separate keys and laid over the loaded message, so a bare status for a message that is not
// loaded returns false.
bool ChatRealtimeHandler::applyRealtimeMessageStatus(const ChatRealtimeEvent &event) {
  if (const std::optional<boost::json::object> message = eventMessageMap(event))
    return upsertRealtimeMessage(*message);
  const std::optional<qint64> id = eventMessageId(event);
  if (!id)
    return false;
  MessageListModel &model = *m_screen.messages();
  const qsizetype found = model.indexOfId(*id);
  if (found < 0)
    return false;
  const ChatMessage &current = model.at(found);
  const boost::json::object &p = event.payload;

  // Lower case lets "READ" and "read" match alike in the comparisons below.
  const std::optional<QString> status = [&]() -> std::optional<QString> {
    if (const std::optional<QString> text = firstText(p, {"status", "messageStatus", "deliveryStatus"}))
      return text->toLower();
    return std::nullopt;
  }();
  // Only the first present key counts: an empty "deliveredAt" is not made up for by another.
  std::optional<QString> delivered = firstText(p, {"deliveredAt"});
  if (!delivered)
    delivered = firstText(p, {"delivered_at"});
  std::optional<QString> read = firstText(p, {"readAt", "read_at", "seenAt", "seen_at"});

  // The status word stands in for a missing time. An event with only the status "read" sets readAt
  // to an empty string, which is present but carries no time, and leaves deliveredAt as it was. A
  // time that is already known is kept, so a late event without one does not erase it.
  if (!delivered || delivered->isEmpty())
    delivered = status == QLatin1String("delivered") ? std::optional<QString>(current.deliveredAt().value_or(QString()))
                                                     : current.deliveredAt();
  if (!read || read->isEmpty())
    read = status == QLatin1String("read") ? std::optional<QString>(current.readAt().value_or(QString()))
                                           : current.readAt();

  const ChatMessage updated = copyMessage(current, delivered, read);
  // The pending flag is not compared, so an event that would change nothing else leaves the row
  // alone and returns false.
  if (ChatMessageStore::sameMessage(updated, current))
    return false;
  model.replaceMessage(found, updated);
  m_screen.afterMessagesChanged(false);
  return true;
}

ChatMessage ChatRealtimeHandler::copyMessage(const ChatMessage &message, std::optional<QString> deliveredAt,
                                             std::optional<QString> readAt) {
  ChatMessage::Fields f = message.fields();
  f.deliveredAt = std::move(deliveredAt);
  f.readAt = std::move(readAt);
  // A status update concerns a message the server knows, so the copy no longer counts as pending.
  f.isPending = false;
  return ChatMessage(std::move(f));
}

void ChatRealtimeHandler::setPinnedMessage(const std::optional<ChatMessage> &message) {
  // Without an own id the pin stays as it is, both for setting and for clearing.
  if (!m_screen.ownUserId())
    return;
  m_screen.store()->setPinnedMessageId(message ? std::optional<qint64>(message->id()) : std::nullopt);
}

void ChatRealtimeHandler::setFriendTyping(bool isTyping) {
  // Stopping first gives each typing event the full expiry again, and keeps an old timer from
  // firing after the peer has stopped. setPeerTyping signals only a real change, so repeated
  // events do not restart the dots in the header.
  m_peerTypingTimer->stop();
  if (isTyping) {
    setPeerTyping(true);
    m_peerTypingTimer->start(kTypingExpiry);
  } else {
    setPeerTyping(false);
  }
}

void ChatRealtimeHandler::setPeerTyping(bool typing) {
  if (typing == m_peerTyping)
    return;
  m_peerTyping = typing;
  emit peerTypingChanged();
}

void ChatRealtimeHandler::resetForPeerChange() {
  // The old peer's timer must not run on, or it could cut short the typing state of the new one.
  m_peerTypingTimer->stop();
  setPeerTyping(false);
}

UserProfile ChatRealtimeHandler::userFromEvent(const boost::json::object &user) {
  return UserProfile::fromUserSummaryJson(user);
}

void ChatRealtimeHandler::handleProfileUpdate(const ChatRealtimeEvent &event) {
  const boost::json::value *user = event.payload.if_contains("user");
  if (!user || !user->is_object())
    return;
  const UserProfile profile = userFromEvent(user->get_object());
  if (profile.userId() == m_screen.peerUserId()) {
    // sameUser filters out events that would change nothing shown, such as a new last-seen time
    // while the peer stays online.
    if (!ChatMessageStore::sameUser(m_screen.peerProfile(), profile))
      m_screen.setPeerProfile(profile);
  } else if (profile.userId() == m_screen.ownUserId()) {
    // A missing avatar becomes an empty string, the same form loadParticipants uses, so the two
    // compare equal and no needless update follows.
    const QString avatar = profile.avatarUrl().value_or(QString());
    if (std::optional<QString>(avatar) != m_screen.ownAvatarUrl())
      m_screen.setOwnAvatarUrl(avatar);
  }
}

void ChatRealtimeHandler::handleDialogCleared(const ChatRealtimeEvent &event) {
  const std::optional<qint64> requester = JsonFields::optionalInt(event.payload, "requesterUserId");
  const std::optional<qint64> dialogUser = JsonFields::optionalInt(event.payload, "dialogUserId");
  JsonFields::optionalBool(event.payload, "forBoth");
  const std::optional<qint64> own = m_screen.ownUserId();
  const qint64 peer = m_screen.peerUserId();
  // Either side may have cleared the dialog, so both directions count.
  if (own && requester && dialogUser &&
      ((*requester == peer && *dialogUser == *own) || (*requester == *own && *dialogUser == peer))) {
    m_screen.messages()->setMessages({});
    // With the list emptied, nothing older is expected, so paging stays off until a page from the
    // server says otherwise.
    m_screen.store()->setHasMore(false);
    m_screen.store()->setPinnedMessageId(std::nullopt);
  }
  // Runs even when the ids do not match this dialog; the reload then restores or confirms what the
  // server still holds.
  m_screen.store()->scheduleMessagesSync();
}
