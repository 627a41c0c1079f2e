#pragma once

#include <QString>
#include <exception>

// A refusal the client caused: the HTTP status and the human-readable reason for "detail".
class ApiError : public std::exception {
public:
  ApiError(int status, QString detail) : m_status(status), m_detail(std::move(detail)) {}
  int status() const { return m_status; }
  const QString &detail() const { return m_detail; }
  const char *what() const noexcept override { return "api error"; }

  static ApiError badInput(const QString &detail) { return {422, detail}; }
  static ApiError notFound(const QString &detail) { return {404, detail}; }

private:
  int m_status;
  QString m_detail;
};
