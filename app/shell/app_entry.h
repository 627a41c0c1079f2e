#pragma once

#include "app_context.h"
#include "plugin_registration.h"

#include <QList>
#include <QObject>

#include <memory>

class AccountCredentials;
class AppRouter;
class ChatDrafts;
class ChatRealtimeService;
class DevicePreferences;
class MessageOutbox;
class QNetworkAccessManager;
class QQuickView;
class SecretClipboard;
class SystemClock;
class ZentrelApp;

// The application module's entry and composition root: runs the plug-in registration hook,
// fixes the server endpoint, builds the real context and shows the root in the host's view.
class AppEntry : public QObject {
  Q_OBJECT
public:
  static constexpr const char *kMainView = "qrc:/qt/qml/Zentrel/App/Main.qml";

  explicit AppEntry(QList<QByteArray> utf8Arguments, QObject *parent = nullptr);
  ~AppEntry() override;

  // The plug-in registration hook; the host calls it before `main`.
  void registerPlugins(const QList<PluginRegistration> &registrations);
  // Resolves the endpoint, opens the start location and loads the root into the view.
  // Yields false, with the reason in `error()`, when the root cannot be created.
  bool main(QQuickView &view);

  QString error() const { return m_error; }
  const AppContext &context() const { return m_context; }

private:
  QList<QByteArray> m_arguments;
  PlatformServices m_platform;
  std::unique_ptr<SystemClock> m_clock;
  std::unique_ptr<QNetworkAccessManager> m_network;
  std::unique_ptr<AccountCredentials> m_credentials;
  // Outlives the router's screens, which may still stop it while they go away.
  std::unique_ptr<ChatRealtimeService> m_realtime;
  std::unique_ptr<MessageOutbox> m_outbox;
  std::unique_ptr<SecretClipboard> m_secretClipboard;
  // Outlive the screens too: a conversation going away still hands over its draft.
  std::unique_ptr<ChatDrafts> m_drafts;
  std::unique_ptr<DevicePreferences> m_preferences;
  std::unique_ptr<AppRouter> m_router;
  std::unique_ptr<ZentrelApp> m_app;
  AppContext m_context;
  QString m_error;
};
