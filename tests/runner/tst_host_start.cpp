// The Linux host as a user starts it: a display that cannot be opened, and the window on X11,
// which must not be seen before its first frame is drawn.
#include "host_window.h"
#include "plugin_registration.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QQuickView>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include <cstdio>

namespace {
constexpr const char *kFirstFrameChild = "--first-frame-child";

// A display number with no server behind it (no socket and no lock file).
int unusedDisplayNumber() {
  for (int number = 300; number < 400; ++number) {
    if (!QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number)) &&
        !QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(number)))
      return number;
  }
  return -1;
}

QString run(const QString &program, const QStringList &arguments) {
  QProcess process;
  process.start(program, arguments);
  process.waitForFinished(10000);
  return QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
}

// What X itself says of the window: its map state and its opacity property.
QString describeOnX(WId window) {
  const QString id = QStringLiteral("0x%1").arg(window, 0, 16);
  QString mapState;
  for (const QString &line : run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), id}).split(u'\n')) {
    if (line.trimmed().startsWith(QStringLiteral("Map State:")))
      mapState = line.trimmed();
  }
  return mapState + QStringLiteral("; ") +
         run(QStringLiteral("xprop"), {QStringLiteral("-id"), id, QStringLiteral("_NET_WM_WINDOW_OPACITY")});
}

// Runs in a child process on the X display the test brought up: opens the real host window and
// prints how X shows it while its first frame is being drawn, and once that frame is in it.
int firstFrameChild(int argc, char **argv) {
  QGuiApplication application(argc, argv);
  HostWindow host({"--server", "http://127.0.0.1:9"});
  if (!host.create(defaultPluginRegistrations({}))) {
    std::printf("error %s\n", qPrintable(host.error()));
    return 1;
  }
  QQuickView *view = host.view();
  // The software renderer draws on this thread, so X can be asked in the middle of the frame.
  QObject::connect(
      view, &QQuickWindow::beforeRendering, &application,
      [view] {
        std::printf("drawing: visible %d, opacity %g; %s\n", view->isVisible(), view->opacity(),
                    qPrintable(describeOnX(view->winId())));
      },
      Qt::SingleShotConnection);
  QObject::connect(&host, &HostWindow::firstFrameSwapped, &application, [view] {
    QGuiApplication::sync();
    std::printf("first frame: visible %d, opacity %g; %s\n", view->isVisible(), view->opacity(),
                qPrintable(describeOnX(view->winId())));
    QGuiApplication::exit(0);
  });
  QTimer::singleShot(20000, &application, [] { QGuiApplication::exit(2); });
  return QGuiApplication::exec();
}
} // namespace

class TestHostStart : public QObject {
  Q_OBJECT

private slots:
  void aDisplayThatCannotBeOpenedEndsWithOneLine_data() {
    QTest::addColumn<QString>("variable");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("reason");
    const QString display = QStringLiteral(":%1").arg(unusedDisplayNumber());
    QTest::newRow("X display without a server")
        << "DISPLAY" << display << QStringLiteral("could not connect to display %1").arg(display);
    QTest::newRow("unknown platform") << "QT_QPA_PLATFORM"
                                      << "nosuch" << QStringLiteral("\"nosuch\"");
  }
  void aDisplayThatCannotBeOpenedEndsWithOneLine() {
    QFETCH(QString, variable);
    QFETCH(QString, value);
    QFETCH(QString, reason);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY", "QT_LOGGING_RULES"})
      environment.remove(QString::fromLatin1(name));
    environment.insert(variable, value);
    QProcess host;
    host.setProcessEnvironment(environment);
    host.start(QStringLiteral(ZENTREL_HOST_BINARY), {QStringLiteral("--server"), QStringLiteral("http://127.0.0.1:9")});
    QVERIFY(host.waitForFinished(20000));
    QCOMPARE(host.exitStatus(), QProcess::NormalExit);
    QCOMPARE(host.exitCode(), 1);
    QCOMPARE(host.readAllStandardOutput(), QByteArray());
    const QString error = QString::fromLocal8Bit(host.readAllStandardError());
    QCOMPARE(error.count(u'\n'), 1);
    QVERIFY2(error.startsWith(QStringLiteral("zentrel: ")) && error.contains(reason), qPrintable(error));
  }

  void onX11TheWindowIsSeenOnlyWithItsFirstFrame() {
    if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("xprop")).isEmpty())
      QSKIP("needs Xvfb and xprop");
    // Xvfb picks a free display itself and names it on its standard output.
    QProcess server;
    server.start(QStringLiteral("Xvfb"),
                 {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                  QStringLiteral("1920x1080x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    QTRY_VERIFY_WITH_TIMEOUT(server.canReadLine(), 10000);
    const QString display = u':' + QString::fromLatin1(server.readLine().trimmed());

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), display);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("QT_QUICK_BACKEND"), QStringLiteral("software"));
    QProcess child;
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(kFirstFrameChild)});
    const bool finished = child.waitForFinished(30000);
    server.terminate();
    server.waitForFinished(5000);
    QVERIFY(finished);
    const QString report = QString::fromLocal8Bit(child.readAllStandardOutput());
    QCOMPARE(child.exitCode(), 0);
    const QStringList lines = report.trimmed().split(u'\n');
    QCOMPARE(lines.size(), 2);
    // Mapped, but fully transparent while the interface is drawn in it.
    QVERIFY2(lines[0].startsWith(QStringLiteral("drawing: visible 1, opacity 0;")), qPrintable(lines[0]));
    QVERIFY2(lines[0].contains(QStringLiteral("IsViewable")), qPrintable(lines[0]));
    QVERIFY2(lines[0].contains(QStringLiteral("_NET_WM_WINDOW_OPACITY(CARDINAL) = 0")), qPrintable(lines[0]));
    // Opaque with its first frame.
    QVERIFY2(lines[1].startsWith(QStringLiteral("first frame: visible 1, opacity 1;")), qPrintable(lines[1]));
    QVERIFY2(lines[1].contains(QStringLiteral("_NET_WM_WINDOW_OPACITY(CARDINAL) = 4294967295")) ||
                 lines[1].contains(QStringLiteral("not found")),
             qPrintable(lines[1]));
  }
};

int main(int argc, char **argv) {
  if (argc > 1 && qstrcmp(argv[1], kFirstFrameChild) == 0)
    return firstFrameChild(argc, argv);
  QGuiApplication application(argc, argv);
  TestHostStart test;
  return QTest::qExec(&test, argc, argv);
}

#include "tst_host_start.moc"
