// The application as it is put together: the real route table, the production plug-in list,
// the server setting as the entry reads it, and the lifecycle the home screen observes.
#include "accessibility_walk.h"
#include "app_lifecycle.h"
#include "app_router.h"
#include "chat_realtime_service.h"
#include "home_screen_state.h"
#include "host_window.h"
#include "plugin_registration.h"
#include "routes.h"
#include "scripted_http_server.h"
#include "scripted_websocket_server.h"
#include "secure_storage_service.h"
#include "signed_in_user.h"
#include "task_outcome.h"
#include "test_context.h"
#include "view_harness.h"

#include <QFile>
#include <QGuiApplication>
#include <QPointer>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <cstdio>
#include <stdexcept>

namespace {

// Whether a registration filled in the service it is named after. Every production plug-in must
// have its row here, so a new one cannot join the list untested.
const QList<std::pair<QString, bool (*)(const PlatformServices &)>> kServiceChecks = {
    {QStringLiteral("audio_player"), [](const PlatformServices &s) { return bool(s.makeAudioPlayer); }},
    {QStringLiteral("file_picker"), [](const PlatformServices &s) { return bool(s.filePicker); }},
    {QStringLiteral("secure_storage"), [](const PlatformServices &s) { return bool(s.secureStore); }},
    {QStringLiteral("audio_recorder"), [](const PlatformServices &s) { return bool(s.makeAudioRecorder); }},
    {QStringLiteral("image_picker"), [](const PlatformServices &s) { return bool(s.imagePicker); }},
    {QStringLiteral("app_info"), [](const PlatformServices &s) { return bool(s.appInfo); }},
    {QStringLiteral("app_directories"), [](const PlatformServices &s) { return bool(s.appDirectories); }},
    {QStringLiteral("url_launcher"), [](const PlatformServices &s) { return bool(s.urlLauncher); }},
    {QStringLiteral("clipboard"), [](const PlatformServices &s) { return bool(s.clipboard); }},
    {QStringLiteral("notifications"), [](const PlatformServices &s) { return bool(s.notifications); }},
    {QStringLiteral("launcher_badge"), [](const PlatformServices &s) { return bool(s.launcherBadge); }},
};

QStringList registeredServices(const PlatformServices &services) {
  QStringList out;
  for (const auto &[name, present] : kServiceChecks)
    if (present(services))
      out << name;
  return out;
}

QStringList productionNames() {
  QStringList names;
  for (const PluginRegistration &r : defaultPluginRegistrations(QStringLiteral("wiring")))
    names << r.name;
  return names;
}

QString readAll(std::FILE *file) {
  std::rewind(file);
  QByteArray bytes;
  char buffer[512];
  while (const size_t n = std::fread(buffer, 1, sizeof buffer, file))
    bytes.append(buffer, qsizetype(n));
  return QString::fromUtf8(bytes);
}

// A profile of its own for each window, so the real keychain holds nothing from elsewhere.
QByteArray freshProfile() {
  static int made = 0;
  return QStringLiteral("wiring%1x%2").arg(QCoreApplication::applicationPid()).arg(++made).toLatin1();
}

// The application's context with its route table, scripted servers for HTTP and the realtime
// channel, and the realtime service. The routed screens go before the service they hold.
struct RoutedApp {
  RoutedApp() : t(http.baseUrl()), realtime(&t.clock, ws.api()) {
    t.context.realtime = &realtime;
    registerRoutes(t.router, t.context);
  }
  ~RoutedApp() {
    t.router.go(QStringLiteral("/closed"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  ScriptedHttpServer http;
  ScriptedWebSocketServer ws;
  TestContext t;
  ChatRealtimeService realtime;
};

const PhraseKeyPair kPair{QStringLiteral("abandon ability able"),
                          QStringLiteral("c0ffee00c0ffee00c0ffee00c0ffee00c0ffee00c0ffee00c0ffee00c0ffee00")};

// Loads the screen the router shows with its state and lets it get through its first steps.
bool loadSettled(ViewHarness &harness, AppRouter &router, const QString &path) {
  QObject *state = router.currentState();
  if (!harness.load(router.data(router.index(0), AppRouter::ViewUrlRole).toUrl(), state))
    return false;
  if (path == QLatin1String("/"))
    return QTest::qWaitFor([state] { return !state->property("checking").toBool(); });
  if (path == QLatin1String("/create"))
    return QTest::qWaitFor([state] { return state->property("hasPhrase").toBool(); });
  return true;
}

} // namespace

class TestAppWiring : public QObject {
  Q_OBJECT

private slots:
  void everyLocationOpensItsScreen_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("view");
    QTest::addColumn<QString>("stateClass");
    const QVariant pair = phraseRouteValue(kPair);
    QTest::newRow("/") << "/" << QVariant() << "Auth/WelcomeScreen" << "WelcomeScreenState";
    QTest::newRow("/create") << "/create" << QVariant() << "Auth/CreatePhraseScreen" << "CreatePhraseScreenState";
    QTest::newRow("/create with a pair") << "/create" << pair << "Auth/CreatePhraseScreen" << "CreatePhraseScreenState";
    QTest::newRow("/restore") << "/restore" << QVariant() << "Auth/RestorePhraseScreen" << "RestorePhraseScreenState";
    QTest::newRow("/home") << "/home" << QVariant() << "Home/HomeScreen" << "HomeScreenState";
    QTest::newRow("/profile") << "/profile" << QVariant() << "Settings/ProfileScreen" << "ProfileScreenState";
    QTest::newRow("/complete-profile") << "/complete-profile" << pair << "Auth/CompleteProfileScreen"
                                       << "CompleteProfileScreenState";
    QTest::newRow("/update-required") << "/update-required" << QVariant() << "Auth/UpdateRequiredScreen"
                                      << "UpdateRequiredScreenState";
  }

  void everyLocationOpensItsScreen() {
    QFETCH(QString, path);
    QFETCH(QVariant, value);
    QFETCH(QString, view);
    QFETCH(QString, stateClass);
    RoutedApp app;
    AppRouter &router = app.t.router;
    router.go(path, value);
    QCOMPARE(router.currentPath(), path);
    const QUrl url = router.data(router.index(0), AppRouter::ViewUrlRole).toUrl();
    QCOMPARE(url, QUrl(QStringLiteral("qrc:/qt/qml/Zentrel/%1.qml").arg(view)));
    QObject *state = router.currentState();
    QVERIFY(state);
    QCOMPARE(QString::fromLatin1(state->metaObject()->className()), stateClass);

    // The screen loads with the state its route built, without a single warning, and gets
    // through its first steps (the welcome screen's checks, a new account's phrase).
    ViewHarness harness(QSize(1280, 720));
    QVERIFY2(loadSettled(harness, router, path), qPrintable(harness.warnings().join('\n')));
    QCOMPARE(harness.warnings(), QStringList());
  }

  // A screen reader can name every control of every screen; a screen joins with its route.
  void everyScreenNamesItsControls_data() { everyLocationOpensItsScreen_data(); }

  void everyScreenNamesItsControls() {
    QFETCH(QString, path);
    QFETCH(QVariant, value);
    accessibility_walk::activate();
    RoutedApp app;
    app.t.router.go(path, value);
    ViewHarness harness(QSize(1280, 720));
    QVERIFY(loadSettled(harness, app.t.router, path));
    harness.grab();
    const accessibility_walk::Findings found = accessibility_walk::controlsOf(harness.view());
    QVERIFY(found.controls > 0);
    QVERIFY2(found.unnamed.isEmpty(), qPrintable(found.unnamed.join(QStringLiteral(", "))));
  }

  void anUnlistedLocationIsNoScreen() {
    TestContext t;
    registerRoutes(t.router, t.context);
    t.router.go(QStringLiteral("/settings"));
    QCOMPARE(t.router.data(t.router.index(0), AppRouter::ViewUrlRole).toUrl(),
             QUrl(QString::fromLatin1(AppRouter::kUnknownRouteView)));
  }

  void theProductionPluginsRegisterEveryService() {
    const QStringList names = productionNames();
    QStringList checked;
    for (const auto &check : kServiceChecks)
      checked << check.first;
    QCOMPARE(names, checked);
    // The module-side registrations the host's plug-ins need.
    for (const char *needed : {"file_picker", "secure_storage", "image_picker", "app_info", "app_directories", "url_launcher"})
      QVERIFY2(names.contains(QLatin1String(needed)), needed);

    PlatformServices services;
    std::FILE *console = std::tmpfile();
    QCOMPARE(registerPlatformPlugins(services, defaultPluginRegistrations(QStringLiteral("wiring")), console), 0);
    QCOMPARE(readAll(console), QString());
    std::fclose(console);
    QCOMPARE(registeredServices(services), checked);
  }

  void aFailingProductionPluginIsReportedAndTheRestRegister_data() {
    QTest::addColumn<QString>("failing");
    for (const QString &name : productionNames())
      QTest::newRow(qPrintable(name)) << name;
  }

  void aFailingProductionPluginIsReportedAndTheRestRegister() {
    QFETCH(QString, failing);
    QList<PluginRegistration> list = defaultPluginRegistrations(QStringLiteral("wiring"));
    for (PluginRegistration &r : list)
      if (r.name == failing)
        r.registerInto = [](PlatformServices &) { throw std::runtime_error("not on this machine"); };

    PlatformServices services;
    std::FILE *console = std::tmpfile();
    QCOMPARE(registerPlatformPlugins(services, list, console), 1);
    const QString out = readAll(console);
    std::fclose(console);
    QCOMPARE(out.count(QLatin1Char('\n')), 1);
    QVERIFY(out.contains(failing));
    QVERIFY(out.contains(QStringLiteral("not on this machine")));
    QStringList expected = productionNames();
    expected.removeAll(failing);
    QCOMPARE(registeredServices(services), expected);
  }

  void theServerSettingReachesTheRequestsTheAppSends_data() {
    QTest::addColumn<bool>("asArgument");
    QTest::addColumn<bool>("inEnvironment");
    QTest::newRow("--server") << true << false;
    QTest::newRow("ZENTREL_SERVER") << false << true;
    QTest::newRow("--server over ZENTREL_SERVER") << true << true;
  }

  void theServerSettingReachesTheRequestsTheAppSends() {
    QFETCH(bool, asArgument);
    QFETCH(bool, inEnvironment);
    ScriptedHttpServer server;
    ScriptedHttpServer other;
    // With both, the environment names a server that must never be asked.
    const QString fromEnvironment = asArgument ? other.baseUrl() : server.baseUrl();
    if (inEnvironment)
      qputenv("ZENTREL_SERVER", fromEnvironment.toUtf8());
    const auto unset = qScopeGuard([] { qunsetenv("ZENTREL_SERVER"); });

    const QByteArray profile = freshProfile();
    QList<QByteArray> arguments{"--profile", profile};
    if (asArgument)
      arguments << "--server" << server.baseUrl().toUtf8();
    HostWindow host(arguments);
    QVERIFY2(host.create(defaultPluginRegistrations(QString::fromLatin1(profile))), qPrintable(host.error()));

    // The welcome screen's first step asks the server for the lowest version it accepts.
    QTRY_VERIFY(server.requestCount() >= 1);
    QCOMPARE(server.requests().first().method, QByteArray("GET"));
    QCOMPARE(server.requests().first().path, QStringLiteral("/version"));
    QCOMPARE(other.requestCount(), 0);
  }

  void focusMovingAwayIsNotLeavingAndQuitIsDetaching() {
    // The home screen as its route builds it, signed in, observing the running application.
    RoutedApp app;
    {
      SecureStorageService storage(app.t.context);
      auto outcome = startTask(storage.saveUserId(42));
      QTRY_VERIFY(outcome->done);
      QVERIFY(!outcome->error);
    }
    app.t.router.go(QStringLiteral("/home"));
    QPointer<HomeScreenState> home = qobject_cast<HomeScreenState *>(app.t.router.currentState());
    QVERIFY(home);
    QTRY_VERIFY(home->heartbeatRunning());

    QtAppLifecycle observed;
    QSignalSpy changes(&observed, &AppLifecycle::changed);

    // Focus moves from one window to another, then the desktop reports the application
    // inactive (another application took the focus) and hidden (minimised).
    QWindow first;
    QWindow second;
    first.show();
    first.requestActivate();
    QTRY_COMPARE(QGuiApplication::focusWindow(), &first);
    second.show();
    second.requestActivate();
    QTRY_COMPARE(QGuiApplication::focusWindow(), &second);
    emit qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
    emit qGuiApp->applicationStateChanged(Qt::ApplicationHidden);
    QList<AppLifecycle::State> seen;
    for (const QList<QVariant> &change : changes)
      seen << change.at(0).value<AppLifecycle::State>();
    QVERIFY(!seen.contains(AppLifecycle::State::Detached));
    QCOMPARE(seen.mid(seen.size() - 2), (QList{AppLifecycle::State::Inactive, AppLifecycle::State::Hidden}));
    QVERIFY(home->heartbeatRunning());
    emit qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    QCOMPARE(changes.last().at(0).value<AppLifecycle::State>(), AppLifecycle::State::Resumed);

    // Quitting is the application going away for good.
    changes.clear();
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    QCoreApplication::exec();
    QCOMPARE(changes.size(), 1);
    QCOMPARE(changes.first().at(0).value<AppLifecycle::State>(), AppLifecycle::State::Detached);
    QVERIFY(!home->heartbeatRunning());
  }
};

QTEST_MAIN(TestAppWiring)
#include "tst_app_wiring.moc"
