#pragma once

#include <QString>

#include <boost/json/fwd.hpp>

// One signed-in device of the user, as the session list reports it. An immutable value.
class DeviceSession {
public:
  struct Fields {
    QString sessionId;
    QString deviceLabel;
    QString platform;
    QString appName;
    bool isCurrent = false; // the session that asked for the list

    bool operator==(const Fields &) const = default;
  };

  DeviceSession() = default;
  explicit DeviceSession(Fields fields) : m_f(std::move(fields)) {}

  // Texts may be null (read as empty); "createdAt" and "lastActiveAt" are checked but not kept.
  // Throws FormatError on a wrong type.
  static DeviceSession fromJson(const boost::json::object &map);
  static DeviceSession fromJson(const boost::json::value &value);

  const Fields &fields() const { return m_f; }
  const QString &sessionId() const { return m_f.sessionId; }
  const QString &deviceLabel() const { return m_f.deviceLabel; }
  const QString &platform() const { return m_f.platform; }
  const QString &appName() const { return m_f.appName; }
  bool isCurrent() const { return m_f.isCurrent; }

  bool operator==(const DeviceSession &) const = default;

private:
  Fields m_f;
};
