/*
 * Reads and writes the markers that carry reply and forward details at the start of a message
 * text: a prefix, a Base64 payload holding a JSON object, "]]" and a line feed. Parsing cuts a
 * marker with cutMarker, decodes its payload and removes it from the text only if every member has
 * the right type. Writing goes the other way through encodeObject. stripReplyMetadata is the
 * cheaper path for previews: it removes markers by their delimiters alone, without decoding them.
 */
#include "message_markup.h"

#include "json_fields.h"
#include "plain_text.h"
#include "user_profile.h"

#include <boost/json.hpp>

namespace {

const QString &replyPrefix() {
  static const QString prefix = QLatin1String(MessageMarkup::kReplyPrefix);
  return prefix;
}

const QString &forwardPrefix() {
  static const QString prefix = QLatin1String(MessageMarkup::kForwardPrefix);
  return prefix;
}

const QString kMarkerEnd = QStringLiteral("]]");

// A marker with `prefix` at index 0 of `text`: its payload and where the rest begins (one line
// feed after "]]" is skipped).
struct MarkerCut {
  // A view into the text given to cutMarker, valid only as long as that text lives.
  QStringView payload;
  qsizetype restFrom = 0;
};

std::optional<MarkerCut> cutMarker(QStringView text, const QString &prefix) {
  if (!text.startsWith(prefix))
    return std::nullopt;
  // The first "]]" after the prefix ends the marker; neither Base64 alphabet contains a bracket,
  // so a valid payload cannot end it early.
  const qsizetype end = text.indexOf(kMarkerEnd, prefix.size());
  if (end < 0)
    return std::nullopt;
  qsizetype rest = end + kMarkerEnd.size();
  // Skips just the one line feed the marker writers add, so a body that itself begins with a line
  // feed keeps it.
  if (rest < text.size() && text[rest] == QLatin1Char('\n'))
    ++rest;
  return MarkerCut{text.mid(prefix.size(), end - prefix.size()), rest};
}

// Base64, then UTF-8 and JSON (the parser rejects invalid UTF-8), then an object.
std::optional<boost::json::object> decodeObject(QStringView payload) {
  const std::optional<QByteArray> bytes = MessageMarkup::decodeBase64(payload);
  if (!bytes)
    return std::nullopt;
  boost::json::error_code error;
  boost::json::value value =
      boost::json::parse(boost::json::string_view(bytes->constData(), static_cast<std::size_t>(bytes->size())), error);
  if (error || !value.is_object())
    return std::nullopt;
  return std::move(value.get_object());
}

const boost::json::value *present(const boost::json::object &map, const char *key) {
  const boost::json::value *value = map.if_contains(key);
  return value && !value->is_null() ? value : nullptr;
}

// A text member: trimmed, null or missing as "", any other type a failure.
std::optional<QString> labelMember(const boost::json::object &map, const char *key) {
  const boost::json::value *value = present(map, key);
  if (!value)
    return QString();
  if (!value->is_string())
    return std::nullopt;
  return PlainText::trim(JsonFields::toQString(value->get_string()));
}

// An integer member (no fraction, no exponent): null or missing as absent.
bool readIdMember(const boost::json::object &map, const char *key, std::optional<qint64> &out) {
  const boost::json::value *value = present(map, key);
  if (!value)
    return true;
  // The JSON parser stores 1.0 and 1e3 as doubles and integers above the signed 64-bit range as
  // unsigned, so all of these fail here, and the whole reply with them.
  if (!value->is_int64())
    return false;
  out = value->get_int64();
  return true;
}

std::optional<ForwardSnapshot> decodeForward(QStringView payload) {
  const std::optional<boost::json::object> map = decodeObject(payload);
  if (!map)
    return std::nullopt;
  std::optional<QString> label = labelMember(*map, "senderLabel");
  if (!label)
    return std::nullopt;
  ForwardSnapshot snapshot;
  snapshot.senderLabel = *std::move(label);
  return snapshot;
}

// All or nothing: one member of the wrong type gives no snapshot, and parseMessagePayload then
// leaves the marker in the text. Missing members are accepted, as absent ids, empty labels and not
// voice.
std::optional<ReplySnapshot> decodeReply(QStringView payload) {
  const std::optional<boost::json::object> map = decodeObject(payload);
  if (!map)
    return std::nullopt;
  ReplySnapshot snapshot;
  if (!readIdMember(*map, "messageId", snapshot.messageId) ||
      !readIdMember(*map, "senderUserId", snapshot.senderUserId))
    return std::nullopt;
  std::optional<QString> label = labelMember(*map, "senderLabel");
  std::optional<QString> preview = labelMember(*map, "previewText");
  if (!label || !preview)
    return std::nullopt;
  snapshot.senderLabel = *std::move(label);
  snapshot.previewText = *std::move(preview);
  if (const boost::json::value *isVoice = present(*map, "isVoice")) {
    if (!isVoice->is_bool())
      return std::nullopt;
    snapshot.isVoice = isVoice->get_bool();
  }
  return snapshot;
}

QString encodeObject(const boost::json::object &map) {
  const std::string json = boost::json::serialize(map);
  return MessageMarkup::encodePayload(QByteArray(json.data(), static_cast<qsizetype>(json.size())));
}

// Accepts the URL-safe and the standard alphabet, even mixed in one payload; -1 stands for any
// other character, "=" included.
int base64Digit(char16_t c) {
  if (c >= 'A' && c <= 'Z')
    return c - 'A';
  if (c >= 'a' && c <= 'z')
    return c - 'a' + 26;
  if (c >= '0' && c <= '9')
    return c - '0' + 52;
  if (c == '-' || c == '+')
    return 62;
  if (c == '_' || c == '/')
    return 63;
  return -1;
}

// Removes one leading marker of either kind (trimming what follows), as the dialog list does.
std::optional<QString> stripOneMarker(const QString &text) {
  // Taking addresses is fine because both functions return a reference to a static string. The
  // forward prefix is tried first, and at most one marker is removed per call.
  for (const QString *prefix : {&forwardPrefix(), &replyPrefix()}) {
    if (const std::optional<MarkerCut> cut = cutMarker(text, *prefix))
      return PlainText::trim(text.mid(cut->restFrom));
  }
  return std::nullopt;
}

} // namespace

