// The desktop pieces against real ones on the test's private session bus: notifications shown
// by dunst, the launcher-entry signal as a dock hears it, and the title of a real window.

#include "app_window.h"
#include "desktop_notifications.h"
#include "launcher_badge.h"
#include "notification_daemon.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryFile>
#include <QTest>
#include <QWindow>

#include <unistd.h>

namespace {

// Waits on the server and the desktop: generous, for a machine busy with other builds.
constexpr int kWaitMs = 20000;

// The parent owns the notifier, so the caller does not delete it.
FreedesktopNotifications *newNotifier(QObject *parent) {
  return new FreedesktopNotifications(QStringLiteral("Zentrel"), QStringLiteral("app.zentrel.Zentrel"),
                                      QStringLiteral("app.zentrel.Zentrel"), parent);
}

// What this process writes to its standard error while `action` runs.
template <typename F> QByteArray stderrDuring(F action) {
  QTemporaryFile capture;
  if (!capture.open())
    return "cannot capture";
  // Flushes what was buffered earlier to the real standard error, so that it is not counted as
  // output of the action.
  std::fflush(stderr);
  // Keeps a second descriptor for the real standard error, which is put back below. Swapping
  // descriptor 2 itself catches output that bypasses the C stream too.
  const int saved = dup(2);
  dup2(capture.handle(), 2);
  action();
  // Must come before the descriptor is restored, or buffered text would end up in the real
  // standard error and be missing from the result.
  std::fflush(stderr);
  dup2(saved, 2);
  close(saved);
  // Opened anew to read from the start: the capture's own descriptor shares its position with
  // descriptor 2 and stands at the end.
  QFile read(capture.fileName());
  return read.open(QIODevice::ReadOnly) ? read.readAll() : QByteArray("cannot read");
}

// Records the launcher-entry signals on the bus.
class DockListener : public QObject {
  Q_OBJECT
public:
  DockListener() {
    // The empty service and path match every sender on the bus. The slot is found by its signature
    // text, so the SLOT arguments have to match update() below.
    QDBusConnection::sessionBus().connect(QString(), QString(), QStringLiteral("com.canonical.Unity.LauncherEntry"),
                                          QStringLiteral("Update"), this, SLOT(update(QString, QVariantMap)));
  }
  QList<std::pair<QString, QVariantMap>> updates;

public slots:
  void update(const QString &app, const QVariantMap &properties) { updates.append({app, properties}); }
};

} // namespace

class TestDesktopIntegration : public QObject {
  Q_OBJECT

private slots:
  void withoutAServiceNothingFailsAndOneLineSaysSo() {
    // This test stands first because the slots run in order and no notification daemon has been
    // started yet.
    FreedesktopNotifications notifier(QStringLiteral("Zentrel"), QStringLiteral("app.zentrel.Zentrel"),
                                      QStringLiteral("app.zentrel.Zentrel"));
    const QByteArray printed = stderrDuring([&] {
      notifier.show(QStringLiteral("1"), QStringLiteral("Alice"), QStringLiteral("first"));
      // On a timeout this returns from the lambda only, so stderrDuring() still restores the
      // standard error.
      QTRY_VERIFY_WITH_TIMEOUT(!notifier.busy(), kWaitMs);
      notifier.show(QStringLiteral("2"), QStringLiteral("Bob"), QStringLiteral("second"));
      QTRY_VERIFY_WITH_TIMEOUT(!notifier.busy(), kWaitMs);
    });
    // Two notifications were attempted, so a single line shows that the second failure was silent.
    QCOMPARE(printed.count('\n'), 1);
    QVERIFY2(printed.startsWith("zentrel: desktop notifications are unavailable"), printed.constData());
  }

