#pragma once

#include "http_exchange.h"

#include <QHash>
#include <functional>
#include <vector>

// Method and path to handler. Every answer is JSON; refusals carry {"detail": ...}: unknown path
// 404, wrong method 405, ApiError its own status. Only a fault of the server itself is a 500.
class ApiRouter {
public:
  using Handler = std::function<HttpReply(const HttpExchange &)>;
  // Gets the rest of the path after the prefix.
  using PrefixHandler = std::function<HttpReply(const HttpExchange &, const QString &rest)>;

  void add(const char *method, const char *path, Handler handler);
  void addPrefix(const char *method, const char *prefix, PrefixHandler handler);

  HttpReply dispatch(const HttpExchange &exchange) const;

  static HttpReply error(int status, const QString &detail);

private:
  HttpReply route(const HttpExchange &exchange) const;

  QHash<QString, QHash<QByteArray, Handler>> m_exact;
  struct PrefixRoute {
    QByteArray method;
    QString prefix;
    PrefixHandler handler;
  };
  std::vector<PrefixRoute> m_prefixes;
};
