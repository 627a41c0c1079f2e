/*
 * Reads typed values from JSON bodies and query strings and turns bad input into an ApiError, so
 * callers handle only usable values. JSON accessors look a key up through present() and then check
 * its type; query accessors go through value(), and integers there through parseDecimalId(). A
 * required accessor throws when the key is absent where its optional twin returns nullopt, but a
 * value of the wrong type throws in both.
 */
#include "request_fields.h"

#include "api_error.h"
#include "strict_json.h"

#include <QRegularExpression>
#include <QSet>
#include <boost/json/value.hpp>

namespace json = boost::json;

namespace {
QString keyText(const char *key) {
  return QString::fromLatin1(key);
}

ApiError missing(const char *key) {
  return ApiError::badInput(keyText(key) + QStringLiteral(" is required"));
}

ApiError wrongType(const char *key, const char *what) {
  return ApiError::badInput(keyText(key) + QStringLiteral(" must be ") + QString::fromLatin1(what));
}

std::optional<qint64> asInt(const json::value &v) {
  if (v.is_int64())
    return v.get_int64();
  // The parser may hold a positive integer as unsigned. One past the signed maximum, such as
  // 9223372036854775808, is refused because the cast would turn it negative.
  if (v.is_uint64() && v.get_uint64() <= quint64(std::numeric_limits<qint64>::max()))
    return qint64(v.get_uint64());
  return std::nullopt;
}

QString asQString(const json::string &s) {
  return QString::fromUtf8(s.data(), qsizetype(s.size()));
}
} // namespace

JsonBody JsonBody::parse(const QByteArray &body) {
  JsonProblem problem = JsonProblem::None;
  auto parsed = parseStrictJson(std::string_view(body.constData(), size_t(body.size())), &problem);
  // Tested first, so a repeated key gets its own message whether or not a value came back.
  if (problem == JsonProblem::DuplicateKey)
    throw ApiError(400, QStringLiteral("A key appears twice in the JSON body"));
  if (!parsed)
    throw ApiError(400, QStringLiteral("Malformed JSON body"));
  json::value value = std::move(*parsed);
  if (!value.is_object())
    throw ApiError(400, QStringLiteral("The JSON body must be an object"));
  return JsonBody(std::move(value.get_object()));
}

// Null counts as absent for the required accessors too: {"userId": null} is answered with "userId
// is required", not with a type error. The pointer leads into m_object and is valid only while
// this body lives.
const json::value *JsonBody::present(const char *key) const {
  const json::value *v = m_object.if_contains(key);
  if (!v || v->is_null())
    return nullptr;
  return v;
}

qint64 JsonBody::requiredInt(const char *key) const {
  const json::value *v = present(key);
  if (!v)
    throw missing(key);
  const auto n = asInt(*v);
  if (!n)
    throw wrongType(key, "an integer");
  return *n;
}

std::optional<qint64> JsonBody::optionalInt(const char *key) const {
  const json::value *v = present(key);
  if (!v)
    return std::nullopt;
  const auto n = asInt(*v);
  if (!n)
    throw wrongType(key, "an integer");
  return n;
}

QString JsonBody::requiredString(const char *key) const {
  const json::value *v = present(key);
  if (!v)
    throw missing(key);
  if (!v->is_string())
    throw wrongType(key, "a string");
  return asQString(v->get_string());
}

std::optional<QString> JsonBody::optionalString(const char *key) const {
  const json::value *v = present(key);
  if (!v)
    return std::nullopt;
  if (!v->is_string())
    throw wrongType(key, "a string");
  return asQString(v->get_string());
}

bool JsonBody::requiredBool(const char *key) const {
  const json::value *v = present(key);
  if (!v)
    throw missing(key);
  if (!v->is_bool())
    throw wrongType(key, "true or false");
  return v->get_bool();
}

std::optional<bool> JsonBody::optionalBool(const char *key) const {
  const json::value *v = present(key);
  if (!v)
    return std::nullopt;
  if (!v->is_bool())
    throw wrongType(key, "true or false");
  return v->get_bool();
}

std::vector<qint64> JsonBody::requiredIntArray(const char *key) const {
  const json::value *v = present(key);
  if (!v)
    throw missing(key);
  if (!v->is_array())
    throw wrongType(key, "an array of integers");
  std::vector<qint64> out;
  out.reserve(v->get_array().size());
  // One bad element refuses the whole array, and a null inside it is a bad element: [1, null]
  // throws. An empty array is accepted and gives an empty vector.
  for (const json::value &item : v->get_array()) {
    const auto n = asInt(item);
    if (!n)
      throw wrongType(key, "an array of integers");
    out.push_back(*n);
  }
  return out;
}

std::optional<qint64> parseDecimalId(const QString &text) {
  // Eighteen digits stay below the qint64 maximum of 19 digits, so toLongLong cannot overflow. \z
  // rather than $ keeps out a trailing newline, and "-0" and "+7" do not match.
  static const QRegularExpression canonical(QStringLiteral("\\A(0|-?[1-9][0-9]{0,17})\\z"));
  if (!canonical.match(text).hasMatch())
    return std::nullopt;
  return text.toLongLong();
}

std::optional<qint64> webSocketUserId(const QString &encodedTarget) {
  // "/ws/42?x=1" is cut to "/ws/42", and mid(4) leaves "42". Nothing is decoded, so "/ws/%34" is
  // absent. Zero and negative numbers pass parseDecimalId and are refused separately below.
  const QString path = encodedTarget.section(QLatin1Char('?'), 0, 0);
  if (!path.startsWith(QLatin1String("/ws/")))
    return std::nullopt;
  const auto id = parseDecimalId(path.mid(4));
  if (!id || *id <= 0)
    return std::nullopt;
  return id;
}

std::optional<QString> repeatedQueryKey(const QUrlQuery &query) {
  QSet<QString> seen;
  // Keys are compared decoded, so "a=1&%61=2" repeats "a". For the keys a, b, b, a the answer is
  // b, the first one met a second time.
  for (const auto &[key, value] : query.queryItems(QUrl::FullyDecoded)) {
    if (seen.contains(key))
      return key;
    seen.insert(key);
  }
  return std::nullopt;
}

QueryFields::QueryFields(const QUrlQuery &query) : m_items(query.queryItems(QUrl::FullyDecoded)) {}

std::optional<QString> QueryFields::value(const char *key) const {
  const QString name = keyText(key);
  for (const auto &[itemKey, itemValue] : m_items) {
    if (itemKey == name)
      return itemValue;
  }
  return std::nullopt;
}

qint64 QueryFields::requiredInt(const char *key) const {
  const auto text = value(key);
  if (!text)
    throw missing(key);
  const auto n = parseDecimalId(*text);
  if (!n)
    throw wrongType(key, "an integer");
  return *n;
}

std::optional<qint64> QueryFields::optionalInt(const char *key) const {
  const auto text = value(key);
  // An empty value, as in "?excludeUserId=", reads as absent here, while requiredInt refuses it as
  // not an integer.
  if (!text || text->isEmpty())
    return std::nullopt;
  const auto n = parseDecimalId(*text);
  if (!n)
    throw wrongType(key, "an integer");
  return n;
}

// Only a missing parameter throws; "q=" returns an empty string, which the caller has to handle.
QString QueryFields::requiredString(const char *key) const {
  const auto text = value(key);
  if (!text)
    throw missing(key);
  return *text;
}
