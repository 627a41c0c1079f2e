#pragma once

#include "dialog_row.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

#include "app_window.h"
#include "desktop_notifications.h"
#include "device_preferences.h"
#include "launcher_badge.h"

class AppStrings;

// What the dialog list tells the desktop: the unread total in the window title ("Zentrel (N)")
// and on the launcher icon, and a notification for a peer's message the user is not looking at,
// one per dialog. A click on one brings the window to the front and opens its dialog. Any of the
// three desktop pieces may be missing; then that part does nothing.
class ChatsDesktopAlerts : public QObject {
  Q_OBJECT
public:
  static constexpr qsizetype kBodyLength = 200;

  // Held weakly: the list may outlast them while the application shuts down.
  struct Desktop {
    QPointer<AppWindow> window;
    QPointer<DesktopNotifications> notifications;
    QPointer<LauncherBadge> badge;
    // The user's choice; without it notifications are on.
    QPointer<DevicePreferences> preferences;
  };

  // `openPeer` names the dialog on screen (none while the list is); `openDialog` opens one.
  ChatsDesktopAlerts(Desktop desktop, std::function<std::optional<qint64>()> openPeer,
                     std::function<void(qint64)> openDialog, QObject *parent = nullptr);
  // Leaves the title and the launcher as they are with nothing unread.
  ~ChatsDesktopAlerts() override;

  static QString windowTitle(qint64 unread);
  // The sum of the rows' counts, negative ones as 0, never past the largest count.
  static qint64 unreadTotal(const DialogRows &rows);
  // A peer's message is shown unless the window is in use with that very dialog open (or with
  // only the list open).
  static bool shouldNotify(bool windowActive, std::optional<qint64> openPeer, qint64 peer);
  // The row's last message: the voice label for voice, otherwise its text without the reply and
  // forward markers, cut at 200 code units.
  static QString notificationBody(const UserProfile &row, const AppStrings &strings);

  void updateUnread(const DialogRows &rows);
  // A message from the row's peer has just been placed in the list.
  void messageReceived(const DialogRow &row, std::optional<qint64> currentUserId);
  // The dialog is on screen now: its notification goes.
  void dialogOpened(qint64 peer);

private:
  void activate(const QString &tag);

  Desktop m_desktop;
  std::function<std::optional<qint64>()> m_openPeer;
  std::function<void(qint64)> m_openDialog;
};
