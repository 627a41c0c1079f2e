#pragma once

#include <QString>

#include <optional>

#include <qcoro/qcorotask.h>

// What this installation reports when it registers as a device session. An immutable value.
class DeviceIdentity {
public:
  DeviceIdentity(QString platform, QString deviceLabel, QString appName)
      : m_platform(std::move(platform)), m_deviceLabel(std::move(deviceLabel)), m_appName(std::move(appName)) {}

  // The identities of the desktop builds, from the host name the system reports.
  static DeviceIdentity forWindows(const QString &hostName);
  static DeviceIdentity forLinux(const QString &hostName);

  const QString &platform() const { return m_platform; }       // sent as "platform"
  const QString &deviceLabel() const { return m_deviceLabel; } // sent as "deviceLabel"
  const QString &appName() const { return m_appName; }         // sent as "appName"

  bool operator==(const DeviceIdentity &) const = default;

private:
  QString m_platform;
  QString m_deviceLabel;
  QString m_appName;
};

// The host name trimmed; absent when that is empty or "localhost" in any letter case.
std::optional<QString> normalizedHostName(const QString &name);

// The identity of this installation. Never fails.
QCoro::Task<DeviceIdentity> resolvePlatformDeviceIdentity();
