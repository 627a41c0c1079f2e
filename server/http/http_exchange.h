#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QString>
#include <QUrlQuery>
#include <functional>
#include <optional>
#include <utility>

// One HTTP request as the routes see it, and the answer they give.
struct HttpExchange {
  QByteArray method; // upper case: GET, POST, ...
  QString path;
  QUrlQuery query;
  QByteArray contentType;
  QByteArray body;
  QByteArray authorization; // the Authorization header as sent, empty when absent
  QHostAddress peer;

  // The user the account key belongs to, set by the router before a signed-in route runs.
  // Absent on public routes and, where the bare protocol is allowed, for requests without a key.
  std::optional<qint64> caller;

  // `userId` when the caller may act for that user: only as themselves (403 otherwise). Without a
  // caller (the bare protocol on a trusted network) every id is taken as given.
  qint64 actor(qint64 userId) const;
};

struct HttpReply {
  int status = 200;
  QByteArray body;
  QByteArray contentType = "application/json";
  QList<std::pair<QByteArray, QByteArray>> headers; // besides the type and length

  using Send = std::function<void(const HttpReply &)>;
  // Set when the answer comes later, after work off the event loop: called once with the
  // function that sends it (which does nothing if the client has gone).
  std::function<void(const Send &send)> later;

  static HttpReply json(const QByteArray &jsonText, int status = 200) {
    return {status, jsonText, "application/json", {}, {}};
  }
};
