/*
 * Builds a message from server JSON that may name the same fact in several ways, and derives its
 * status. fromJson first gathers the status word, times and flags from their alternative keys,
 * then reads the required fields, and lets resolveDeliveredAt and resolveReadAt merge the gathered
 * hints into one optional time each. From then on the presence of a time carries the meaning, and
 * status() looks at nothing else besides the pending flag.
 */
#include "chat_message.h"

#include "json_fields.h"

#include <boost/json/object.hpp>
#include <boost/json/serialize.hpp>
#include <boost/json/value.hpp>

namespace {

// Treats a JSON null like a missing key, so the search in firstPresentText moves on to the next
// name.
const boost::json::value *present(const boost::json::object &map, std::string_view key) {
  const boost::json::value *value = map.if_contains(key);
  return value && !value->is_null() ? value : nullptr;
}

// A value's text form, lower-cased: a text as it is, anything else as its JSON (so a number
// becomes its decimal text and never matches a status word).
QString lowerText(const boost::json::value &value) {
  if (value.is_string())
    return JsonFields::toQString(value.get_string()).toLower();
  return QString::fromStdString(boost::json::serialize(value)).toLower();
}

// The first key that is not null wins whatever its type, unlike readOptionalString, which skips
// non-texts. With "status" 3 and "messageStatus" "READ" the result is "3" and the second key is
// not looked at; with "status" null it is "read".
std::optional<QString> firstPresentText(const boost::json::object &map, std::initializer_list<std::string_view> keys) {
  for (std::string_view key : keys) {
    if (const boost::json::value *value = present(map, key))
      return lowerText(*value);
  }
  return std::nullopt;
}

} // namespace

std::optional<QString> ChatMessage::readOptionalString(const boost::json::object &map,
                                                       std::initializer_list<std::string_view> keys) {
  for (std::string_view key : keys) {
    const boost::json::value *value = map.if_contains(key);
    // An empty text counts as no answer, so "readAt" "" with a filled "seenAt" gives the latter.
    if (value && value->is_string() && !value->get_string().empty())
      return JsonFields::toQString(value->get_string());
  }
  return std::nullopt;
}

std::optional<bool> ChatMessage::readOptionalBool(const boost::json::object &map,
                                                  std::initializer_list<std::string_view> keys) {
  for (std::string_view key : keys) {
    const boost::json::value *value = map.if_contains(key);
    if (value && value->is_bool())
      return value->get_bool();
  }
  return std::nullopt;
}

std::optional<QString> ChatMessage::resolveDeliveredAt(const std::optional<QString> &deliveredText,
                                                       std::optional<bool> deliveredFlag,
                                                       const std::optional<QString> &statusText) {
  if (deliveredText)
    return deliveredText;
  // A present but empty text means delivered at an unknown time, which status() tells apart from
  // an absent one. A false flag does not overrule the status word, and an absent word equals
  // nothing.
  if (deliveredFlag.value_or(false) || statusText == QLatin1String("delivered"))
    return QString(QLatin1String(""));
  return std::nullopt;
}

std::optional<QString> ChatMessage::resolveReadAt(std::optional<bool> readFlag,
                                                  const std::optional<QString> &statusText,
                                                  const std::optional<QString> &readText) {
  if (readText)
    return readText;
  // The same convention as for delivery: known to be read, time unknown.
  if (readFlag.value_or(false) || statusText == QLatin1String("read"))
    return QString(QLatin1String(""));
  return std::nullopt;
}

ChatMessage ChatMessage::fromJson(const boost::json::object &map) {
  using J = JsonFields;
  const std::optional<QString> statusText = firstPresentText(map, {"status", "messageStatus", "deliveryStatus"});
  const std::optional<QString> deliveredText = readOptionalString(map, {"deliveredAt", "delivered_at"});
  const std::optional<QString> readText = readOptionalString(map, {"readAt", "read_at", "seenAt", "seen_at"});
  const std::optional<bool> deliveredFlag = readOptionalBool(map, {"isDelivered", "delivered"});
  const std::optional<bool> readFlag = readOptionalBool(map, {"isRead", "read", "isSeen", "seen"});
  const QString typeText = firstPresentText(map, {"messageType", "type"}).value_or(QStringLiteral("text"));

  Fields f;
  f.id = J::requiredInt(map, "id");
  f.senderUserId = J::requiredInt(map, "senderUserId");
  f.receiverUserId = J::requiredInt(map, "receiverUserId");
  f.text = J::requiredString(map, "text");
  f.createdAt = J::requiredString(map, "createdAt");
  // The word was lower-cased before, so "VOICE" matches too; an unknown type is taken as text
  // rather than rejected.
  f.type = typeText == QLatin1String("voice") ? ChatMessageType::voice : ChatMessageType::text;
  f.voiceBase64 = J::optionalString(map, "voiceBase64");
  f.voiceDurationMs = J::optionalInt(map, "voiceDurationMs");
  // Any non-empty time found here marks the message as edited, including one that comes from the
  // update keys.
  f.editedAt = readOptionalString(map, {"editedAt", "edited_at", "updatedAt", "updated_at"});
  f.deliveredAt = resolveDeliveredAt(deliveredText, deliveredFlag, statusText);
  f.readAt = resolveReadAt(readFlag, statusText, readText);
  f.isPending = false;
  return ChatMessage(std::move(f));
}

ChatMessage ChatMessage::fromJson(const boost::json::value &value) {
  return fromJson(JsonFields::requireObject(value));
}

// The order of the tests decides: a read message often has a delivery time as well, so read must
// be tested before delivered. The tests ask for presence, not content, because an empty time still
// counts.
ChatMessageStatus ChatMessage::status() const {
  if (m_f.isPending)
    return ChatMessageStatus::pending;
  if (m_f.readAt)
    return ChatMessageStatus::read;
  if (m_f.deliveredAt)
    return ChatMessageStatus::delivered;
  return ChatMessageStatus::sent;
}
