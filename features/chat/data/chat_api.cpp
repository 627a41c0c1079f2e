/*
 * Turns messaging calls into HTTP requests and their JSON answers into typed values. Reads send
 * their arguments as query parameters or in the path, and actions post a JSON object. Lists and
 * pages go through shared readers that throw on a wrong shape, while most actions ignore the
 * answer's content, so returning without an exception is their only sign of success. The acting
 * user's id is an argument wherever a request carries one, as nothing here remembers who is signed
 * in.
 */
#include "chat_api.h"

#include "format_error.h"
#include "json_fields.h"

#include <boost/json/array.hpp>

#include <string>

// Each operation builds its request before its first suspension and reads the answer with
// static readings only, so a ChatApi may go away while a request is under way.

namespace {

using J = JsonFields;

QString decimal(qint64 number) {
  return QString::number(number);
}

// Keeps the order of the list, which reorderPinnedDialogs relies on.
boost::json::array integers(const QList<qint64> &numbers) {
  boost::json::array array;
  array.reserve(std::size_t(numbers.size()));
  for (qint64 number : numbers)
    array.emplace_back(number);
  return array;
}

// The result refers into the given object, so the parsed answer must outlive it. A missing key and
// a value of another type fail alike.
const boost::json::array &requireArray(const boost::json::object &object, std::string_view key) {
  const boost::json::value *value = object.if_contains(key);
  if (!value || !value->is_array())
    throw FormatError(std::string(key) + ": expected a list");
  return value->get_array();
}

} // namespace

QCoro::Task<std::optional<UserProfile>> ChatApi::findUserById(qint64 userId) const {
  // Covers the request and the reading, so a caller can't tell an unknown user from a failed
  // connection.
  try {
    const boost::json::value answer = co_await m_http.get(QStringLiteral("/users/by-id/") + decimal(userId));
    co_return UserProfile::fromUserSummaryJson(answer);
  } catch (...) {
    co_return std::nullopt;
  }
}

// The text is taken by value because a coroutine can outlive a caller's reference.
QCoro::Task<QList<UserProfile>> ChatApi::searchUsers(QString query) const {
  const HttpQuery params{{"q", query}};
  const boost::json::value answer = co_await m_http.get(QStringLiteral("/users/search"), params);
  co_return readUsers(answer, "users", false);
}

QCoro::Task<QList<UserProfile>> ChatApi::getDialogs(qint64 me) const {
  const HttpQuery query{{"me", decimal(me)}};
  const boost::json::value answer = co_await m_http.get(QStringLiteral("/dialogs"), query);
  co_return readUsers(answer, "dialogs", true);
}

// The flag picks the element reader: entries of the dialog list have their own, and search results
// share the summary reader with findUserById.
QList<UserProfile> ChatApi::readUsers(const boost::json::value &answer, std::string_view key, bool dialogEntries) {
  const boost::json::array &users = requireArray(J::requireObject(answer), key);
  QList<UserProfile> result;
  result.reserve(qsizetype(users.size()));
  // One bad element fails the whole list.
  for (const boost::json::value &user : users)
    result << (dialogEntries ? UserProfile::fromDialogEntryJson(user) : UserProfile::fromUserSummaryJson(user));
  return result;
}

// To page backwards, pass the id of the oldest message held: with 101 to 150 loaded, 101 asks for
// up to 50 messages before it. Without an id the parameter is left out altogether, not sent as
// null.
QCoro::Task<DialogPage> ChatApi::getDialog(qint64 friendId, qint64 me, std::optional<qint64> beforeId) const {
  HttpQuery query{{"me", decimal(me)}, {"friend", decimal(friendId)}, {"limit", decimal(kPageSize)}};
  if (beforeId)
    query.append({"before_id", decimal(*beforeId)});
  const boost::json::value answer = co_await m_http.get(QStringLiteral("/messages/dialog"), query);
  co_return readPage(answer);
}

// One message that can't be read fails the whole page, so a caller never gets a page with silent
// gaps.
DialogPage ChatApi::readPage(const boost::json::value &answer) {
  const boost::json::object &object = J::requireObject(answer);
  const boost::json::array &messages = requireArray(object, "messages");
  DialogPage page;
  page.messages.reserve(qsizetype(messages.size()));
  for (const boost::json::value &message : messages)
    page.messages << ChatMessage::fromJson(message);
  // An answer without this field counts as the last page, which ends the paging.
  page.hasMore = J::optionalBool(object, "hasMore").value_or(false);
  return page;
}

QCoro::Task<std::optional<qint64>> ChatApi::getPinnedMessage(qint64 friendId, qint64 me) const {
  try {
    const HttpQuery query{{"me", decimal(me)}, {"friend", decimal(friendId)}};
    const boost::json::value answer = co_await m_http.get(QStringLiteral("/messages/pinned"), query);
    // An answer without an id and a caught failure both yield nothing, so an empty result doesn't
    // prove that no message is pinned.
    co_return J::optionalInt(J::requireObject(answer), "messageId");
  } catch (...) {
    co_return std::nullopt;
  }
}

