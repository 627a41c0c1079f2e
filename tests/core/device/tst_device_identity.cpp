/*
 * Checks how a device names itself to the server: the host name is trimmed, and one that says
 * nothing is replaced by a general label for the platform. The same rule is tested alone, through
 * the Windows and Linux identities, and on the machine running the test.
 */
#include "device_identity.h"
#include "task_outcome.h"

#include <QSysInfo>
#include <QTest>

class TestDeviceIdentity : public QObject {
  Q_OBJECT

private slots:
  void normalizedHostName_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("normalized"); // "-" for absent
    QTest::newRow("plain") << "desk-7"
                           << "desk-7";
    QTest::newRow("spaces around") << "  Office PC \t\n"
                                   << "Office PC";
    QTest::newRow("empty") << ""
                           << "-";
    QTest::newRow("blank") << "   "
                           << "-";
    QTest::newRow("LocalHost") << "LocalHost"
                               << "-";
    QTest::newRow("localhost padded") << " localhost "
                                      << "-";
    // Only the bare word is refused, whatever its case; a longer name that contains it is kept.
    QTest::newRow("localhost.local") << "localhost.local"
                                     << "localhost.local";
  }
  void normalizedHostName() {
    QFETCH(QString, name);
    QFETCH(QString, normalized);
    // The leading :: picks the function under test, as the slot has the same name and would hide
    // it.
    QCOMPARE(::normalizedHostName(name).value_or(QStringLiteral("-")), normalized);
  }

  void desktopIdentities() {
    QCOMPARE(DeviceIdentity::forWindows(QStringLiteral(" DESKTOP-1 ")),
             DeviceIdentity(QStringLiteral("windows"), QStringLiteral("DESKTOP-1"), QStringLiteral("Zentrel Windows")));
    QCOMPARE(DeviceIdentity::forWindows(QStringLiteral("LocalHost")).deviceLabel(), QStringLiteral("Windows PC"));
    QCOMPARE(DeviceIdentity::forWindows(QString()).deviceLabel(), QStringLiteral("Windows PC"));
    QCOMPARE(DeviceIdentity::forLinux(QStringLiteral("box")),
             DeviceIdentity(QStringLiteral("linux"), QStringLiteral("box"), QStringLiteral("Zentrel Linux")));
    QCOMPARE(DeviceIdentity::forLinux(QStringLiteral("localhost")).deviceLabel(), QStringLiteral("Linux PC"));
  }

  void resolvesThisMachine() {
    AWAIT_OK(identity, resolvePlatformDeviceIdentity());
    // Expects a Linux machine, so this test fails on other platforms.
    QCOMPARE(identity->value->platform(), QStringLiteral("linux"));
    QCOMPARE(identity->value->appName(), QStringLiteral("Zentrel Linux"));
    // The expected label is worked out from the real host name, so the test doesn't depend on how
    // the machine is called.
    QCOMPARE(identity->value->deviceLabel(),
             ::normalizedHostName(QSysInfo::machineHostName()).value_or(QStringLiteral("Linux PC")));
  }
};

QTEST_GUILESS_MAIN(TestDeviceIdentity)
#include "tst_device_identity.moc"
