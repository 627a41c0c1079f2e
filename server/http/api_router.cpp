/*
 * Finds the handler for a request and turns the errors thrown on the way into JSON replies.
 * dispatch runs route inside guarded, so handlers can simply throw. route tries exact paths first,
 * then prefixes in the order they were added, and calls admit before the handler.
 */
#include "api_router.h"

#include "api_error.h"
#include "request_auth.h"
#include "request_fields.h"
#include "server_database.h"
#include "wire_json.h"

#include <QDebug>
#include <boost/json/value.hpp>

void ApiRouter::add(const char *method, const char *path, Handler handler, Access access) {
  // Adding the same method and path again replaces the earlier handler.
  m_exact[QString::fromLatin1(path)].insert(QByteArray(method), {std::move(handler), access});
}

void ApiRouter::addPrefix(const char *method, const char *prefix, PrefixHandler handler, Access access) {
  m_prefixes.push_back({QByteArray(method), QString::fromLatin1(prefix), std::move(handler), access});
}

HttpReply ApiRouter::error(int status, const QString &detail) {
  boost::json::object o;
  o["detail"] = jsonString(detail);
  HttpReply reply = HttpReply::json(jsonBytes(o), status);
  if (status == 401)
    reply.headers.append(std::pair<QByteArray, QByteArray>("WWW-Authenticate", "Bearer"));
  return reply;
}

HttpReply ApiRouter::dispatch(HttpExchange exchange) const {
  // The exchange is a copy, so the caller's own method stays HEAD.
  if (exchange.method == "HEAD")
    exchange.method = "GET";
  return guarded(exchange.path, [&] { return route(exchange); });
}

HttpReply ApiRouter::guarded(const QString &path, const std::function<HttpReply()> &answer) {
  try {
    return answer();
  } catch (const ApiError &e) {
    return error(e.status(), e.detail());
  } catch (const StoreError &e) {
    // The reason may quote stored data, so only its kind is logged.
    qWarning("zentrel-server: storage failure on %s", qPrintable(path));
    return error(500, QStringLiteral("Storage failure"));
  } catch (const std::exception &) {
    // The exception's text goes into neither the log nor the reply.
    qWarning("zentrel-server: internal failure on %s", qPrintable(path));
    return error(500, QStringLiteral("Internal server error"));
  }
}

void ApiRouter::admit(HttpExchange &exchange, Access access) const {
  // The key is checked before the query, so a refused key is reported ahead of a repeated
  // parameter.
  if (access == Access::SignedIn)
    exchange.caller = m_auth.authenticate(exchange.authorization);
  // Checks and handlers must read the same value, so a parameter may be given only once.
  if (const auto repeated = repeatedQueryKey(exchange.query))
    throw ApiError(400, QStringLiteral("The query names %1 more than once").arg(*repeated));
}

HttpReply ApiRouter::route(HttpExchange &exchange) const {
  const auto exact = m_exact.constFind(exchange.path);
  if (exact != m_exact.constEnd()) {
    // A known exact path with another method ends here in a 405: the prefixes are not tried and
    // the account key is not looked at.
    const auto found = exact->constFind(exchange.method);
    if (found == exact->constEnd())
      return error(405, QStringLiteral("Method not allowed"));
    admit(exchange, found->access);
    return found->handler(exchange);
  }
  bool pathKnown = false;
  for (const PrefixRoute &r : m_prefixes) {
    // A prefix needs something after it: with the prefix /files/, the path /files/ is skipped,
    // while /files/a gives the handler "a".
    if (!exchange.path.startsWith(r.prefix) || exchange.path.size() == r.prefix.size())
      continue;
    // Only remembered for now, because a later entry may have a matching prefix and the right
    // method.
    pathKnown = true;
    if (r.method == exchange.method) {
      admit(exchange, r.access);
      return r.handler(exchange, exchange.path.mid(r.prefix.size()));
    }
  }
  if (pathKnown)
    return error(405, QStringLiteral("Method not allowed"));
  return error(404, QStringLiteral("Not found"));
}
