#pragma once

#include <QList>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QVariantMap>

// A real notification server for the test's private session bus: dunst, drawing on a virtual
// display of its own, with notifications that stay until closed and no merging of look-alikes.
// Stopped when this object goes away.
class NotificationDaemon {
public:
  NotificationDaemon() = default;
  ~NotificationDaemon();

  // False when it did not come up; `error()` says why.
  bool start();
  void stop();
  QString error() const { return m_error; }

  // The notifications on screen now.
  int displayedCount() const;
  // Closes everything on screen and yields the history, newest first: maps with "summary",
  // "body", "appname" and "id".
  QList<QVariantMap> closeAllAndReadHistory() const;
  // A click on the newest notification on screen (its default action).
  bool clickNewest() const;

private:
  QTemporaryDir m_dir;
  QProcess m_display;
  QProcess m_daemon;
  QString m_error;
};