// The receiver comes before the sender and both are plain integers, so swapped arguments would
// still compile. The body carries the same six keys for text and voice, with null for whatever is
// absent.
QCoro::Task<std::optional<qint64>> ChatApi::sendMessage(std::optional<ChatMessageType> messageType,
                                                        qint64 receiverUserId, qint64 senderUserId,
                                                        std::optional<QString> text, std::optional<QString> voiceBase64,
                                                        std::optional<qint64> voiceDurationMs) const {
  boost::json::object body;
  body["senderUserId"] = senderUserId;
  body["receiverUserId"] = receiverUserId;
  body["text"] = J::fromOptional(text);
  if (messageType)
    body["messageType"] = *messageType == ChatMessageType::voice ? "voice" : "text";
  else
    body["messageType"] = nullptr;
  body["voiceBase64"] = J::fromOptional(voiceBase64);
  body["voiceDurationMs"] = J::fromOptional(voiceDurationMs);
  // A failed request still throws here; only the search for the id is lenient. An id that is
  // missing or not an integer yields nothing, which means sent but with unknown id, so it must not
  // be taken as a reason to send again.
  const boost::json::value answer = co_await m_http.post(QStringLiteral("/messages/send"), std::move(body));
  // Read leniently: the message is on the server whatever else the answer holds.
  if (const boost::json::object *object = answer.if_object())
    if (const boost::json::value *message = object->if_contains("message"); message && message->is_object())
      if (const boost::json::value *id = message->get_object().if_contains("id"); id && id->is_int64())
        co_return id->get_int64();
  co_return std::nullopt;
}

// The new text replaces the old under the same message id; the caller has to update its own copy,
// since nothing is returned.
QCoro::Task<> ChatApi::editMessage(qint64 messageId, qint64 senderUserId, QString text) const {
  boost::json::object body;
  body["messageId"] = messageId;
  body["senderUserId"] = senderUserId;
  body["text"] = J::fromQString(text);
  co_await m_http.post(QStringLiteral("/messages/edit"), std::move(body));
}

// The mode is fixed; deleting for everyone goes through deleteMessagesBulk, even for a single
// message.
QCoro::Task<> ChatApi::deleteMessage(qint64 messageId, qint64 requesterUserId) const {
  boost::json::object body;
  body["messageId"] = messageId;
  body["requesterUserId"] = requesterUserId;
  body["mode"] = "me";
  co_await m_http.post(QStringLiteral("/messages/delete"), std::move(body));
}

// The whole list travels in one request. The mode is passed on unchecked, and an empty list is
// still sent.
QCoro::Task<> ChatApi::deleteMessagesBulk(QList<qint64> messageIds, QString mode, qint64 requesterUserId) const {
  boost::json::object body;
  body["messageIds"] = integers(messageIds);
  body["requesterUserId"] = requesterUserId;
  body["mode"] = J::fromQString(mode);
  co_await m_http.post(QStringLiteral("/messages/delete-bulk"), std::move(body));
}

// Here the caller chooses whether the pin is for both sides, while unpinMessage leaves no choice.
QCoro::Task<> ChatApi::pinMessage(bool forBoth, qint64 messageId, qint64 requesterUserId) const {
  boost::json::object body;
  body["messageId"] = messageId;
  body["requesterUserId"] = requesterUserId;
  body["forBoth"] = forBoth;
  co_await m_http.post(QStringLiteral("/messages/pin"), std::move(body));
}

// Names the conversation by its peer, not the pinned message, so no message id is needed.
QCoro::Task<> ChatApi::unpinMessage(qint64 peerId, qint64 requesterUserId) const {
  boost::json::object body;
  body["requesterUserId"] = requesterUserId;
  body["peerId"] = peerId;
  body["forBoth"] = true;
  co_await m_http.post(QStringLiteral("/messages/unpin"), std::move(body));
}

// Sends the same body as clearDialog, so the path alone tells the server which of the two is
// meant. The flag stands between two integers that convert to and from bool, so a wrong argument
// order compiles.
QCoro::Task<> ChatApi::deleteDialog(qint64 dialogUserId, bool forBoth, qint64 requesterUserId) const {
  boost::json::object body;
  body["requesterUserId"] = requesterUserId;
  body["dialogUserId"] = dialogUserId;
  body["forBoth"] = forBoth;
  co_await m_http.post(QStringLiteral("/dialogs/delete"), std::move(body));
}

QCoro::Task<> ChatApi::clearDialog(qint64 dialogUserId, bool forBoth, qint64 requesterUserId) const {
  boost::json::object body;
  body["requesterUserId"] = requesterUserId;
  body["dialogUserId"] = dialogUserId;
  body["forBoth"] = forBoth;
  co_await m_http.post(QStringLiteral("/dialogs/clear"), std::move(body));
}

// The acting user goes under "userId" here and in the other pin requests for dialogs, not under
// "requesterUserId".
QCoro::Task<> ChatApi::pinDialog(qint64 dialogUserId, qint64 userId) const {
  boost::json::object body;
  body["userId"] = userId;
  body["dialogUserId"] = dialogUserId;
  co_await m_http.post(QStringLiteral("/dialogs/pin"), std::move(body));
}

QCoro::Task<> ChatApi::unpinDialog(qint64 dialogUserId, qint64 userId) const {
  boost::json::object body;
  body["userId"] = userId;
  body["dialogUserId"] = dialogUserId;
  co_await m_http.post(QStringLiteral("/dialogs/unpin"), std::move(body));
}

// Position in the array is the rank, so the ids must be given in display order.
QCoro::Task<> ChatApi::reorderPinnedDialogs(QList<qint64> orderedDialogUserIds, qint64 userId) const {
  boost::json::object body;
  body["userId"] = userId;
  body["orderedDialogUserIds"] = integers(orderedDialogUserIds);
  co_await m_http.post(QStringLiteral("/dialogs/reorder-pins"), std::move(body));
}
