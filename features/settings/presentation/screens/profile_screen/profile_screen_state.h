#pragma once

#include "app_context.h"
#include "auth_api.h"
#include "profile_field_view.h"
#include "profile_form_rules.h"
#include "screen_message.h"
#include "secure_storage_service.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

class ClockTimer;
class ProfileAvatarEditor;

// The signed-in user's profile editor: first and last name and a username checked live against
// the server, with the avatar in its header. It is a full page with its own title bar, or a
// panel of the desktop home with a close button. Values come from secure storage; a save goes
// to the server and stores what the server answers.
class ProfileScreenState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Created by its host")
  Q_PROPERTY(bool embedded READ embedded CONSTANT)
  Q_PROPERTY(bool closable READ closable CONSTANT)
  Q_PROPERTY(bool loading READ loading NOTIFY statusChanged)
  Q_PROPERTY(bool saving READ saving NOTIFY statusChanged)
  Q_PROPERTY(QString firstName READ firstName WRITE setFirstName NOTIFY formChanged)
  Q_PROPERTY(QString lastName READ lastName WRITE setLastName NOTIFY formChanged)
  Q_PROPERTY(QString username READ username WRITE setUsername NOTIFY formChanged)
  Q_PROPERTY(bool firstNameFocused READ firstNameFocused WRITE setFirstNameFocused NOTIFY formChanged)
  Q_PROPERTY(bool lastNameFocused READ lastNameFocused WRITE setLastNameFocused NOTIFY formChanged)
  Q_PROPERTY(bool usernameFocused READ usernameFocused WRITE setUsernameFocused NOTIFY formChanged)
  Q_PROPERTY(ProfileFieldView firstNameField READ firstNameField NOTIFY formChanged)
  Q_PROPERTY(ProfileFieldView lastNameField READ lastNameField NOTIFY formChanged)
  Q_PROPERTY(ProfileFieldView usernameField READ usernameField NOTIFY formChanged)
  Q_PROPERTY(bool canSave READ canSave NOTIFY formChanged)
  Q_PROPERTY(QString displayName READ displayName NOTIFY formChanged)
  Q_PROPERTY(QString usernameLine READ usernameLine NOTIFY formChanged)
  Q_PROPERTY(QList<QColor> headerGradient READ headerGradient NOTIFY headerChanged)
  Q_PROPERTY(ProfileAvatarEditor *avatar READ avatar CONSTANT)
  Q_PROPERTY(ScreenMessage *message READ message CONSTANT)

public:
  static constexpr std::chrono::milliseconds kUsernameCheckDelay{450};

  // `onClose` is used only by the embedded panel; the full page closes itself.
  ProfileScreenState(const AppContext &context, bool embedded, std::function<void()> onClose = {},
                     QObject *parent = nullptr);
  ~ProfileScreenState() override;

  static QUrl viewUrl() { return QUrl(QStringLiteral("qrc:/qt/qml/Zentrel/Settings/ProfileScreen.qml")); }

  bool embedded() const { return m_embedded; }
  bool closable() const { return m_embedded && bool(m_onClose); }
  bool loading() const { return m_loading; }
  bool saving() const { return m_saving; }

  QString firstName() const { return m_firstName; }
  QString lastName() const { return m_lastName; }
  QString username() const { return m_username; }
  // Edits from the fields; a name field is touched by its first edit.
  void setFirstName(const QString &text);
  void setLastName(const QString &text);
  void setUsername(const QString &text);
  bool firstNameFocused() const { return m_firstNameFocused; }
  bool lastNameFocused() const { return m_lastNameFocused; }
  bool usernameFocused() const { return m_usernameFocused; }
  void setFirstNameFocused(bool focused);
  void setLastNameFocused(bool focused);
  void setUsernameFocused(bool focused);
  bool firstNameTouched() const { return m_firstNameTouched; }
  bool lastNameTouched() const { return m_lastNameTouched; }

  UsernameValidationState usernameState() const { return m_usernameState; }
  std::optional<qint64> userId() const { return m_userId; }
  QString savedFirstName() const { return m_savedFirstName; }
  QString savedLastName() const { return m_savedLastName; }
  QString savedUsername() const { return m_savedUsername; }

  ProfileFieldView firstNameField() const;
  ProfileFieldView lastNameField() const;
  ProfileFieldView usernameField() const;
  bool hasChanges() const;
  bool canSave() const;
  QString displayName() const;
  QString usernameLine() const;
  QList<QColor> headerGradient() const;
  ProfileAvatarEditor *avatar() const { return m_avatar; }
  ScreenMessage *message() { return &m_message; }

  // Run on creation.
  QCoro::Task<> loadProfile();
  // The save button's action (without waiting) and the operation itself.
  Q_INVOKABLE void saveProfile();
  QCoro::Task<> runSave();
  // The title bar's back arrow and Escape on the page; the panel's close button.
  Q_INVOKABLE void close();

signals:
  void statusChanged();
  void formChanged();
  void headerChanged();

private:
  void onUsernameChanged();
  void onFieldsChanged() { emit formChanged(); }
  void setUsernameState(UsernameValidationState state);
  QCoro::Task<> checkUsername(QString username);

  const AppContext &m_context;
  bool m_embedded;
  std::function<void()> m_onClose;
  AuthApi m_api;
  SecureStorageService m_storage;
  ScreenMessage m_message;
  ProfileAvatarEditor *m_avatar;

  std::optional<qint64> m_userId;
  bool m_loading = true;
  bool m_saving = false;
  QString m_firstName, m_lastName, m_username;
  QString m_savedFirstName, m_savedLastName, m_savedUsername;
  bool m_firstNameTouched = false, m_lastNameTouched = false;
  bool m_firstNameFocused = false, m_lastNameFocused = false, m_usernameFocused = false;
  UsernameValidationState m_usernameState = UsernameValidationState::idle;
  std::unique_ptr<ClockTimer> m_usernameCheckTimer;
};