// The order is fixed: a forward marker comes first and a reply marker directly after it, as
// forwardMessageText writes them. A marker that cannot be decoded is not cut off but stays visible
// in the text.
ParsedMessagePayload MessageMarkup::parseMessagePayload(const QString &text) {
  ParsedMessagePayload parsed;
  QStringView working(text);
  if (const std::optional<MarkerCut> cut = cutMarker(working, forwardPrefix())) {
    parsed.forward = decodeForward(cut->payload);
    if (parsed.forward)
      working = working.mid(cut->restFrom);
  }
  if (const std::optional<MarkerCut> cut = cutMarker(working, replyPrefix())) {
    parsed.reply = decodeReply(cut->payload);
    if (parsed.reply)
      working = working.mid(cut->restFrom);
  }
  parsed.text = working.toString();
  return parsed;
}

QString MessageMarkup::replyMarker(const ReplySnapshot &snapshot) {
  boost::json::object map;
  map.reserve(5);
  map.emplace("messageId", JsonFields::fromOptional(snapshot.messageId));
  map.emplace("senderUserId", JsonFields::fromOptional(snapshot.senderUserId));
  map.emplace("senderLabel", JsonFields::fromQString(snapshot.senderLabel));
  map.emplace("previewText", JsonFields::fromQString(snapshot.previewText));
  map.emplace("isVoice", snapshot.isVoice);
  // The closing line feed is the one cutMarker skips when reading the marker back.
  return replyPrefix() + encodeObject(map) + kMarkerEnd + QLatin1Char('\n');
}

QString MessageMarkup::forwardMarker(const QString &senderLabel) {
  boost::json::object map;
  map.emplace("senderLabel", JsonFields::fromQString(senderLabel));
  return forwardPrefix() + encodeObject(map) + kMarkerEnd + QLatin1Char('\n');
}

// Removes up to two markers, enough for a forwarded reply. A marker with a broken payload goes
// too, as long as its "]]" is there; one without it stays in the text.
QString MessageMarkup::stripReplyMetadata(const QString &text) {
  const QString trimmed = PlainText::trim(text);
  const std::optional<QString> once = stripOneMarker(trimmed);
  if (!once)
    return trimmed;
  return stripOneMarker(*once).value_or(*once);
}

// Tests the prefix alone, so a last message whose marker is incomplete still counts as forwarded.
bool MessageMarkup::isForwardedLastMessage(const UserProfile &dialog) {
  return PlainText::trimLeft(dialog.lastMessageText().value_or(QString())).startsWith(forwardPrefix());
}

QString MessageMarkup::encodePayload(const QByteArray &json) {
  // The trailing "=" signs are kept with this option, and decodeBase64 needs them: it refuses a
  // length that is not a multiple of four.
  return QString::fromLatin1(json.toBase64(QByteArray::Base64UrlEncoding));
}

// Strict about length, padding and characters. An empty payload passes and gives empty bytes,
// which decodeObject then rejects because they are not JSON.
std::optional<QByteArray> MessageMarkup::decodeBase64(QStringView payload) {
  if (payload.size() % 4 != 0)
    return std::nullopt;
  qsizetype padding = 0;
  // Counts at most two "=" signs from the end; a third is left among the digits and makes the loop
  // below fail.
  while (padding < 2 && padding < payload.size() && payload[payload.size() - 1 - padding] == QLatin1Char('='))
    ++padding;
  const qsizetype digits = payload.size() - padding;
  QByteArray out;
  out.reserve(digits * 3 / 4);
  quint32 accumulator = 0;
  int bits = 0;
  // Collects six bits per digit and emits a byte once eight are there. For "QUI=" the digits are
  // 16, 20 and 8: after two of them 12 bits hold 1044, and 1044 >> 4 gives 65; the third makes 10
  // bits, whose next byte is 66. The two bits left over are ignored.
  for (qsizetype i = 0; i < digits; ++i) {
    const int digit = base64Digit(payload[i].unicode());
    if (digit < 0)
      return std::nullopt; // a stray "=" or a character of neither alphabet
    // Old bits shifted out at the top do no harm: no more than 12 bits are pending at a time, and
    // the mask below picks the current byte.
    accumulator = (accumulator << 6) | static_cast<quint32>(digit);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.append(static_cast<char>((accumulator >> bits) & 0xFF));
    }
  }
  return out;
}
