/*
 * Checks how the application starts when something goes wrong. Plugins are registered one after
 * another into a PlatformServices, and one that throws is counted and reported while the others
 * still take effect. The host window has to come up on the welcome screen in spite of such a
 * plugin, and a view with a missing root file has to fail with a warning.
 */
#include "app_language.h"
#include "app_router.h"
#include "host_window.h"
#include "plugin_registration.h"
#include "view_harness.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <QStyleHints>
#include <QQuickView>
#include <QTemporaryFile>
#include <QTest>

#include <stdexcept>

class TestStartup : public QObject {
  Q_OBJECT

private slots:
  void aFailingPluginIsReportedOnOneLineAndSkipped() {
    PlatformServices services;
    // A temporary file takes the place of the console, so the report can be read back.
    std::FILE *console = std::tmpfile();
    QList<PluginRegistration> list = {
        {QStringLiteral("app_info"), [](PlatformServices &s) { s.appInfo = std::make_unique<BuildAppInfo>(); }},
        {QStringLiteral("url_launcher"), [](PlatformServices &) { throw std::runtime_error("no launcher here"); }},
        {QStringLiteral("clipboard"), [](PlatformServices &s) { s.clipboard = std::make_unique<QtClipboard>(); }},
    };
    QCOMPARE(registerPlatformPlugins(services, list, console), 1);
    QVERIFY(services.appInfo);
    QVERIFY(!services.urlLauncher);
    QVERIFY(services.clipboard);

    std::rewind(console);
    char buffer[512] = {};
    // Reads one byte less than the buffer holds; n gives the length of the text.
    const size_t n = std::fread(buffer, 1, sizeof buffer - 1, console);
    std::fclose(console);
    const QString out = QString::fromUtf8(buffer, qsizetype(n));
    QCOMPARE(out.count(QLatin1Char('\n')), 1);
    QVERIFY(out.contains(QStringLiteral("url_launcher")));
    QVERIFY(out.contains(QStringLiteral("no launcher here")));
  }

  void startsAtTheWelcomeScreenEvenWithAFailingPlugin() {
    AppLanguage::instance()->setRussian();
    HostWindow host({"--server", "http://127.0.0.1:9"});
    QList<PluginRegistration> plugins = defaultPluginRegistrations({});
    // Appended after the default plugins, so they are registered before this one throws.
    plugins.append({QStringLiteral("url_launcher"), [](PlatformServices &) { throw std::runtime_error("broken"); }});
    QVERIFY2(host.create(plugins), qPrintable(host.error()));
    // The entry took the carets' blink over from Qt, whose own never stops.
    QCOMPARE(QGuiApplication::styleHints()->cursorFlashTime(), 0);

    QQuickView *view = host.view();
    QCOMPARE(view->title(), QStringLiteral("Zentrel"));
    QCOMPARE(view->minimumSize(), QSize(960, 680));
    QCOMPARE(view->size(), QSize(1280, 720));
    QCOMPARE(view->color(), QColor(0x2F, 0x2E, 0x33));
    QVERIFY(QTest::qWaitForWindowExposed(view));
    QQuickItem *createButton = findItem(view->rootObject(), QStringLiteral("createAccountButton"));
    QVERIFY(createButton);
    // The button text is in Russian because the language was set before the window was created.
    QCOMPARE(createButton->property("text").toString(), QStringLiteral("Создать аккаунт"));
  }

  void mainFailsCleanlyWhenTheRootCannotBeCreated() {
    // A view that cannot load is an error with a reason, not a crash.
    ViewHarness harness;
    QVERIFY(!harness.loadWithProperties(QUrl(QStringLiteral("qrc:/qt/qml/Zentrel/App/Missing.qml")), {}));
    QVERIFY(!harness.warnings().isEmpty());
  }
};

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
