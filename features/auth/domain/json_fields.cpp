/*
 * Reads typed members out of parsed JSON and turns Qt values back into JSON. The look-ups by key
 * pass the pointer from if_contains, null for a missing key, to the overloads on a value, so each
 * type rule stands in one place. Required readings throw on a missing or null value, while
 * optional ones return nullopt for both and throw only on a wrong type.
 */
#include "json_fields.h"

#include "format_error.h"

#include <boost/json/object.hpp>
#include <boost/json/string.hpp>
#include <boost/json/value.hpp>

#include <string>

namespace {

bool isNull(const boost::json::value *value) {
  return !value || value->is_null();
}

// Must not return: the callers read the value right after their check, with no other branch to
// stop them.
[[noreturn]] void wrongType(std::string_view key, const char *expected) {
  throw FormatError(std::string(key) + ": expected " + expected);
}

} // namespace

qint64 JsonFields::requiredInt(const boost::json::object &map, std::string_view key) {
  return requiredInt(map.if_contains(key), key);
}

QString JsonFields::requiredString(const boost::json::object &map, std::string_view key) {
  return requiredString(map.if_contains(key), key);
}

bool JsonFields::requiredBool(const boost::json::object &map, std::string_view key) {
  return requiredBool(map.if_contains(key), key);
}

std::optional<qint64> JsonFields::optionalInt(const boost::json::object &map, std::string_view key) {
  return optionalInt(map.if_contains(key), key);
}

std::optional<QString> JsonFields::optionalString(const boost::json::object &map, std::string_view key) {
  return optionalString(map.if_contains(key), key);
}

std::optional<bool> JsonFields::optionalBool(const boost::json::object &map, std::string_view key) {
  return optionalBool(map.if_contains(key), key);
}

// A number written as 5.0 is refused too, because Boost.JSON holds it as a double.
qint64 JsonFields::requiredInt(const boost::json::value *value, std::string_view key) {
  // Integers above the signed 64-bit range parse as uint64; they are no id or count of ours.
  if (!value || !value->is_int64())
    wrongType(key, "an integer");
  return value->get_int64();
}

QString JsonFields::requiredString(const boost::json::value *value, std::string_view key) {
  if (!value || !value->is_string())
    wrongType(key, "a text");
  return toQString(value->get_string());
}

bool JsonFields::requiredBool(const boost::json::value *value, std::string_view key) {
  if (!value || !value->is_bool())
    wrongType(key, "a truth value");
  return value->get_bool();
}

std::optional<qint64> JsonFields::optionalInt(const boost::json::value *value, std::string_view key) {
  // Has to come before the type test, which would otherwise dereference the null pointer of a
  // missing key.
  if (isNull(value))
    return std::nullopt;
  if (!value->is_int64())
    wrongType(key, "an integer or null");
  return value->get_int64();
}

std::optional<QString> JsonFields::optionalString(const boost::json::value *value, std::string_view key) {
  if (isNull(value))
    return std::nullopt;
  if (!value->is_string())
    wrongType(key, "a text or null");
  return toQString(value->get_string());
}

std::optional<bool> JsonFields::optionalBool(const boost::json::value *value, std::string_view key) {
  if (isNull(value))
    return std::nullopt;
  if (!value->is_bool())
    wrongType(key, "a truth value or null");
  return value->get_bool();
}

// The result refers into the given value, so that value must outlive it.
const boost::json::object &JsonFields::requireObject(const boost::json::value &value) {
  if (!value.is_object())
    throw FormatError("expected a JSON object");
  return value.get_object();
}

QString JsonFields::toQString(const boost::json::string &text) {
  // Passing the size keeps a text with an embedded NUL whole.
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

boost::json::value JsonFields::fromQString(const QString &text) {
  // Named so that the bytes live until the JSON string has copied them; the view below does not
  // own them.
  const QByteArray utf8 = text.toUtf8();
  return boost::json::string(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}

boost::json::value JsonFields::fromOptional(const std::optional<QString> &text) {
  return text ? fromQString(*text) : boost::json::value(nullptr);
}

boost::json::value JsonFields::fromOptional(const std::optional<qint64> &number) {
  // Both branches are spelled out as JSON values because an integer and nullptr have no common
  // type.
  return number ? boost::json::value(static_cast<std::int64_t>(*number)) : boost::json::value(nullptr);
}
