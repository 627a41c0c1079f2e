#pragma once

#include <QString>

#include <boost/json/fwd.hpp>

#include <optional>
#include <string_view>

// Strict typed look-ups for the record readings. A missing key reads as null; no value is
// converted (a number given as text, or a truth value given as 0 or 1, is the wrong type) and a
// wrong type throws FormatError naming the key.
class JsonFields {
public:
  static qint64 requiredInt(const boost::json::object &map, std::string_view key);
  static QString requiredString(const boost::json::object &map, std::string_view key);
  static bool requiredBool(const boost::json::object &map, std::string_view key);

  static std::optional<qint64> optionalInt(const boost::json::object &map, std::string_view key);
  static std::optional<QString> optionalString(const boost::json::object &map, std::string_view key);
  static std::optional<bool> optionalBool(const boost::json::object &map, std::string_view key);

  // The same rules on a value already looked up (null pointer: missing); `key` names it in errors.
  static qint64 requiredInt(const boost::json::value *value, std::string_view key);
  static QString requiredString(const boost::json::value *value, std::string_view key);
  static bool requiredBool(const boost::json::value *value, std::string_view key);
  static std::optional<qint64> optionalInt(const boost::json::value *value, std::string_view key);
  static std::optional<QString> optionalString(const boost::json::value *value, std::string_view key);
  static std::optional<bool> optionalBool(const boost::json::value *value, std::string_view key);

  // The value itself must be a JSON object.
  static const boost::json::object &requireObject(const boost::json::value &value);

  static QString toQString(const boost::json::string &text);
  static boost::json::value fromQString(const QString &text);
  static boost::json::value fromOptional(const std::optional<QString> &text);
  static boost::json::value fromOptional(const std::optional<qint64> &number);
};
