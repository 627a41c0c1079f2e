#pragma once

#include "http_exchange.h"

#include <QHash>
#include <functional>
#include <vector>

class RequestAuthenticator;

// Method and path to handler. Every answer is JSON; refusals carry {"detail": ...}: unknown path
// 404, wrong method 405, a missing or wrong account key 401 (signed-in routes, the default), a
// parameter named twice in the query 400, ApiError its own status. Only a fault of the server
// itself is a 500.
class ApiRouter {
public:
  using Handler = std::function<HttpReply(const HttpExchange &)>;
  // Gets the rest of the path after the prefix.
  using PrefixHandler = std::function<HttpReply(const HttpExchange &, const QString &rest)>;
  enum class Access {
    SignedIn, // the caller is known from the account key before the handler runs
    Public,   // no key needed (the version, and the requests that carry the key in their body)
  };

  explicit ApiRouter(const RequestAuthenticator &auth) : m_auth(auth) {}

  void add(const char *method, const char *path, Handler handler, Access access = Access::SignedIn);
  void addPrefix(const char *method, const char *prefix, PrefixHandler handler, Access access = Access::SignedIn);

  // A HEAD request is routed as the GET of its path (the caller sends no body).
  HttpReply dispatch(HttpExchange exchange) const;

  static HttpReply error(int status, const QString &detail);
  // Runs `answer`, turning what it throws into the refusal (or 500) it stands for.
  static HttpReply guarded(const QString &path, const std::function<HttpReply()> &answer);

private:
  struct Route {
    Handler handler;
    Access access = Access::SignedIn;
  };
  struct PrefixRoute {
    QByteArray method;
    QString prefix;
    PrefixHandler handler;
    Access access;
  };

  HttpReply route(HttpExchange &exchange) const;
  void admit(HttpExchange &exchange, Access access) const;

  const RequestAuthenticator &m_auth;
  QHash<QString, QHash<QByteArray, Route>> m_exact;
  std::vector<PrefixRoute> m_prefixes;
};
