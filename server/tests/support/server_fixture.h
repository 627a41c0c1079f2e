#pragma once

#include "server_app.h"
#include "server_clock.h"
#include "test_database.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QNetworkAccessManager>
#include <QObject>
#include <QTemporaryDir>
#include <QWebSocket>
#include <boost/json/value.hpp>
#include <functional>
#include <memory>

// A clock the test moves by hand.
class ManualServerClock : public ServerClock {
public:
  QDateTime now() const override { return m_now; }
  void advance(qint64 ms) { m_now = m_now.addMSecs(ms); }

private:
  QDateTime m_now = QDateTime::currentDateTimeUtc();
};

struct HttpAnswer {
  int status = 0; // 0: no answer (connection failed)
  QByteArray body;
  QByteArray contentType;
  boost::json::value json; // null when the body is not JSON

  const boost::json::object &object() const;
  QString detail() const;
};

// A running in-process server on 127.0.0.1 with a fresh database, plus a blocking HTTP helper.
// By default it speaks the bare protocol (requests without a key name users by id), for tests of
// what the server does; `requireKeys` gives the server's default, authenticated mode, where a
// request signs with the `as` user's key.
class ServerFixture {
public:
  explicit ServerFixture(bool requireKeys = false, const std::function<void(ServerOptions &)> &adjust = {});
  ~ServerFixture();

  ServerApp &app() { return *m_app; }
  ManualServerClock &clock() { return m_clock; }
  quint16 port() const { return m_app->port(); }
  QString mediaDir() const { return m_dir.path() + QStringLiteral("/media"); }
  // The SQLite file or the postgresql:// address the server runs on.
  const TestDatabase &database() const { return m_database; }

  // `as`: the id of a user made by createUser whose key signs the request; 0 sends no key.
  HttpAnswer get(const QString &pathAndQuery, qint64 as = 0);
  HttpAnswer post(const QString &pathAndQuery, const QByteArray &body,
                  const QByteArray &contentType = "application/json", qint64 as = 0);
  HttpAnswer postJson(const QString &pathAndQuery, const boost::json::value &body, qint64 as = 0);
  // Any request, with the Authorization header exactly as given (none when null).
  HttpAnswer request(const QByteArray &method, const QString &pathAndQuery, const QByteArray &body,
                     const QByteArray &authorization);

  // A user with a completed profile; returns its id.
  qint64 createUser(const QString &firstName, const QString &username = QString());
  // The account key createUser made for that user.
  QByteArray keyOf(qint64 userId) const { return m_keys.value(userId); }
  QByteArray bearer(qint64 userId) const { return userId ? "Bearer " + keyOf(userId) : QByteArray(); }
  qint64 sendText(qint64 from, qint64 to, const QString &text);

private:
  QTemporaryDir m_dir;
  TestDatabase m_database{m_dir.path()};
  ManualServerClock m_clock;
  std::unique_ptr<ServerApp> m_app;
  QNetworkAccessManager m_network;
  int m_keySeed = 0;
  QHash<qint64, QByteArray> m_keys;
};

// One user's WebSocket, recording every event frame it receives.
class EventSocket : public QObject {
  Q_OBJECT
public:
  // `authorization`: the handshake's Authorization header, none when empty.
  EventSocket(quint16 port, qint64 userId, const QByteArray &authorization = {});
  bool waitConnected();
  // Waits for (and consumes) the first recorded event of this type that matches.
  std::optional<boost::json::object>
  waitFor(const char *type, const std::function<bool(const boost::json::object &)> &match = {}, int timeoutMs = 5000);
  // True when no such event arrives within a short while.
  bool staysWithout(const char *type, int waitMs = 300,
                    const std::function<bool(const boost::json::object &)> &match = {});
  QList<boost::json::object> &events() { return m_events; }
  QWebSocket &socket() { return m_socket; }
  void sendText(const QString &text) { m_socket.sendTextMessage(text); }

private:
  QWebSocket m_socket;
  QList<boost::json::object> m_events;
};

boost::json::value parseJson(const QByteArray &text);
QString jsonText(const boost::json::value &v); // a JSON string value as QString
