#pragma once

#include <QString>

#include <boost/json/value.hpp>

#include <exception>

// A request that did not succeed: it could not connect, it timed out while connecting, or the
// server answered with a status outside 200 to 299 (then the status and the decoded body travel
// with it, the server's reason usually in the body's "detail").
class RequestError : public std::exception {
public:
  enum class Kind { Connection, TimeOut, HttpStatus };

  RequestError(Kind kind, QString message, int statusCode = 0, boost::json::value body = nullptr);

  Kind kind() const { return m_kind; }
  // The HTTP status of the answer; 0 when there was no answer.
  int statusCode() const { return m_statusCode; }
  // The answer's body decoded as JSON (text that is not JSON is kept as a JSON string; an empty
  // body is null).
  const boost::json::value &body() const { return m_body; }
  // The body's "detail" text, or empty when it has none.
  QString detail() const;
  QString message() const { return m_message; }

  const char *what() const noexcept override { return m_what.constData(); }

private:
  Kind m_kind;
  QString m_message;
  int m_statusCode;
  boost::json::value m_body;
  QByteArray m_what;
};
