#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

// A successful answer whose shape is not what the request reads: not an object, a missing key,
// or a value of the wrong type.
class ResponseFormatError : public std::exception {
public:
  explicit ResponseFormatError(const QString &message) : m_what(message.toUtf8()) {}
  const char *what() const noexcept override { return m_what.constData(); }

private:
  QByteArray m_what;
};
