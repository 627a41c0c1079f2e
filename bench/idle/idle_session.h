#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>

#include <optional>

// The benchmark's surroundings, kept away from the user's own: a private D-Bus session with an
// unlocked keyring, temporary data folders and a virtual display.

// Re-runs this program inside `dbus-run-session` with gnome-keyring unlocked, unless it already
// runs there; returns true in the process that goes on (the re-run one), false on failure.
bool enterBenchSession(int argc, char **argv);
// Points the XDG data, cache and config folders below `path`.
bool useTemporaryHome(const QString &path);
// The display to use: $DISPLAY, else an Xvfb of its own on a free display number, stopped with
// this object.
class VirtualDisplay {
public:
  VirtualDisplay() = default;
  ~VirtualDisplay();
  VirtualDisplay(const VirtualDisplay &) = delete;
  VirtualDisplay &operator=(const VirtualDisplay &) = delete;

  std::optional<QString> open();

private:
  QProcess m_xvfb;
};
// Stores a signed-in account for `profile` in the keyring and writes its dialogs cache file, as
// a previous run of the client would have left them.
bool seedSignedInProfile(const QString &profile, qint64 userId, const QByteArray &cacheFile);
