/*
 * Loads one boolean from a JSON file in the constructor and writes it back whenever the setter
 * changes it. The value in memory is the working copy, so a missing, oversized or malformed file
 * simply leaves the default in place.
 */
#include "device_preferences.h"

#include "app_directories.h"
#include "private_files.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

const QString kNotifications = QStringLiteral("notifications");

} // namespace

DevicePreferences::DevicePreferences(const AppDirectories *directories, QObject *parent) : QObject(parent) {
  if (directories && !directories->appSupportDir().isEmpty())
    m_directory = directories->appSupportDir();
  const std::optional<QString> path = filePath();
  // A missing file has size 0 and passes this check; the read below then returns nothing. Exactly
  // 65536 bytes is still accepted, 65537 is not.
  if (!path || QFileInfo(*path).size() > kMaxFileSize)
    return;
  const std::optional<QByteArray> content = PrivateFiles::read(*path);
  if (!content)
    return;
  // Only a value of the right type counts; anything else keeps the default.
  const QJsonValue notifications = QJsonDocument::fromJson(*content).object().value(kNotifications);
  if (notifications.isBool())
    m_notificationsEnabled = notifications.toBool();
}

std::optional<QString> DevicePreferences::filePath() const {
  if (!m_directory)
    return std::nullopt;
  return *m_directory + QLatin1Char('/') + fileName();
}

void DevicePreferences::setNotificationsEnabled(bool enabled) {
  // Setting the current value again neither rewrites the file nor emits the signal.
  if (enabled == m_notificationsEnabled)
    return;
  m_notificationsEnabled = enabled;
  save();
  emit notificationsEnabledChanged();
}

void DevicePreferences::save() const {
  if (const std::optional<QString> path = filePath()) {
    QJsonObject object;
    object.insert(kNotifications, m_notificationsEnabled);
    PrivateFiles::write(*path, QJsonDocument(object).toJson(QJsonDocument::Compact));
  }
}
