#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

class AppDirectories;

// Choices that belong to this device rather than to the account: "preferences.json" in the
// application-support directory, a private file. Read once at start, written on every change.
class DevicePreferences : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Made by the application's entry")
  // Desktop notifications for messages; on unless the user turned them off.
  Q_PROPERTY(bool notificationsEnabled READ notificationsEnabled WRITE setNotificationsEnabled NOTIFY
                 notificationsEnabledChanged)

public:
  static constexpr qint64 kMaxFileSize = 64 * 1024;

  // Without a directory the choices live for the process only.
  explicit DevicePreferences(const AppDirectories *directories, QObject *parent = nullptr);

  static QString fileName() { return QStringLiteral("preferences.json"); }
  std::optional<QString> filePath() const;

  bool notificationsEnabled() const { return m_notificationsEnabled; }
  void setNotificationsEnabled(bool enabled);

signals:
  void notificationsEnabledChanged();

private:
  void save() const;

  std::optional<QString> m_directory;
  bool m_notificationsEnabled = true;
};
