/*
 * Builds the values a desktop installation reports about itself, with a fixed label when the host
 * name is of no use.
 */
#include "device_identity.h"

#include <QSysInfo>

std::optional<QString> normalizedHostName(const QString &name) {
  const QString trimmed = name.trimmed();
  if (trimmed.isEmpty() || trimmed.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
    return std::nullopt;
  return trimmed;
}

// " office " gives the label "office"; "LocalHost" or an empty name gives "Windows PC".
DeviceIdentity DeviceIdentity::forWindows(const QString &hostName) {
  return DeviceIdentity(QStringLiteral("windows"), normalizedHostName(hostName).value_or(QStringLiteral("Windows PC")),
                        QStringLiteral("Zentrel Windows"));
}

DeviceIdentity DeviceIdentity::forLinux(const QString &hostName) {
  return DeviceIdentity(QStringLiteral("linux"), normalizedHostName(hostName).value_or(QStringLiteral("Linux PC")),
                        QStringLiteral("Zentrel Linux"));
}

// The branch is chosen at compile time, and every system other than Windows takes the Linux one.
QCoro::Task<DeviceIdentity> resolvePlatformDeviceIdentity() {
#ifdef Q_OS_WIN
  co_return DeviceIdentity::forWindows(QSysInfo::machineHostName());
#else
  co_return DeviceIdentity::forLinux(QSysInfo::machineHostName());
#endif
}