  void showsReplacesPerTagWithdrawsAndReportsClicks() {
    NotificationDaemon daemon;
    QVERIFY2(daemon.start(), qPrintable(daemon.error()));
    auto *notifier = newNotifier(this);
    QSignalSpy clicks(notifier, &DesktopNotifications::activated);

    notifier->show(QStringLiteral("7"), QStringLiteral("Alice"), QStringLiteral("one"));
    notifier->show(QStringLiteral("7"), QStringLiteral("Alice"), QStringLiteral("three"));
    notifier->show(QStringLiteral("9"), QStringLiteral("Vera"), QStringLiteral("hello"));
    QTRY_VERIFY_WITH_TIMEOUT(!notifier->busy(), kWaitMs);
    // Three calls but two tags, so two notifications are on the screen.
    QCOMPARE(daemon.displayedCount(), 2);
    // Tag "7" is already displayed this time, so the new text has to replace a visible
    // notification and not one still waiting.
    notifier->show(QStringLiteral("7"), QStringLiteral("Alice"), QStringLiteral("four"));
    QTRY_VERIFY_WITH_TIMEOUT(!notifier->busy(), kWaitMs);
    QCOMPARE(daemon.displayedCount(), 2); // the newest of a tag replaces its older one

    notifier->withdraw(QStringLiteral("9"));
    QTRY_VERIFY_WITH_TIMEOUT(!notifier->busy(), kWaitMs);
    // Waited for and not compared at once, since the desktop may take the notification down a
    // little after the call is finished.
    QTRY_COMPARE_WITH_TIMEOUT(daemon.displayedCount(), 1, kWaitMs);

    // Only tag "7" is left after the withdrawal, so the newest one is known and the click must
    // report that tag.
    QVERIFY(daemon.clickNewest());
    QTRY_COMPARE_WITH_TIMEOUT(clicks.size(), 1, kWaitMs);
    QCOMPARE(clicks.at(0).at(0).toString(), QStringLiteral("7"));

    // Markup-looking text is a message's own text, shown as it is.
    notifier->show(QStringLiteral("5"), QStringLiteral("Boris"), QStringLiteral("<i>x</i> & y"));
    QTRY_VERIFY_WITH_TIMEOUT(!notifier->busy(), kWaitMs);

    // "one" was still waiting when "three" took its place, so it never reached the desktop.
    QStringList shown;
    for (const QVariantMap &entry : daemon.closeAllAndReadHistory()) {
      QCOMPARE(entry.value(QStringLiteral("appname")).toString(), QStringLiteral("Zentrel"));
      shown << entry.value(QStringLiteral("summary")).toString() + QLatin1Char(':') +
                   entry.value(QStringLiteral("body")).toString();
    }
    QVERIFY2(shown.contains(QStringLiteral("Alice:four")), qPrintable(shown.join(u", ")));
    QVERIFY2(shown.contains(QStringLiteral("Boris:<i>x</i> & y")), qPrintable(shown.join(u", ")));
    QVERIFY2(!shown.contains(QStringLiteral("Alice:one")), qPrintable(shown.join(u", ")));
  }

  void theLauncherHearsTheCountOnlyWhenItChanges() {
    // Listening has to begin before the first count is set, because bus signals are not kept for
    // late listeners.
    DockListener dock;
    UnityLauncherBadge badge(QStringLiteral("app.zentrel.Zentrel"));
    badge.setCount(3);
    badge.setCount(3);
    badge.setCount(0);
    // Three calls make two updates: 3, the repeated 3 that is not sent, and 0.
    QTRY_COMPARE_WITH_TIMEOUT(dock.updates.size(), 2, kWaitMs);
    // Gives a surplus third signal time to arrive. Without the pause the second comparison would
    // repeat the first.
    QTest::qWait(50);
    QCOMPARE(dock.updates.size(), 2);
    QCOMPARE(dock.updates[0].first, QStringLiteral("application://app.zentrel.Zentrel.desktop"));
    QCOMPARE(dock.updates[0].second.value(QStringLiteral("count")).toLongLong(), 3);
    QCOMPARE(dock.updates[0].second.value(QStringLiteral("count-visible")).toBool(), true);
    // A count of zero hides the badge.
    QCOMPARE(dock.updates[1].second.value(QStringLiteral("count-visible")).toBool(), false);
  }

  void theWindowTakesItsTitleAndComesBackFromMinimized() {
    // Declared before the wrapper that is given its address, so it outlives the wrapper.
    QWindow window;
    window.resize(200, 100);
    window.show();
    QtAppWindow appWindow(&window);
    appWindow.setTitle(QStringLiteral("Zentrel (2)"));
    QCOMPARE(window.title(), QStringLiteral("Zentrel (2)"));
    window.setWindowStates(Qt::WindowMinimized);
    appWindow.bringToFront();
    // Tests the one bit, since window states are flags and others may be set alongside it.
    QVERIFY(!(window.windowStates() & Qt::WindowMinimized));
    QVERIFY(window.isVisible());
  }
};

QTEST_MAIN(TestDesktopIntegration)
#include "tst_desktop_integration.moc"
