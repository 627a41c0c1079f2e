#pragma once

#include "app_context.h"
#include "screen_message.h"
#include "secure_storage_service.h"

#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <functional>

#include <qcoro/qcorotask.h>

// The settings: a preview of the signed-in user's profile (on the mobile page), the ways to the
// privacy settings and the device sessions, the interface language and signing out. It is the
// mobile home's second tab (a full page) or a panel of the desktop home, whose host then takes
// the close, privacy and devices actions.
class SettingsScreenState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Created by its host")
  Q_PROPERTY(bool embedded READ embedded CONSTANT)
  Q_PROPERTY(bool closable READ closable CONSTANT)
  Q_PROPERTY(bool isLoading READ isLoading NOTIFY previewChanged)
  Q_PROPERTY(QString profileTitle READ profileTitle NOTIFY previewChanged)
  Q_PROPERTY(QUrl avatarSource READ avatarSource NOTIFY previewChanged)
  Q_PROPERTY(bool russianSelected READ russianSelected NOTIFY languageChanged)
  Q_PROPERTY(bool englishSelected READ englishSelected NOTIFY languageChanged)
  Q_PROPERTY(bool signingOut READ signingOut NOTIFY signingOutChanged)
  // Message notifications on this device (on without stored preferences).
  Q_PROPERTY(bool notificationsEnabled READ notificationsEnabled WRITE setNotificationsEnabled NOTIFY
                 notificationsEnabledChanged)
  Q_PROPERTY(ScreenMessage *message READ message CONSTANT)

public:
  struct Actions {
    std::function<void()> onClose;
    std::function<void()> onOpenPrivacy;
    std::function<void()> onOpenDevices;
  };

  SettingsScreenState(const AppContext &context, bool embedded, Actions actions = {}, QObject *parent = nullptr);
  ~SettingsScreenState() override;

  static QUrl viewUrl() { return QUrl(QStringLiteral("qrc:/qt/qml/Zentrel/Settings/SettingsScreen.qml")); }

  // "First Last" trimmed; else "@" and the username; else "Zentrel".
  static QString profileTitle(const QString &firstName, const QString &lastName, const QString &username);

  bool embedded() const { return m_embedded; }
  bool closable() const { return m_embedded && bool(m_actions.onClose); }
  bool isLoading() const { return m_isLoading; }
  QString firstName() const { return m_firstName; }
  QString lastName() const { return m_lastName; }
  QString username() const { return m_username; }
  // Absent (empty) when no avatar is stored.
  QString avatarUrl() const { return m_avatarUrl; }
  QUrl avatarSource() const;
  QString profileTitle() const { return profileTitle(m_firstName, m_lastName, m_username); }
  bool russianSelected() const;
  bool englishSelected() const;
  bool signingOut() const { return m_signingOut; }
  bool notificationsEnabled() const;
  void setNotificationsEnabled(bool enabled);
  ScreenMessage *message() { return &m_message; }

  // Run on creation and again when the pushed profile page is closed.
  QCoro::Task<> loadPreview();
  // The profile entry: the profile page on top, then the preview read again.
  QCoro::Task<> openProfilePage();
  QCoro::Task<> runLogout();

  Q_INVOKABLE void openProfile();
  Q_INVOKABLE void openPrivacy();
  Q_INVOKABLE void openDevices();
  Q_INVOKABLE void selectRussian();
  Q_INVOKABLE void selectEnglish();
  Q_INVOKABLE void logout();
  Q_INVOKABLE void close();

signals:
  void previewChanged();
  void languageChanged();
  void signingOutChanged();
  void notificationsEnabledChanged();

private:
  const AppContext &m_context;
  bool m_embedded;
  Actions m_actions;
  SecureStorageService m_storage;
  ScreenMessage m_message;
  bool m_isLoading = true;
  bool m_signingOut = false;
  QString m_firstName, m_lastName, m_username, m_avatarUrl;
};
