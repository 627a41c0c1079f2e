#include "server_app.h"

#include "address_rate_limit.h"
#include "api_error.h"
#include "api_router.h"
#include "background_work.h"
#include "cluster_link.h"
#include "connection_guard.h"
#include "dialog_service.h"
#include "dialog_store.h"
#include "message_service.h"
#include "message_store.h"
#include "presence_service.h"
#include "realtime_events.h"
#include "realtime_hub.h"
#include "request_auth.h"
#include "request_fields.h"
#include "server_clock.h"
#include "server_database.h"
#include "server_routes.h"
#include "session_service.h"
#include "session_store.h"
#include "user_service.h"
#include "user_store.h"

#include <QFile>
#include <QHttpServer>
#include <QPointer>
#include <QSslCertificate>
#include <QSslKey>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <QWebSocket>

namespace {
QByteArray methodName(QHttpServerRequest::Method method) {
  switch (method) {
  case QHttpServerRequest::Method::Get:
    return "GET";
  case QHttpServerRequest::Method::Post:
    return "POST";
  case QHttpServerRequest::Method::Put:
    return "PUT";
  case QHttpServerRequest::Method::Delete:
    return "DELETE";
  case QHttpServerRequest::Method::Head:
    return "HEAD";
  case QHttpServerRequest::Method::Options:
    return "OPTIONS";
  case QHttpServerRequest::Method::Patch:
    return "PATCH";
  default:
    return "OTHER";
  }
}

// A HEAD answer has the GET answer's headers, Content-Length included, and no body.
void writeReply(QHttpServerResponder &responder, const HttpReply &reply, bool headOnly) {
  responder.writeStatusLine(static_cast<QHttpServerResponder::StatusCode>(reply.status));
  responder.writeHeader("Content-Type", reply.contentType);
  for (const auto &[name, value] : reply.headers)
    responder.writeHeader(name, value);
  responder.writeHeader("Content-Length", QByteArray::number(reply.body.size()));
  responder.writeBody(headOnly ? QByteArray() : reply.body);
}

// The certificate chain and key for TLS; empty with the reason in `error` when unusable.
std::optional<QSslConfiguration> tlsConfiguration(const ServerOptions &options, QString &error) {
  QFile keyFile(options.tlsKeyFile);
  const QList<QSslCertificate> chain = QSslCertificate::fromPath(options.tlsCertFile, QSsl::Pem);
  if (chain.isEmpty()) {
    error = QStringLiteral("no PEM certificate in %1").arg(options.tlsCertFile);
    return std::nullopt;
  }
  if (!keyFile.open(QIODevice::ReadOnly)) {
    error = QStringLiteral("cannot read %1").arg(options.tlsKeyFile);
    return std::nullopt;
  }
  const QByteArray pem = keyFile.readAll();
  QSslKey key(pem, QSsl::Ec);
  if (key.isNull())
    key = QSslKey(pem, QSsl::Rsa);
  if (key.isNull()) {
    error = QStringLiteral("no PEM private key (EC or RSA) in %1").arg(options.tlsKeyFile);
    return std::nullopt;
  }
  QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
  configuration.setLocalCertificateChain(chain);
  configuration.setPrivateKey(key);
  configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
  return configuration;
}

// Runs a realtime handler; a failure of one event must not take the server down.
template <typename F> void guarded(const char *what, F &&f) {
  try {
    f();
  } catch (const std::exception &) {
    qWarning("zentrel-server: %s failed", what);
  }
}
} // namespace

ServerApp::ServerApp(ServerClock *clock, QObject *parent) : QObject(parent) {
  if (!clock) {
    m_ownClock = std::make_unique<ServerClock>();
    clock = m_ownClock.get();
  }
  m_clock = clock;
}

ServerApp::~ServerApp() {
  if (m_hub)
    m_hub->closeAll();
  m_http.reset();
}

PresenceService &ServerApp::presence() {
  return *m_presence;
}
RealtimeHub &ServerApp::hub() {
  return *m_hub;
}
MessageService &ServerApp::messages() {
  return *m_messages;
}
ServerDatabase &ServerApp::database() {
  return *m_db;
}

quint16 ServerApp::port() const {
  return m_tcp ? m_tcp->serverPort() : 0;
}

