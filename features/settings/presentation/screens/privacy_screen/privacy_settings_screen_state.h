#pragma once

#include "app_context.h"
#include "auth_api.h"
#include "secure_storage_service.h"

#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

// Whether others may see when the signed-in user is online. The stored value shows first, then
// the server's, which is stored as well; a change shows at once, goes to the server and is
// rolled back, on screen and in storage, when the server does not take it.
class PrivacySettingsScreenState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Created by its host")
  Q_PROPERTY(bool embedded READ embedded CONSTANT)
  Q_PROPERTY(bool isLoading READ isLoading NOTIFY changed)
  Q_PROPERTY(bool isSaving READ isSaving NOTIFY changed)
  Q_PROPERTY(bool showOnlineStatus READ showOnlineStatus NOTIFY changed)

public:
  // The panel's close and back; the full page goes back by the navigator.
  PrivacySettingsScreenState(const AppContext &context, bool embedded, std::function<void()> onClose = {},
                             std::function<void()> onBack = {}, QObject *parent = nullptr);
  ~PrivacySettingsScreenState() override;

  static QUrl viewUrl() { return QUrl(QStringLiteral("qrc:/qt/qml/Zentrel/Settings/PrivacySettingsScreen.qml")); }

  bool embedded() const { return m_embedded; }
  std::optional<qint64> userId() const { return m_userId; }
  bool isLoading() const { return m_isLoading; }
  bool isSaving() const { return m_isSaving; }
  bool showOnlineStatus() const { return m_showOnlineStatus; }

  // Run on creation.
  QCoro::Task<> loadPrivacy();
  QCoro::Task<> runToggle(bool value);

  // The switch's change action.
  Q_INVOKABLE void toggleShowOnlineStatus(bool value);
  Q_INVOKABLE void close();
  Q_INVOKABLE void back();

signals:
  void changed();

private:
  const AppContext &m_context;
  bool m_embedded;
  std::function<void()> m_onClose;
  std::function<void()> m_onBack;
  SecureStorageService m_storage;
  AuthApi m_api;
  std::optional<qint64> m_userId;
  bool m_isLoading = true;
  bool m_isSaving = false;
  bool m_showOnlineStatus = true;
};
