#pragma once

#include <QByteArray>
#include <QString>
#include <QUrlQuery>
#include <boost/json/object.hpp>
#include <optional>
#include <vector>

// Typed reading of a JSON request body. A malformed body is 400; a missing key or a value of the
// wrong JSON type is 422, naming the key. Integers must be JSON integers (1.0 is not one).
class JsonBody {
public:
  static JsonBody parse(const QByteArray &body);

  qint64 requiredInt(const char *key) const;
  std::optional<qint64> optionalInt(const char *key) const;
  QString requiredString(const char *key) const;
  // Absent and null both read as absent.
  std::optional<QString> optionalString(const char *key) const;
  bool requiredBool(const char *key) const;
  std::optional<bool> optionalBool(const char *key) const;
  std::vector<qint64> requiredIntArray(const char *key) const;

private:
  explicit JsonBody(boost::json::object object) : m_object(std::move(object)) {}
  const boost::json::value *present(const char *key) const;

  boost::json::object m_object;
};

// Typed reading of query parameters, decoded; the same error rules as JsonBody. The router has
// already refused a query that names a parameter twice.
class QueryFields {
public:
  explicit QueryFields(const QUrlQuery &query);

  qint64 requiredInt(const char *key) const;
  std::optional<qint64> optionalInt(const char *key) const;
  QString requiredString(const char *key) const;

private:
  std::optional<QString> value(const char *key) const;

  QList<std::pair<QString, QString>> m_items;
};

// The first parameter name that appears twice (after decoding), or absent.
std::optional<QString> repeatedQueryKey(const QUrlQuery &query);

// An id in canonical decimal form (no sign but "-" before a nonzero id, no leading zeros, at
// most 18 digits), or absent: "07" and "7" must not both name user 7.
std::optional<qint64> parseDecimalId(const QString &text);

// The user of a realtime path "/ws/<id>" (percent-encoded as sent, query ignored), or absent.
std::optional<qint64> webSocketUserId(const QString &encodedTarget);
