#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

// Notifications the desktop shows outside the window, one per tag: showing under a tag again
// replaces what that tag shows. `activated` reports a click on one.
class DesktopNotifications : public QObject {
  Q_OBJECT
public:
  using QObject::QObject;
  virtual void show(const QString &tag, const QString &title, const QString &body) = 0;
  virtual void withdraw(const QString &tag) = 0;

signals:
  void activated(const QString &tag);
};

// The freedesktop notification service on the session bus. Calls go one at a time, so a
// notification that replaces another always knows the id it replaces; while one is on its way,
// only the newest content of each tag waits. Without a service nothing is shown, and one line
// says so, once.
class FreedesktopNotifications final : public DesktopNotifications {
  Q_OBJECT
public:
  static constexpr const char *kService = "org.freedesktop.Notifications";
  static constexpr const char *kPath = "/org/freedesktop/Notifications";
  static constexpr int kMaxWaiting = 64;

  // `appName` and `desktopEntry` say whose notification it is; `icon` is a theme icon name.
  FreedesktopNotifications(QString appName, QString desktopEntry, QString icon, QObject *parent = nullptr);
  ~FreedesktopNotifications() override;

  void show(const QString &tag, const QString &title, const QString &body) override;
  void withdraw(const QString &tag) override;

  // Whether a call is on its way or waits (the tests wait for the desktop's answer).
  bool busy() const { return m_inFlight || !m_waiting.isEmpty(); }

private slots:
  void handleAction(uint id, const QString &action);
  void handleClosed(uint id, uint reason);

private:
  struct Waiting {
    QString tag;
    bool close = false;
    QString title;
    QString body;
  };
  void pump();
  void reportFailure(const QString &why);

  QString m_appName;
  QString m_desktopEntry;
  QString m_icon;
  std::optional<bool> m_markup; // the server reads markup in bodies: unknown until asked
  bool m_inFlight = false;
  bool m_reported = false;
  QList<Waiting> m_waiting;
  QHash<QString, uint> m_idByTag;
};