QString ServerApp::start(const ServerOptions &options) {
  std::optional<QSslConfiguration> tls;
  if (!options.tlsCertFile.isEmpty()) {
    QString why;
    tls = tlsConfiguration(options, why);
    if (!tls)
      return QStringLiteral("cannot use the TLS files: %1").arg(why);
  }

  m_db = std::make_unique<ServerDatabase>();
  const QString dbError = m_db->open(options.databasePath);
  if (!dbError.isEmpty())
    return QStringLiteral("cannot open the database: %1").arg(dbError);

  m_userStore = std::make_unique<UserStore>(*m_db);
  m_sessionStore = std::make_unique<SessionStore>(*m_db);
  m_messageStore = std::make_unique<MessageStore>(*m_db);
  m_dialogStore = std::make_unique<DialogStore>(*m_db);
  m_hub = std::make_unique<RealtimeHub>(options.socketQueueBytes, options.socketsPerUser);
  m_presence = std::make_unique<PresenceService>(*m_clock, *m_hub, *m_userStore);
  if (m_db->engine() == SqlEngine::Postgres) {
    // Other instances may share the database: events reach their sockets, and presence counts
    // their sockets too.
    m_cluster = std::make_unique<ClusterLink>(*m_db, *m_hub, options.instanceExpiryMs);
    const QString joined = m_cluster->start(options.databasePath);
    if (!joined.isEmpty())
      return QStringLiteral("cannot open the database: %1").arg(joined);
    m_hub->setPeers(m_cluster.get());
    connect(m_cluster.get(), &ClusterLink::usersLeftWithInstance, this, [this](const QList<qint64> &userIds) {
      for (qint64 userId : userIds)
        guarded("presence", [&] { m_presence->leftWithInstance(userId); });
    });
    connect(m_cluster.get(), &ClusterLink::rejoined, this, [this](const QList<qint64> &userIds) {
      for (qint64 userId : userIds)
        guarded("presence", [&] { m_presence->backWithInstance(userId); });
    });
  }
  m_users =
      std::make_unique<UserService>(*m_clock, *m_userStore, *m_presence, options.mediaDir + QStringLiteral("/avatars"));
  m_sessions = std::make_unique<SessionService>(*m_clock, *m_userStore, *m_sessionStore, *m_presence);
  m_messages = std::make_unique<MessageService>(*m_clock, *m_db, *m_userStore, *m_messageStore, *m_dialogStore, *m_hub);
  m_dialogs = std::make_unique<DialogService>(*m_db, *m_userStore, *m_messageStore, *m_dialogStore, *m_hub);
  UserService *users = m_users.get();
  m_auth = std::make_unique<RequestAuthenticator>(
      [users](const QByteArray &key) { return users->authenticate(key); }, options.allowUnauthenticated);
  m_accountCreations = std::make_unique<AddressRateLimit>(*m_clock, options.accountsPerMinute);
  // Half the cores (two at most: each decode may hold 64 MB), so decoding never takes the core
  // the event loop runs on.
  m_background = std::make_unique<BackgroundWork>(std::clamp(QThread::idealThreadCount() / 2, 1, 2));

  m_router = std::make_unique<ApiRouter>(*m_auth);
  const ServerServices services{*m_users,    *m_sessions,          *m_presence,  *m_messages,
                                *m_dialogs,  *m_accountCreations,  *m_background, options.minVersion};
  addAccountRoutes(*m_router, services);
  addUserRoutes(*m_router, services);
  addMessageRoutes(*m_router, services);
  addDialogRoutes(*m_router, services);
  // What a proxy or load balancer in front of several instances checks.
  ServerDatabase *db = m_db.get();
  m_router->add("GET", "/health", [db](const HttpExchange &) {
    return db->answers() ? HttpReply::json(okJson())
                         : ApiRouter::error(503, QStringLiteral("The database does not answer"));
  }, ApiRouter::Access::Public);

  connect(m_hub.get(), &RealtimeHub::userConnected, this, &ServerApp::onUserConnected);
  connect(m_hub.get(), &RealtimeHub::userDisconnected, this,
          [this](qint64 userId) { guarded("presence", [&] { m_presence->socketClosed(userId); }); });
  connect(m_hub.get(), &RealtimeHub::pingReceived, this,
          [this](qint64 userId) { guarded("presence", [&] { m_presence->ping(userId); }); });
  connect(m_hub.get(), &RealtimeHub::typingReceived, this, &ServerApp::relayTyping);

  m_readMarkRetry.setInterval(kReadMarkRetryMs);
  connect(&m_readMarkRetry, &QTimer::timeout, this, [this] {
    if (m_messages->hasPendingReadMarks())
      guarded("read marks", [&] { m_messages->retryPendingReadMarks(); });
  });
  m_readMarkRetry.start();

  m_http = std::make_unique<QHttpServer>();
  ApiRouter *router = m_router.get();
  m_http->setMissingHandler([router](const QHttpServerRequest &request, QHttpServerResponder &&responder) {
    HttpExchange exchange;
    exchange.method = methodName(request.method());
    exchange.path = request.url().path();
    exchange.query = request.query();
    exchange.contentType = request.value("Content-Type");
    exchange.body = request.body();
    exchange.authorization = request.value("Authorization");
    exchange.peer = request.remoteAddress();
    const bool headOnly = exchange.method == "HEAD";
    HttpReply reply = router->dispatch(exchange);
    if (!reply.later) {
      writeReply(responder, reply, headOnly);
      return;
    }
    auto held = std::make_shared<QHttpServerResponder>(std::move(responder));
    const QPointer<QTcpSocket> socket = held->socket();
    reply.later([held, socket, headOnly](const HttpReply &answer) {
      if (socket && socket->state() == QAbstractSocket::ConnectedState)
        writeReply(*held, answer, headOnly);
    });
  });
  // An upgrade is taken over by the WebSocket server only when a route handles it and writes
  // nothing (the guard has checked its key already); any other request to this path gets a JSON
  // refusal.
  m_http->route("/ws/<arg>", [](const QString &, const QHttpServerRequest &request, QHttpServerResponder &&responder) {
    if (request.value("Upgrade").toLower() != "websocket")
      writeReply(responder, ApiRouter::error(400, QStringLiteral("WebSocket upgrade expected")), false);
  });
  connect(m_http.get(), &QHttpServer::newWebSocketConnection, this, &ServerApp::acceptWebSockets);

  auto *tcp = new GuardedTcpServer({kMaxBodyBytes, options.headerTimeoutMs, options.idleTimeoutMs});
  tcp->setHttpServer(m_http.get());
  tcp->setUpgradeCheck([this](const HttpFraming::Head &head) {
    return checkSocketAccess(webSocketUserId(QString::fromLatin1(head.target)), head.authorization);
  });
  if (tls)
    tcp->setTls(*tls);
  if (!tcp->listen(options.host, options.port)) {
    const QString reason = tcp->errorString();
    delete tcp;
    return QStringLiteral("cannot listen on %1:%2: %3").arg(options.host.toString()).arg(options.port).arg(reason);
  }
  m_http->bind(tcp);
  m_tcp = tcp;
  return {};
}

