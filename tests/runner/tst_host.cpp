/*
 * Checks helpers of the desktop host by comparing plain results, with no window opened: geometry
 * scaled by DPI, the title bar's dark mode and the conversion of the command line.
 */
#include "host_arguments.h"
#include "host_geometry.h"

#include <QTest>

class TestHost : public QObject {
  Q_OBJECT

private slots:
  void geometryForDpi_data() {
    QTest::addColumn<int>("dpi");
    QTest::addColumn<QPoint>("origin");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QSize>("minimum");
    // Sizes scale by dpi / 96: at 144 the factor is 1.5, so 1280 x 720 becomes 1920 x 1080 and the
    // minimum height 680 becomes 1020.
    QTest::newRow("100%") << 96 << QPoint(10, 10) << QSize(1280, 720) << QSize(960, 680);
    QTest::newRow("150%") << 144 << QPoint(15, 15) << QSize(1920, 1080) << QSize(1440, 1020);
    QTest::newRow("200%") << 192 << QPoint(20, 20) << QSize(2560, 1440) << QSize(1920, 1360);
    // Zero falls back to the 96 dpi result instead of shrinking the window to nothing.
    QTest::newRow("unknown dpi") << 0 << QPoint(10, 10) << QSize(1280, 720) << QSize(960, 680);
  }
  void geometryForDpi() {
    QFETCH(int, dpi);
    QFETCH(QPoint, origin);
    QFETCH(QSize, size);
    QFETCH(QSize, minimum);
    const HostGeometry g = HostGeometry::forDpi(dpi);
    QCOMPARE(QPoint(g.origin.x, g.origin.y), origin);
    QCOMPARE(QSize(g.size.width, g.size.height), size);
    QCOMPARE(QSize(g.minimumClientSize.width, g.minimumClientSize.height), minimum);
  }

  void titleBarFollowsAppMode() {
    // 0 gives a dark bar and 1 a light one; without a value the answer stays empty.
    QCOMPARE(darkTitleBarFor(0u), std::optional<bool>(true));
    QCOMPARE(darkTitleBarFor(1u), std::optional<bool>(false));
    QCOMPARE(darkTitleBarFor(std::nullopt), std::optional<bool>());
  }

  void argumentsReachTheEntryAsUtf8() {
    const std::vector<std::u16string> commandLine = {u"C:\\Zentrel.exe",
                                                     u"--profile",
                                                     u"\u0430\u043d\u043d\u0430",
                                                     u"\U0001F600",
                                                     std::u16string(1, char16_t(0xD800)),
                                                     u"--server=http://h:1"};
    const std::vector<std::string> args = entryArgumentsFromUtf16(commandLine);
    // Six go in and five come out: the program path is dropped, while the unpaired surrogate keeps
    // its place as an empty string, so the arguments after it do not shift.
    QCOMPARE(args.size(), size_t(5));
    QCOMPARE(args.at(0), std::string("--profile"));
    QCOMPARE(args.at(1), std::string("\xD0\xB0\xD0\xBD\xD0\xBD\xD0\xB0"));
    QCOMPARE(args.at(2), std::string("\xF0\x9F\x98\x80"));
    QCOMPARE(args.at(3), std::string()); // an unpaired surrogate cannot be converted
    QCOMPARE(args.at(4), std::string("--server=http://h:1"));
  }
};

QTEST_GUILESS_MAIN(TestHost)
#include "tst_host.moc"
