/*
 * Binds the account, session, presence and privacy requests to the services. Apart from the
 * version request, a handler parses the body or query, calls the services and wraps the result as
 * JSON; errors are thrown and left to the router. Routes marked Public run without a signed-in
 * caller. The others take the router's default, SignedIn, and pass the requested user id through
 * x.actor before using it.
 */
#include "address_rate_limit.h"
#include "api_router.h"
#include "presence_service.h"
#include "request_fields.h"
#include "server_routes.h"
#include "session_service.h"
#include "user_service.h"
#include "wire_json.h"

#include <boost/json/value.hpp>

namespace json = boost::json;

QByteArray okJson() {
  return QByteArrayLiteral("{\"ok\":true}");
}

void addAccountRoutes(ApiRouter &router, const ServerServices &s) {
  // Each handler keeps its own copy of s. The services inside are reached by reference, so the
  // copies share them, and they must outlive the router.
  router.add("GET", "/version", [s](const HttpExchange &) {
    json::object o;
    o["minVersion"] = jsonString(s.minVersion);
    return HttpReply::json(jsonBytes(o));
  }, ApiRouter::Access::Public);

  // These carry the account key in their body, which is their proof.
  router.add("POST", "/auth/ensure", [s](const HttpExchange &x) {
    const JsonBody body = JsonBody::parse(x.body);
    const QString key = body.requiredString("accountKey");
    // The limiter runs as beforeCreating, so an address spends its allowance only on new accounts.
    // A 429 thrown from it stops ensure before anything is created.
    const UserRecord user = s.users.ensure(key, [&] { s.accountCreations.take(x.peer); });
    // The key in the reply comes from the request, in lower case, so the client gets the same text
    // however it spelled the hex digits.
    return HttpReply::json(jsonBytes(fullUserJson(user, key.toLower(), s.presence.viewFor(user, user.id))));
  }, ApiRouter::Access::Public);

  router.add("POST", "/auth/complete-profile", [s](const HttpExchange &x) {
    const JsonBody body = JsonBody::parse(x.body);
    const QString key = body.requiredString("accountKey");
    const UserRecord user = s.users.completeProfile(key, body.requiredString("firstName"),
                                                    body.optionalString("lastName"), body.optionalString("username"));
    return HttpReply::json(jsonBytes(fullUserJson(user, key.toLower(), s.presence.viewFor(user, user.id))));
  }, ApiRouter::Access::Public);

  router.add("POST", "/sessions/register", [s](const HttpExchange &x) {
    const JsonBody body = JsonBody::parse(x.body);
    // Absent device fields become empty strings, which registerSession accepts; the key and the
    // session id must be given.
    s.sessions.registerSession({body.requiredString("accountKey"), body.requiredString("sessionId"),
                                body.optionalString("deviceLabel").value_or(QString()),
                                body.optionalString("platform").value_or(QString()),
                                body.optionalString("appName").value_or(QString())});
    return HttpReply::json(okJson());
  }, ApiRouter::Access::Public);

  router.add("POST", "/presence/ping", [s](const HttpExchange &x) {
    const JsonBody body = JsonBody::parse(x.body);
    // The session id stays optional: without one only the user's presence is refreshed.
    s.sessions.ping(x.actor(body.requiredInt("userId")), body.optionalString("sessionId"));
    return HttpReply::json(okJson());
  });

  router.add("GET", "/sessions", [s](const HttpExchange &x) {
    const QueryFields query(x.query);
    const qint64 userId = x.actor(query.requiredInt("userId"));
    // Serves only to mark the caller's own entry. An id that matches no session still gets the
    // list, with no entry marked.
    const QString own = query.requiredString("sessionId");
    json::array list;
    for (const SessionRecord &session : s.sessions.list(userId))
      list.push_back(sessionJson(session, session.sessionId == own));
    json::object o;
    o["sessions"] = std::move(list);
    return HttpReply::json(jsonBytes(o));
  });

  router.add("POST", "/sessions/terminate", [s](const HttpExchange &x) {
    const JsonBody body = JsonBody::parse(x.body);
    // The first session id is the device that asks, the second the one to end. Both are strings,
    // so swapping them would still compile.
    s.sessions.terminate(x.actor(body.requiredInt("userId")), body.requiredString("sessionId"),
                         body.requiredString("targetSessionId"));
    return HttpReply::json(okJson());
  });

  router.add("POST", "/sessions/terminate-others", [s](const HttpExchange &x) {
    const JsonBody body = JsonBody::parse(x.body);
    // The session id given here is the one that is kept.
    s.sessions.terminateOthers(x.actor(body.requiredInt("userId")), body.requiredString("sessionId"));
    return HttpReply::json(okJson());
  });

  router.add("GET", "/users/privacy", [s](const HttpExchange &x) {
    json::object o;
    o["showOnlineStatus"] = s.users.showOnlineStatus(x.actor(QueryFields(x.query).requiredInt("userId")));
    return HttpReply::json(jsonBytes(o));
  });

  router.add("POST", "/users/privacy", [s](const HttpExchange &x) {
    const JsonBody body = JsonBody::parse(x.body);
    json::object o;
    // The service answers with the value it was given, so the reply shows the setting now in
    // force.
    o["showOnlineStatus"] =
        s.users.setShowOnlineStatus(x.actor(body.requiredInt("userId")), body.requiredBool("showOnlineStatus"));
    return HttpReply::json(jsonBytes(o));
  });
}
