#include "request_fields.h"

#include "api_error.h"

#include <QRegularExpression>
#include <boost/json/parse.hpp>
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
  if (v.is_uint64() && v.get_uint64() <= quint64(std::numeric_limits<qint64>::max()))
    return qint64(v.get_uint64());
  return std::nullopt;
}

QString asQString(const json::string &s) {
  return QString::fromUtf8(s.data(), qsizetype(s.size()));
}
} // namespace

JsonBody JsonBody::parse(const QByteArray &body) {
  boost::system::error_code ec;
  json::value value = json::parse(std::string_view(body.constData(), size_t(body.size())), ec);
  if (ec)
    throw ApiError(400, QStringLiteral("Malformed JSON body"));
  if (!value.is_object())
    throw ApiError(400, QStringLiteral("The JSON body must be an object"));
  return JsonBody(std::move(value.get_object()));
}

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
  for (const json::value &item : v->get_array()) {
    const auto n = asInt(item);
    if (!n)
      throw wrongType(key, "an array of integers");
    out.push_back(*n);
  }
  return out;
}

std::optional<qint64> parseDecimalId(const QString &text) {
  static const QRegularExpression digits(QStringLiteral("\\A-?[0-9]{1,18}\\z"));
  if (!digits.match(text).hasMatch())
    return std::nullopt;
  return text.toLongLong();
}

std::optional<QString> QueryFields::value(const char *key) const {
  const QString name = keyText(key);
  if (!m_query.hasQueryItem(name))
    return std::nullopt;
  return m_query.queryItemValue(name, QUrl::FullyDecoded);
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
  if (!text || text->isEmpty())
    return std::nullopt;
  const auto n = parseDecimalId(*text);
  if (!n)
    throw wrongType(key, "an integer");
  return n;
}

QString QueryFields::requiredString(const char *key) const {
  const auto text = value(key);
  if (!text)
    throw missing(key);
  return *text;
}
