#include "api_router.h"

#include "api_error.h"
#include "server_database.h"
#include "wire_json.h"

#include <QDebug>
#include <boost/json/value.hpp>

void ApiRouter::add(const char *method, const char *path, Handler handler) {
  m_exact[QString::fromLatin1(path)].insert(QByteArray(method), std::move(handler));
}

void ApiRouter::addPrefix(const char *method, const char *prefix, PrefixHandler handler) {
  m_prefixes.push_back({QByteArray(method), QString::fromLatin1(prefix), std::move(handler)});
}

HttpReply ApiRouter::error(int status, const QString &detail) {
  boost::json::object o;
  o["detail"] = jsonString(detail);
  return HttpReply::json(jsonBytes(o), status);
}

HttpReply ApiRouter::dispatch(const HttpExchange &exchange) const {
  try {
    return route(exchange);
  } catch (const ApiError &e) {
    return error(e.status(), e.detail());
  } catch (const StoreError &e) {
    // The reason may quote stored data, so only its kind is logged.
    qWarning("zentrel-server: storage failure on %s", qPrintable(exchange.path));
    return error(500, QStringLiteral("Storage failure"));
  } catch (const std::exception &) {
    qWarning("zentrel-server: internal failure on %s", qPrintable(exchange.path));
    return error(500, QStringLiteral("Internal server error"));
  }
}

HttpReply ApiRouter::route(const HttpExchange &exchange) const {
  const auto exact = m_exact.constFind(exchange.path);
  if (exact != m_exact.constEnd()) {
    const auto handler = exact->constFind(exchange.method);
    if (handler == exact->constEnd())
      return error(405, QStringLiteral("Method not allowed"));
    return (*handler)(exchange);
  }
  bool pathKnown = false;
  for (const PrefixRoute &r : m_prefixes) {
    if (!exchange.path.startsWith(r.prefix) || exchange.path.size() == r.prefix.size())
      continue;
    pathKnown = true;
    if (r.method == exchange.method)
      return r.handler(exchange, exchange.path.mid(r.prefix.size()));
  }
  if (pathKnown)
    return error(405, QStringLiteral("Method not allowed"));
  return error(404, QStringLiteral("Not found"));
}
