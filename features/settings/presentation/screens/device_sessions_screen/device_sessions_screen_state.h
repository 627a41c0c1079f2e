#pragma once

#include "app_context.h"
#include "auth_api.h"
#include "device_session.h"
#include "secure_storage_service.h"

#include <QList>
#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

class DeviceSessionListModel;

// The devices the signed-in account is active on: this device first, on the card whose strip
// ends every other session, then every other session with its own end button. The list is
// fetched again after each action; one action runs at a time.
class DeviceSessionsScreenState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Created by its host")
  Q_MOC_INCLUDE("device_session_list_model.h")
  Q_PROPERTY(bool embedded READ embedded CONSTANT)
  Q_PROPERTY(bool isLoading READ isLoading NOTIFY changed)
  Q_PROPERTY(bool isBusy READ isBusy NOTIFY changed)
  // Holds the first session marked current, or nothing.
  Q_PROPERTY(DeviceSessionListModel *currentSession READ currentSession CONSTANT)
  Q_PROPERTY(DeviceSessionListModel *otherSessions READ otherSessions CONSTANT)

public:
  // More than any account has; a list beyond it is cut so the screen stays usable.
  static constexpr qsizetype kMaxSessions = 200;

  // The panel's close and back; the full page goes back by the navigator.
  DeviceSessionsScreenState(const AppContext &context, bool embedded, std::function<void()> onClose = {},
                            std::function<void()> onBack = {}, QObject *parent = nullptr);
  ~DeviceSessionsScreenState() override;

  static QUrl viewUrl() { return QUrl(QStringLiteral("qrc:/qt/qml/Zentrel/Settings/DeviceSessionsScreen.qml")); }

  bool embedded() const { return m_embedded; }
  bool isLoading() const { return m_isLoading; }
  bool isBusy() const { return m_isBusy; }
  std::optional<qint64> userId() const { return m_userId; }
  std::optional<QString> sessionId() const { return m_sessionId; }
  const QList<DeviceSession> &sessions() const { return m_sessions; }
  DeviceSessionListModel *currentSession() const { return m_current; }
  DeviceSessionListModel *otherSessions() const { return m_others; }

  // Run on creation and after each action.
  QCoro::Task<> loadSessions();
  QCoro::Task<> terminateSession(DeviceSession session);
  QCoro::Task<> terminateOtherSessions();

  // The close button of the other session with this id.
  Q_INVOKABLE void terminate(const QString &sessionId);
  // The current device's action strip.
  Q_INVOKABLE void terminateOthers();
  Q_INVOKABLE void close();
  Q_INVOKABLE void back();

signals:
  void changed();

private:
  void setSessions(QList<DeviceSession> sessions);
  void setBusy(bool busy);
  QCoro::Task<> runAction(std::function<QCoro::Task<>(const AuthApi &, QString, qint64)> action);

  const AppContext &m_context;
  bool m_embedded;
  std::function<void()> m_onClose;
  std::function<void()> m_onBack;
  SecureStorageService m_storage;
  AuthApi m_api;
  std::optional<qint64> m_userId;
  std::optional<QString> m_sessionId;
  bool m_isLoading = true;
  bool m_isBusy = false;
  QList<DeviceSession> m_sessions;
  DeviceSessionListModel *m_current;
  DeviceSessionListModel *m_others;
};