std::optional<UpgradeRefusal> ServerApp::checkSocketAccess(std::optional<qint64> userId,
                                                           const QByteArray &authorization) {
  if (!userId)
    return UpgradeRefusal{404, QStringLiteral("Not found")};
  try {
    const auto caller = m_auth->authenticate(authorization);
    if (caller && *caller != *userId)
      return UpgradeRefusal{403, QStringLiteral("This account key cannot open the socket of user %1").arg(*userId)};
    if (!m_userStore->exists(*userId))
      return UpgradeRefusal{404, QStringLiteral("Unknown user")};
  } catch (const ApiError &e) {
    return UpgradeRefusal{e.status(), e.detail()};
  } catch (const std::exception &) {
    return UpgradeRefusal{503, QStringLiteral("Storage failure")};
  }
  return std::nullopt;
}

void ServerApp::acceptWebSockets() {
  while (m_http->hasPendingWebSocketConnections()) {
    std::unique_ptr<QWebSocket> socket = m_http->nextPendingWebSocketConnection();
    if (!socket)
      continue;
    // The guard checked the handshake already; this reads the same path and header again from
    // the WebSocket server's own parse, so both must agree before the socket counts.
    const auto userId = webSocketUserId(socket->requestUrl().path(QUrl::FullyEncoded));
    if (checkSocketAccess(userId, socket->request().rawHeader("Authorization"))) {
      // Closed on the next turn, once the handshake has fully finished.
      QWebSocket *refused = socket.release();
      refused->setParent(this);
      QTimer::singleShot(0, refused, [refused] {
        refused->close(QWebSocketProtocol::CloseCodePolicyViolated, QStringLiteral("Not allowed"));
        refused->deleteLater();
      });
      continue;
    }
    m_hub->addSocket(*userId, socket.release());
  }
}

void ServerApp::onUserConnected(qint64 userId) {
  guarded("delivery", [&] {
    m_presence->socketOpened(userId);
    m_messages->deliverPending(userId);
  });
}

void ServerApp::relayTyping(qint64 senderId, qint64 receiverId, bool isTyping) {
  if (senderId == receiverId || !m_hub->isConnected(receiverId))
    return;
  boost::json::object payload;
  payload["senderUserId"] = senderId;
  payload["receiverUserId"] = receiverId;
  payload["isTyping"] = isTyping;
  m_hub->send(receiverId, eventFrame("typing_updated", payload));
}
