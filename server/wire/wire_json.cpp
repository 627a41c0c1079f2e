/*
 * Turns server records into the JSON objects sent to the client. Small helpers convert text,
 * optional text and timestamps, and the record functions assemble objects from them. An absent
 * optional value is written as null under its key, so the set of keys in each shape does not
 * depend on the data. Nothing here keeps state between calls.
 */
#include "wire_json.h"

#include <boost/json/serialize.hpp>
#include <boost/json/value.hpp>

namespace json = boost::json;

// The length is passed in UTF-8 bytes, not QString units: "é" is one unit but two bytes.
json::string jsonString(const QString &text) {
  const QByteArray utf8 = text.toUtf8();
  return json::string(std::string_view(utf8.constData(), size_t(utf8.size())));
}

json::value jsonOptional(const std::optional<QString> &text) {
  if (!text)
    return nullptr;
  return jsonString(*text);
}

QByteArray jsonBytes(const json::value &value) {
  const std::string text = json::serialize(value);
  return QByteArray(text.data(), qsizetype(text.size()));
}

// Gives a null QString without a file. The JSON builders therefore test avatarFile themselves,
// since jsonString would turn that into "" where the client gets null.
QString avatarUrlFor(const std::optional<QString> &avatarFile) {
  if (!avatarFile)
    return {};
  return QStringLiteral("/media/avatars/") + *avatarFile;
}

// The furthest stage wins, so the order of the tests matters: a message with readAt set is "read"
// even if deliveredAt is empty.
QString messageStatusText(const MessageRecord &m) {
  if (m.readAt)
    return QStringLiteral("read");
  if (m.deliveredAt)
    return QStringLiteral("delivered");
  return QStringLiteral("sent");
}

namespace {
// Fills an object the caller owns, so dialogEntryJson can go on adding its own keys to the same
// one.
void putSummary(json::object &o, const UserRecord &user, const PresenceView &presence) {
  o["userId"] = user.id;
  o["username"] = jsonOptional(user.username);
  o["firstName"] = jsonOptional(user.firstName);
  o["lastName"] = jsonOptional(user.lastName);
  // Both branches are wrapped in json::value because a string and nullptr share no common type for
  // the conditional.
  o["avatarUrl"] = user.avatarFile ? json::value(jsonString(avatarUrlFor(user.avatarFile))) : json::value(nullptr);
  o["showOnlineStatus"] = user.showOnlineStatus;
  o["isOnline"] = presence.isOnline;
  o["lastSeenAt"] = jsonOptional(presence.lastSeenAt);
}
} // namespace

json::object userSummaryJson(const UserRecord &user, const PresenceView &presence) {
  json::object o;
  putSummary(o, user, presence);
  return o;
}

// Writes its keys itself instead of calling putSummary, so a field added to the summary has to be
// added here too.
json::object fullUserJson(const UserRecord &user, const QString &accountKey, const PresenceView &presence) {
  json::object o;
  o["userId"] = user.id;
  o["accountKey"] = jsonString(accountKey);
  o["username"] = jsonOptional(user.username);
  o["firstName"] = jsonOptional(user.firstName);
  o["lastName"] = jsonOptional(user.lastName);
  o["avatarUrl"] = user.avatarFile ? json::value(jsonString(avatarUrlFor(user.avatarFile))) : json::value(nullptr);
  o["hasProfile"] = user.hasProfile;
  o["showOnlineStatus"] = user.showOnlineStatus;
  o["isOnline"] = presence.isOnline;
  o["lastSeenAt"] = jsonOptional(presence.lastSeenAt);
  return o;
}

json::object messageJson(const MessageRecord &m) {
  json::object o;
  o["id"] = m.id;
  o["senderUserId"] = m.senderId;
  o["receiverUserId"] = m.receiverId;
  o["text"] = jsonString(m.text);
  o["messageType"] = m.kind == MessageKind::Voice ? "voice" : "text";
  o["voiceBase64"] = jsonOptional(m.voiceBase64);
  o["voiceDurationMs"] = m.voiceDurationMs ? json::value(*m.voiceDurationMs) : json::value(nullptr);
  o["createdAt"] = jsonString(m.createdAt);
  o["editedAt"] = jsonOptional(m.editedAt);
  o["deliveredAt"] = jsonOptional(m.deliveredAt);
  o["readAt"] = jsonOptional(m.readAt);
  // Derived from the same record as the two timestamps above, so the status and those fields
  // agree.
  o["status"] = jsonString(messageStatusText(m));
  return o;
}

json::object dialogEntryJson(const DialogEntryRecord &entry, const PresenceView &presence) {
  json::object o;
  putSummary(o, entry.peer, presence);
  // Empty for a dialog without a message; each key starting with lastMessage is then null.
  const auto &last = entry.lastMessage;
  o["lastMessageText"] = last ? json::value(jsonString(last->text)) : json::value(nullptr);
  o["lastMessageType"] = last ? json::value(last->kind == MessageKind::Voice ? "voice" : "text") : json::value(nullptr);
  // Null in two cases: no last message, or one without a duration. The test of last comes first so
  // that an empty one is not dereferenced.
  o["lastMessageVoiceDurationMs"] =
      last && last->voiceDurationMs ? json::value(*last->voiceDurationMs) : json::value(nullptr);
  o["lastMessageAt"] = last ? json::value(jsonString(last->createdAt)) : json::value(nullptr);
  o["lastMessageSenderId"] = last ? json::value(last->senderId) : json::value(nullptr);
  o["lastMessageStatus"] = last ? json::value(jsonString(messageStatusText(*last))) : json::value(nullptr);
  o["unreadCount"] = entry.unreadCount;
  // Being pinned means having an order at all, so a pinOrder of 0 still gives isPinned true.
  o["isPinned"] = entry.dialog.pinOrder.has_value();
  o["pinOrder"] = entry.dialog.pinOrder ? json::value(*entry.dialog.pinOrder) : json::value(nullptr);
  return o;
}

json::object sessionJson(const SessionRecord &s, bool isCurrent) {
  json::object o;
  o["sessionId"] = jsonString(s.sessionId);
  o["deviceLabel"] = jsonString(s.deviceLabel);
  o["platform"] = jsonString(s.platform);
  o["appName"] = jsonString(s.appName);
  o["isCurrent"] = isCurrent;
  o["createdAt"] = jsonString(s.createdAt);
  o["lastActiveAt"] = jsonString(s.lastActiveAt);
  return o;
}
