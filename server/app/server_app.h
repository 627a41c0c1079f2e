#pragma once

#include "server_options.h"

#include <QObject>
#include <QTimer>
#include <memory>
#include <optional>

class QHttpServer;
class AddressRateLimit;
class ApiRouter;
class BackgroundWork;
class ClusterLink;
class DialogService;
class DialogStore;
class GuardedTcpServer;
class MessageService;
class MessageStore;
class PresenceService;
class RealtimeHub;
class RequestAuthenticator;
class ServerClock;
class ServerDatabase;
class SessionService;
class SessionStore;
class UserService;
class UserStore;
struct UpgradeRefusal;

// The whole server: storage, services, the HTTP routes and the realtime hub, wired together.
class ServerApp : public QObject {
  Q_OBJECT
public:
  static constexpr qint64 kMaxBodyBytes = 24 * 1024 * 1024;
  static constexpr int kReadMarkRetryMs = 2000;

  // Uses `clock` when given (tests), otherwise the system clock.
  explicit ServerApp(ServerClock *clock = nullptr, QObject *parent = nullptr);
  ~ServerApp() override;

  // Opens the database and starts listening; empty on success, otherwise a one-line reason.
  QString start(const ServerOptions &options);
  quint16 port() const;

  PresenceService &presence();
  RealtimeHub &hub();
  MessageService &messages();
  ServerDatabase &database();

private:
  void acceptWebSockets();
  // Who may open the socket of `userId` with this Authorization header; absent when allowed.
  std::optional<UpgradeRefusal> checkSocketAccess(std::optional<qint64> userId, const QByteArray &authorization);
  void relayTyping(qint64 senderId, qint64 receiverId, bool isTyping);
  void onUserConnected(qint64 userId);

  std::unique_ptr<ServerClock> m_ownClock;
  ServerClock *m_clock;
  std::unique_ptr<ServerDatabase> m_db;
  std::unique_ptr<UserStore> m_userStore;
  std::unique_ptr<SessionStore> m_sessionStore;
  std::unique_ptr<MessageStore> m_messageStore;
  std::unique_ptr<DialogStore> m_dialogStore;
  std::unique_ptr<RealtimeHub> m_hub;
  std::unique_ptr<PresenceService> m_presence;
  std::unique_ptr<ClusterLink> m_cluster; // with PostgreSQL only
  std::unique_ptr<UserService> m_users;
  std::unique_ptr<SessionService> m_sessions;
  std::unique_ptr<MessageService> m_messages;
  std::unique_ptr<DialogService> m_dialogs;
  std::unique_ptr<RequestAuthenticator> m_auth;
  std::unique_ptr<AddressRateLimit> m_accountCreations;
  std::unique_ptr<BackgroundWork> m_background;
  std::unique_ptr<ApiRouter> m_router;
  std::unique_ptr<QHttpServer> m_http;
  GuardedTcpServer *m_tcp = nullptr; // owned by m_http
  QTimer m_readMarkRetry;
};
