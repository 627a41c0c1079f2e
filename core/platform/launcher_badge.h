#pragma once

#include <QObject>
#include <QString>

#include <optional>

// The count a dock or launcher shows on the application's icon; 0 hides it. A QObject, so the
// screens that use it can tell when it is gone.
class LauncherBadge : public QObject {
  Q_OBJECT
public:
  using QObject::QObject;
  virtual void setCount(qint64 count) = 0;
};

// The launcher-entry signal on the session bus that docks listen to; nothing is sent when the
// count did not change, and nothing fails when no dock listens.
class UnityLauncherBadge final : public LauncherBadge {
public:
  static constexpr const char *kInterface = "com.canonical.Unity.LauncherEntry";
  static constexpr const char *kPath = "/app/zentrel/Zentrel/LauncherEntry";

  explicit UnityLauncherBadge(const QString &desktopEntry);
  void setCount(qint64 count) override;

private:
  QString m_appUri;
  std::optional<qint64> m_sent;
};
