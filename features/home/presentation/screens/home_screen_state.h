#pragma once

#include "app_context.h"
#include "app_lifecycle.h"
#include "auth_api.h"
#include "secure_storage_service.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

class ClockTimer;

// The first screen of a signed-in user. For as long as it exists it keeps the user visibly
// online: on creation and on every return to the foreground it connects the realtime service
// for the stored user, registers this device's session and pings presence every 8 seconds; when
// the application is detached or the screen goes away it stops and closes the connection.
//
// It shows the desktop or the mobile form of its body by the one layout rule, from the width
// its view reports; crossing the threshold replaces the body and its state, and touches neither
// the heartbeat nor the connection.
class HomeScreenState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Created by the router")
  Q_PROPERTY(bool desktop READ desktop NOTIFY layoutChanged)
  Q_PROPERTY(QUrl bodyView READ bodyView NOTIFY layoutChanged)
  Q_PROPERTY(QObject *bodyState READ bodyState NOTIFY layoutChanged)

public:
  static constexpr std::chrono::milliseconds kHeartbeatInterval{8000};

  // The body of one form: the view to show and its state, which the home state then owns.
  struct Body {
    QUrl view;
    QObject *state = nullptr;
  };
  using BodyFactory = std::function<Body(const AppContext &context, bool desktop)>;

  // Without a lifecycle the running application's is observed; without a body factory the body
  // is the page background.
  explicit HomeScreenState(const AppContext &context, AppLifecycle *lifecycle = nullptr, BodyFactory bodies = {},
                           QObject *parent = nullptr);
  ~HomeScreenState() override;

  // Reads the stored user, connects, registers the session, pings at once and (re)starts the
  // 8-second heartbeat. Never fails; nothing starts without a stored user id.
  QCoro::Task<> startPresenceHeartbeat();
  // Cancels the heartbeat (and any start still under way) and closes the realtime connection.
  void stopPresenceHeartbeat();
  // One ping for the remembered user, with the session id when there is one. Never fails.
  QCoro::Task<> pingPresence();

  // The view's width; the form follows AdaptiveLayout. True when the form changed.
  Q_INVOKABLE bool setWindowWidth(double width);

  bool desktop() const { return m_desktop.value_or(true); }
  QUrl bodyView() const { return m_body.view; }
  QObject *bodyState() const { return m_body.state; }

  const AppContext &context() const { return m_context; }
  // Remembered by the last start that found a stored user.
  std::optional<qint64> userId() const { return m_userId; }
  std::optional<QString> sessionId() const { return m_sessionId; }
  bool heartbeatRunning() const;

signals:
  void layoutChanged();

private:
  void handleLifecycle(AppLifecycle::State state);
  void restartHeartbeatTimer();

  const AppContext &m_context;
  SecureStorageService m_storage;
  AuthApi m_api;
  AppLifecycle *m_lifecycle;
  BodyFactory m_bodies;
  std::optional<bool> m_desktop;
  Body m_body;
  std::optional<qint64> m_userId;
  std::optional<QString> m_sessionId;
  std::unique_ptr<ClockTimer> m_heartbeat;
  // Raised by every stop, so a start still reading storage or registering gives up.
  quint64 m_generation = 0;
};
