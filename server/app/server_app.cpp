#include "server_app.h"

#include "api_router.h"
#include "body_limit_guard.h"
#include "dialog_service.h"
#include "dialog_store.h"
#include "message_service.h"
#include "message_store.h"
#include "presence_service.h"
#include "realtime_events.h"
#include "realtime_hub.h"
#include "request_fields.h"
#include "server_clock.h"
#include "server_database.h"
#include "server_routes.h"
#include "session_service.h"
#include "session_store.h"
#include "user_service.h"
#include "user_store.h"

#include <QHttpServer>
#include <QRegularExpression>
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

void writeReply(QHttpServerResponder &responder, const HttpReply &reply) {
  responder.write(reply.body, {{"Content-Type", reply.contentType}},
                  static_cast<QHttpServerResponder::StatusCode>(reply.status));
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

quint16 ServerApp::port() const {
  return m_tcp ? m_tcp->serverPort() : 0;
}

QString ServerApp::start(const ServerOptions &options) {
  m_db = std::make_unique<ServerDatabase>();
  const QString dbError = m_db->open(options.databasePath);
  if (!dbError.isEmpty())
    return QStringLiteral("cannot open the database: %1").arg(dbError);

  m_userStore = std::make_unique<UserStore>(*m_db);
  m_sessionStore = std::make_unique<SessionStore>(*m_db);
  m_messageStore = std::make_unique<MessageStore>(*m_db);
  m_dialogStore = std::make_unique<DialogStore>(*m_db);
  m_hub = std::make_unique<RealtimeHub>();
  m_presence = std::make_unique<PresenceService>(*m_clock, *m_hub, *m_userStore);
  m_users =
      std::make_unique<UserService>(*m_clock, *m_userStore, *m_presence, options.mediaDir + QStringLiteral("/avatars"));
  m_sessions = std::make_unique<SessionService>(*m_clock, *m_userStore, *m_sessionStore, *m_presence);
  m_messages = std::make_unique<MessageService>(*m_clock, *m_db, *m_userStore, *m_messageStore, *m_dialogStore, *m_hub);
  m_dialogs = std::make_unique<DialogService>(*m_db, *m_userStore, *m_messageStore, *m_dialogStore, *m_hub);

  m_router = std::make_unique<ApiRouter>();
  const ServerServices services{*m_users, *m_sessions, *m_presence, *m_messages, *m_dialogs, options.minVersion};
  addAccountRoutes(*m_router, services);
  addUserRoutes(*m_router, services);
  addMessageRoutes(*m_router, services);
  addDialogRoutes(*m_router, services);

  connect(m_hub.get(), &RealtimeHub::userConnected, this, &ServerApp::onUserConnected);
  connect(m_hub.get(), &RealtimeHub::userDisconnected, this,
          [this](qint64 userId) { guarded("presence", [&] { m_presence->socketClosed(userId); }); });
  connect(m_hub.get(), &RealtimeHub::pingReceived, this,
          [this](qint64 userId) { guarded("presence", [&] { m_presence->ping(userId); }); });
  connect(m_hub.get(), &RealtimeHub::typingReceived, this, &ServerApp::relayTyping);

  m_http = std::make_unique<QHttpServer>();
  ApiRouter *router = m_router.get();
  m_http->setMissingHandler([router](const QHttpServerRequest &request, QHttpServerResponder &&responder) {
    HttpExchange exchange;
    exchange.method = methodName(request.method());
    exchange.path = request.url().path();
    exchange.query = request.query();
    exchange.contentType = request.value("Content-Type");
    exchange.body = request.body();
    writeReply(responder, router->dispatch(exchange));
  });
  // An upgrade is taken over by the WebSocket server only when a route handles it and writes
  // nothing; any other request to this path gets a JSON refusal.
  m_http->route("/ws/<arg>", [](const QString &, const QHttpServerRequest &request, QHttpServerResponder &&responder) {
    if (request.value("Upgrade").toLower() != "websocket")
      writeReply(responder, ApiRouter::error(400, QStringLiteral("WebSocket upgrade expected")));
  });
  connect(m_http.get(), &QHttpServer::newWebSocketConnection, this, &ServerApp::acceptWebSockets);

  auto *tcp = new GuardedTcpServer(kMaxBodyBytes);
  tcp->setHttpServer(m_http.get());
  if (!tcp->listen(options.host, options.port)) {
    const QString reason = tcp->errorString();
    delete tcp;
    return QStringLiteral("cannot listen on %1:%2: %3").arg(options.host.toString()).arg(options.port).arg(reason);
  }
  m_http->bind(tcp);
  m_tcp = tcp;
  return {};
}

void ServerApp::acceptWebSockets() {
  static const QRegularExpression wsPath(QStringLiteral("\\A/ws/([0-9]{1,18})\\z"));
  while (m_http->hasPendingWebSocketConnections()) {
    std::unique_ptr<QWebSocket> socket = m_http->nextPendingWebSocketConnection();
    if (!socket)
      continue;
    const auto match = wsPath.match(socket->requestUrl().path());
    bool known = false;
    qint64 userId = 0;
    if (match.hasMatch()) {
      userId = match.captured(1).toLongLong();
      guarded("websocket accept", [&] { known = m_userStore->exists(userId); });
    }
    if (!known) {
      // Closed on the next turn, once the handshake has fully finished.
      QWebSocket *refused = socket.release();
      refused->setParent(this);
      QTimer::singleShot(0, refused, [refused] {
        refused->close(QWebSocketProtocol::CloseCodePolicyViolated, QStringLiteral("Unknown user"));
        refused->deleteLater();
      });
      continue;
    }
    m_hub->addSocket(userId, socket.release());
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
