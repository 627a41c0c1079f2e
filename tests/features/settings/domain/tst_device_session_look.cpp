/*
 * Checks how a device session is shown in a list: which title it gets and which icon name. The
 * title comes from the session's label when that holds more than spaces, otherwise from its
 * platform; the icon depends on the platform alone. A table runs both functions over the same
 * session in Russian, and a second test covers English.
 */
#include "device_session.h"
#include "device_session_look.h"

#include <QTest>

class TestDeviceSessionLook : public QObject {
  Q_OBJECT

private slots:
  void titleAndIconFollowTheLabelThenThePlatform_data() {
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("platform");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("icon");
    // Platform names are matched regardless of case: the rows mix "Linux" with "linux", and
    // "macOS" here with "mac" in the last test.
    QTest::newRow("macOS without a label") << ""
                                           << "macOS"
                                           << "Mac"
                                           << "laptop";
    QTest::newRow("Linux") << ""
                           << "Linux"
                           << "Linux PC"
                           << "monitor";
    QTest::newRow("windows") << ""
                             << "windows"
                             << "Windows PC"
                             << "desktop_windows";
    QTest::newRow("iOS") << ""
                         << "iOS"
                         << "iPhone"
                         << "phone_iphone";
    QTest::newRow("android") << ""
                             << "android"
                             << "Android"
                             << "android";
    QTest::newRow("web") << ""
                         << "Web"
                         << "Web Browser"
                         << "public";
    // The tests run in order: a word holding both "ios" and "mac" is an iPhone.
    QTest::newRow("ios before mac") << ""
                                    << "macios"
                                    << "iPhone"
                                    << "phone_iphone";
    // An empty platform and one that matches nothing share the same fallback title and icon.
    QTest::newRow("empty platform") << ""
                                    << ""
                                    << "Неизвестное устройство"
                                    << "devices";
    QTest::newRow("unknown platform") << ""
                                      << "fuchsia"
                                      << "Неизвестное устройство"
                                      << "devices";
    // The label is trimmed before it is tested for being empty, so spaces alone do not hide the
    // platform's title.
    QTest::newRow("a label of spaces") << "   "
                                       << "linux"
                                       << "Linux PC"
                                       << "monitor";
    // Only the title is taken from the label; the icon still tells the platform.
    QTest::newRow("the trimmed label wins") << "  anna-laptop "
                                            << "linux"
                                            << "anna-laptop"
                                            << "monitor";
    // The reverse case: the label gives a title, but with no platform to go by the icon stays the
    // general one.
    QTest::newRow("a label without a platform") << "Office PC"
                                                << ""
                                                << "Office PC"
                                                << "devices";
  }

  void titleAndIconFollowTheLabelThenThePlatform() {
    QFETCH(QString, label);
    QFETCH(QString, platform);
    QFETCH(QString, title);
    QFETCH(QString, icon);
    const DeviceSession session({QStringLiteral("S"), label, platform, QStringLiteral("Zentrel"), false});
    // The second argument picks the language, true for Russian. It shows only in the fallback
    // title of this table, as the platform titles are the same in both languages.
    QCOMPARE(DeviceSessionLook::deviceTitle(session, true), title);
    QCOMPARE(DeviceSessionLook::sessionIcon(session), icon);
  }

  void theUnknownDeviceSpeaksTheLanguage() {
    const DeviceSession session({QStringLiteral("S"), QString(), QString(), QString(), false});
    QCOMPARE(DeviceSessionLook::deviceTitle(session, false), QStringLiteral("Unknown device"));
    const DeviceSession mac({QStringLiteral("S"), QString(), QStringLiteral("mac"), QString(), false});
    // A recognised platform is not translated: the English call gives the same "Mac" as the
    // Russian one above.
    QCOMPARE(DeviceSessionLook::deviceTitle(mac, false), QStringLiteral("Mac"));
  }
};

// Runs without a GUI application, which is enough because the functions return plain strings. A
// test here that needs fonts or pixmaps would call for QTEST_MAIN.
QTEST_GUILESS_MAIN(TestDeviceSessionLook)
#include "tst_device_session_look.moc"
