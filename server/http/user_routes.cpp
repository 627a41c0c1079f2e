/*
 * Registers the routes that look up users, change profiles and store or serve avatars. Handlers
 * read their input, call the user service and serialize its result; bad input leaves them as a
 * thrown ApiError. The routes that change an account pass the requested user id through x.actor()
 * before they touch the service. Handlers copy the services struct, but its members are mostly
 * references, so the services must outlive the router's handlers.
 */
#include "api_error.h"
#include "api_router.h"
#include "background_work.h"
#include "multipart_form.h"
#include "presence_service.h"
#include "request_fields.h"
#include "server_routes.h"
#include "user_service.h"
#include "wire_json.h"

#include <QFile>
#include <boost/json/value.hpp>

namespace json = boost::json;

void addUserRoutes(ApiRouter &router, const ServerServices &s) {
  router.addPrefix("GET", "/users/by-id/", [s](const HttpExchange &, const QString &rest) {
    // Text that is not a canonical id, such as "07" or "7/x", names no user, so it gets a
    // not-found answer instead of a type error.
    const auto id = parseDecimalId(rest);
    if (!id)
      throw ApiError::notFound(QStringLiteral("User not found"));
    const UserRecord user = s.users.require(*id);
    return HttpReply::json(jsonBytes(userSummaryJson(user, s.presence.publicView(user))));
  });

  router.add("GET", "/users/search", [s](const HttpExchange &x) {
    json::array users;
    for (const UserRecord &user : s.users.search(QueryFields(x.query).requiredString("q")))
      users.push_back(userSummaryJson(user, s.presence.publicView(user)));
    json::object o;
    o["users"] = std::move(users);
    return HttpReply::json(jsonBytes(o));
  });

  router.add("GET", "/users/check-username", [s](const HttpExchange &x) {
    const QueryFields query(x.query);
    const UsernameCheck check =
        s.users.checkUsername(query.requiredString("username"), query.optionalInt("excludeUserId"));
    json::object o;
    o["valid"] = check.valid;
    o["available"] = check.available;
    return HttpReply::json(jsonBytes(o));
  });

  router.add("POST", "/users/update-profile", [s](const HttpExchange &x) {
    const JsonBody body = JsonBody::parse(x.body);
    // The actor check and the field checks all finish before updateProfile is entered, so a bad
    // field or a foreign user id changes nothing.
    const UserRecord user = s.users.updateProfile(x.actor(body.requiredInt("userId")), body.requiredString("firstName"),
                                                  body.optionalString("lastName"), body.optionalString("username"));
    // The caller named only a user id, so the account key is not echoed.
    return HttpReply::json(jsonBytes(fullUserJson(user, QString(), s.presence.viewFor(user, user.id))));
  });

  router.add("POST", "/users/upload-avatar", [s](const HttpExchange &x) {
    const qint64 userId = x.actor(QueryFields(x.query).requiredInt("userId"));
    const auto parts = parseMultipartForm(x.contentType, x.body);
    if (!parts)
      throw ApiError(400, QStringLiteral("Expected a multipart/form-data body"));
    const MultipartPart *file = nullptr;
    // The loop goes on after the first match so that a second "file" part is refused instead of
    // ignored; parts with other names are skipped.
    for (const MultipartPart &part : *parts) {
      if (part.name != "file")
        continue;
      if (file)
        throw ApiError::badInput(QStringLiteral("Send exactly one file part named file"));
      file = &part;
    }
    if (!file)
      throw ApiError::badInput(QStringLiteral("file is required"));
    s.users.require(userId);
    // file points into parts, which ends with this handler, so the later work needs its own
    // QByteArray.
    const QByteArray bytes = file->data;
    const QByteArray format = UserService::avatarFormat(bytes);
    // Decoding takes long enough to hold up every other request, so it runs off the event loop.
    HttpReply reply;
    // The decode result reaches decoded, which stores the avatar and sends the reply. Everything
    // is captured by value because the handler has returned by then.
    reply.later = [s, userId, bytes, format](const HttpReply::Send &send) {
      const auto decoded = [s, userId, bytes, format, send](bool decodes) {
        // The handler's own call is over, so errors thrown here are raised inside guarded(), whose
        // result is what gets sent.
        send(ApiRouter::guarded(QStringLiteral("/users/upload-avatar"), [&] {
          if (!decodes)
            throw ApiError::badInput(QStringLiteral("The avatar image cannot be decoded"));
          json::object o;
          o["avatarUrl"] = jsonString(s.users.storeAvatar(userId, bytes, format));
          return HttpReply::json(jsonBytes(o));
        }));
      };
      // If the job is not accepted, the reply comes from here instead of from decoded.
      if (!s.background.run([bytes] { return UserService::avatarDecodes(bytes); }, decoded))
        send(ApiRouter::error(503, QStringLiteral("Too many uploads at once; try again")));
    };
    return reply;
  });

  router.add("POST", "/users/delete-avatar", [s](const HttpExchange &x) {
    s.users.deleteAvatar(x.actor(QueryFields(x.query).requiredInt("userId")));
    return HttpReply::json(okJson());
  });

  // Avatars are loaded like any web image, without the key; their names are unguessable.
  router.addPrefix("GET", "/media/avatars/", [s](const HttpExchange &, const QString &name) {
    const QString path = s.users.avatarPath(name);
    QFile file(path);
    // A name without a path and a file that cannot be opened give the same answer, so the client
    // cannot tell them apart.
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
      throw ApiError::notFound(QStringLiteral("Not found"));
    HttpReply reply;
    reply.body = file.readAll();
    reply.contentType = name.endsWith(QLatin1String(".png")) ? "image/png" : "image/jpeg";
    // Stops browsers from guessing another type, such as HTML, from uploaded bytes; the type sent
    // follows the name's ending alone.
    reply.headers.append(std::pair<QByteArray, QByteArray>("X-Content-Type-Options", "nosniff"));
    return reply;
  }, ApiRouter::Access::Public);
}
