/*
 * Prepares the surroundings the benchmark runs in: a private session with a keyring, temporary
 * folders, an X display and a stored account. Entering the session comes first because it replaces
 * the process and starts the program again from the top. The folders and the display are passed on
 * through environment variables, so they must be set before a measured child is launched. Storing
 * the account needs an application object, as it may spin an event loop.
 */
#include "idle_session.h"

#include "app_directories.h"
#include "clock.h"
#include "dialogs_cache_io.h"
#include "keychain_secure_store.h"
#include "secure_storage_service.h"

#include <QDir>
#include <QEventLoop>
#include <QProcess>
#include <QSaveFile>
#include <QTimer>

#include <cstdio>
#include <memory>
#include <unistd.h>

namespace {

// Survives the exec in the environment and tells the second run that it is already inside the
// session; without it the program would restart itself forever.
constexpr const char *kSessionMarker = "ZENTREL_IDLE_BENCH_SESSION";

// Takes the storage by value because the caller passes a temporary that would be gone after the
// first suspension. The two flags are references and must outlive the coroutine.
QCoro::Task<> storeAccount(SecureStorageService storage, qint64 userId, bool &done, bool &failed) {
  try {
    co_await storage.saveUserId(userId);
    co_await storage.saveAccountKey(QStringLiteral("bench-account-key"));
    co_await storage.saveFirstName(QStringLiteral("Bench"));
    co_await storage.saveLastName(QStringLiteral("User"));
    co_await storage.saveSessionId(QStringLiteral("bench-session"));
  } catch (...) {
    failed = true;
  }
  // Set after a failure too, or the caller's loop would never end.
  done = true;
}

} // namespace

// Returns true only in the restarted run. When the exec works the first run never returns, so
// false means the session could not be launched.
bool enterBenchSession(int argc, char **argv) {
  if (qEnvironmentVariableIsSet(kSessionMarker))
    return true;
  qputenv(kSessionMarker, "1");
  // An empty password on stdin unlocks (and creates) the private login keyring without a prompt.
  std::vector<char *> args{const_cast<char *>("dbus-run-session"), const_cast<char *>("--"),
                           const_cast<char *>("sh"), const_cast<char *>("-c"),
                           const_cast<char *>("echo | gnome-keyring-daemon --unlock --components=secrets --daemonize "
                                              ">/dev/null && exec \"$0\" \"$@\"")};
  // The program's own path becomes $0 of the shell script and the rest become "$@", so the final
  // exec repeats the original command line.
  for (int i = 0; i < argc; ++i)
    args.push_back(argv[i]);
  args.push_back(nullptr);
  execvp("dbus-run-session", args.data());
  std::perror("idle_bench: dbus-run-session");
  return false;
}

bool useTemporaryHome(const QString &path) {
  for (const char *name : {"data", "cache", "config", "runtime"})
    if (!QDir().mkpath(path + QLatin1Char('/') + QLatin1String(name)))
      return false;
  // A runtime folder is expected to be accessible to its owner alone.
  QFile::setPermissions(path + QStringLiteral("/runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  qputenv("XDG_DATA_HOME", QFile::encodeName(path + QStringLiteral("/data")));
  qputenv("XDG_CACHE_HOME", QFile::encodeName(path + QStringLiteral("/cache")));
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(path + QStringLiteral("/config")));
  if (!qEnvironmentVariableIsSet("XDG_RUNTIME_DIR"))
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(path + QStringLiteral("/runtime")));
  // The renderer users get by default, not the test suite's choices.
  qunsetenv("QT_QPA_PLATFORM");
  qunsetenv("QT_QUICK_BACKEND");
  qunsetenv("QSG_RENDER_LOOP");
  return true;
}

// When DISPLAY was already set no Xvfb was started, and that display is left alone.
VirtualDisplay::~VirtualDisplay() {
  if (m_xvfb.state() != QProcess::NotRunning) {
    m_xvfb.terminate();
    m_xvfb.waitForFinished(3000);
  }
}

std::optional<QString> VirtualDisplay::open() {
  if (qEnvironmentVariableIsSet("DISPLAY"))
    return qEnvironmentVariable("DISPLAY");
  // Xvfb picks a free display number and writes it to the pipe it is given.
  int fds[2];
  if (pipe(fds) != 0)
    return std::nullopt;
  m_xvfb.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  // Both pipe ends stay open across exec, so Xvfb can write to the descriptor number it is given;
  // it has no use for the read end.
  m_xvfb.setChildProcessModifier([fds] { ::close(fds[0]); });
  m_xvfb.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QString::number(fds[1]), QStringLiteral("-screen"),
                                      QStringLiteral("0"), QStringLiteral("1920x1080x24"), QStringLiteral("-nolisten"),
                                      QStringLiteral("tcp")});
  ::close(fds[1]);
  // If Xvfb exits without a number the read meets end of file and the loop stops. That depends on
  // this process having closed its own write end first.
  QByteArray number;
  char c;
  while (::read(fds[0], &c, 1) == 1 && c != '\n')
    number += c;
  ::close(fds[0]);
  if (number.isEmpty())
    return std::nullopt;
  const QString display = QStringLiteral(":") + QString::fromLatin1(number);
  qputenv("DISPLAY", display.toLatin1());
  return display;
}

bool seedSignedInProfile(const QString &profile, qint64 userId, const QByteArray &cacheFile) {
  KeychainSecureStore store(KeychainSecureStore::serviceNameForProfile(profile));
  SystemClock clock;
  bool done = false, failed = false;
  storeAccount(SecureStorageService(&store, &clock), userId, done, failed);
  QEventLoop loop;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
    if (done)
      loop.quit();
  });
  poll.start(10);
  // The coroutine may finish without suspending, and then there is nothing to wait for. Otherwise
  // the timer checks the flag every 10 ms.
  if (!done)
    loop.exec();
  if (failed)
    return false;

  const StandardAppDirectories directories(profile);
  const std::optional<QString> path = DialogsCacheIo(&directories).filePath(userId);
  if (!path)
    return false;
  // The content replaces an earlier cache file only on commit, so a short write fails without
  // leaving half a file.
  QSaveFile file(*path);
  return file.open(QIODevice::WriteOnly) && file.write(cacheFile) == cacheFile.size() && file.commit();
}
