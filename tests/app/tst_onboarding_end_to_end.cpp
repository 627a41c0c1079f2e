// A new user against the real server, through the application's own routes and views: create an
// account, complete the profile, land on home; start again and go straight home; restore the
// same account from its phrase on another profile.

#include "app_language.h"
#include "auth_api.h"
#include "chat_realtime_service.h"
#include "create_phrase_screen_state.h"
#include "home_screen_state.h"
#include "keychain_secure_store.h"
#include "reference_server.h"
#include "routes.h"
#include "secure_storage_service.h"
#include "task_outcome.h"
#include "test_context.h"
#include "view_harness.h"
#include "welcome_screen_state.h"
#include "zentrel_app.h"

#include <QQuickItem>
#include <QQuickView>
#include <QTest>

namespace {

// One run of the client: its context (keychain under `keychainService` when given), the
// realtime connection, the route table and the root view.
struct ClientRun {
  // realtime is given the addresses of members of t, so t has to be built first and outlive it;
  // the order of the members below sees to both.
  ClientRun(const QString &baseUrl, const QString &keychainService) : t(baseUrl), realtime(&t.clock, t.context.api, &t.credentials) {
    // An empty name keeps the store that TestContext made. The store is replaced before the routes
    // are registered and the first path is opened, so no screen starts with the old one.
    if (!keychainService.isEmpty())
      t.platform.secureStore = std::make_unique<KeychainSecureStore>(keychainService);
    t.context.realtime = &realtime;
    registerRoutes(t.router, t.context);
    app = std::make_unique<ZentrelApp>(&t.router);
    t.router.go(QStringLiteral("/"));
    harness = std::make_unique<ViewHarness>(QSize(1280, 720));
    // The view is handed a bare pointer to the app, which stays the property of this struct.
    harness->loadWithProperties(appViewUrl("App", "Main"), {{QStringLiteral("app"), QVariant::fromValue(app.get())}});
  }
  ~ClientRun() {
    // A test may have called quit() already. The second call finds empty pointers, and resetting
    // those does nothing.
    quit();
    // The screens go with the router, after the connection they would close.
    t.context.realtime = nullptr;
  }

  // The application going away: the home screen is detached, the window closed. The context
  // (keychain store, clock) stays, as the application's outlives its screens: a storage job
  // still under way must find them.
  void quit() {
    // On another route the cast gives null and there is no heartbeat to stop.
    if (auto *home = qobject_cast<HomeScreenState *>(t.router.currentState()))
      home->stopPresenceHeartbeat();
    // The window goes before the app, because its root item still holds the pointer passed in the
    // constructor.
    harness.reset();
    app.reset();
  }

  QString keychainService() const {
    // The cast is unchecked: it holds only while the store in use is a KeychainSecureStore.
    return static_cast<KeychainSecureStore *>(t.platform.secureStore.get())->serviceName();
  }
  QString path() const { return t.router.currentPath(); }
  QQuickItem *find(const char *name) const { return harness->find(QLatin1String(name)); }
  // Hands over whatever find() returns, so a test waits for the item first when the screen has
  // just changed.
  void click(const char *name) { harness->click(find(name)); }
  void type(const QString &text) {
    // Each character goes to the window as one key event that carries its text, and so reaches the
    // item with focus: click the field before typing. Space is sent under its own key code.
    for (QChar c : text)
      QTest::sendKeyEvent(QTest::Click, harness->view(), c == QLatin1Char(' ') ? Qt::Key_Space : Qt::Key_unknown,
                          QString(c), Qt::NoModifier);
  }
  // Keeps three results apart: the value, an empty string when nothing is stored, and "<failed>"
  // for an error or a read that takes over 10 seconds. A broken read can't pass for a missing
  // value.
  QString stored(const char *key) {
    SecureStorageService storage(t.context);
    auto outcome = startTask(storage.readValue(QLatin1String(key)));
    if (!QTest::qWaitFor([&] { return outcome->done; }, 10000) || outcome->error)
      return QStringLiteral("<failed>");
    return outcome->value->value_or(QString());
  }

  // Members are destroyed from the bottom up: view, app, connection, and the context they rely on
  // last.
  TestContext t;
  ChatRealtimeService realtime;
  std::unique_ptr<ZentrelApp> app;
  std::unique_ptr<ViewHarness> harness;
};

// Runs the event loop until the task is done. An error and a wait of over 10 seconds both come
// back as nullopt, so the caller learns that it failed but not why.
template <typename T> std::optional<T> await(QCoro::Task<T> task) {
  auto outcome = startTask(std::move(task));
  if (!QTest::qWaitFor([&] { return outcome->done; }, 10000) || outcome->error)
    return std::nullopt;
  return outcome->value;
}

} // namespace

// The clients stay in m_runs after their block ends, so a finished run keeps its context until
// cleanupTestCase().
class TestOnboardingEndToEnd : public QObject {
  Q_OBJECT

private slots:
  void initTestCase() {
    AppLanguage::instance()->setRussian();
    // When this check fails, Qt Test runs none of the test functions.
    QVERIFY2(m_server.start(), qPrintable(m_server.error()));
  }

  void cleanupTestCase() { m_runs.clear(); }

  void aNewUserSignsUpStartsAgainAndRestoresElsewhere() {
    // These three values are all that passes between the blocks: the first fills them, the second
    // reuses the keychain name, the third types the phrase, and both compare the user id.
    QString keychain;
    QString phrase;
    QString userId;
    {
      ClientRun &run = startClient(m_server.baseUrl());
      keychain = run.keychainService();
      QTRY_VERIFY(run.find("createAccountButton") && run.find("createAccountButton")->isVisible());
      QCOMPARE(run.path(), QStringLiteral("/"));
      run.click("createAccountButton");
      // Compared without waiting: the click has to change the route before it returns.
      QCOMPARE(run.path(), QStringLiteral("/create"));
      auto *create = qobject_cast<CreatePhraseScreenState *>(run.t.router.currentState());
      // The phrase arrives some time after the screen opens, hence the wait before it is copied.
      QTRY_VERIFY(create->hasPhrase());
      phrase = create->phrase();
      QTRY_COMPARE(run.find("phraseText")->property("text").toString(), phrase);
      run.harness->savePng(QStringLiteral("flow_create"));

      run.click("continueButton");
      QTRY_COMPARE(run.path(), QStringLiteral("/complete-profile"));
      QTRY_VERIFY(run.find("firstNameField"));
      run.click("firstNameField");
      // The blanks around the name are typed on purpose; the checks below expect it stored and
      // sent without them.
      run.type(QStringLiteral("  Алиса "));
      run.click("lastNameField");
      run.type(QStringLiteral("Тестова"));
      run.harness->savePng(QStringLiteral("flow_complete_profile"));
      run.click("continueButton");
      QTRY_COMPARE(run.path(), QStringLiteral("/home"));
      auto *home = qobject_cast<HomeScreenState *>(run.t.router.currentState());
      QTRY_VERIFY(home->heartbeatRunning());
      QTRY_COMPARE(run.realtime.state(), ChatRealtimeService::State::Open);
      run.harness->savePng(QStringLiteral("flow_home"));

      userId = run.stored(SecureStorageService::kUserIdKey);
      // The store holds the id as text, so the number from the home screen is converted before
      // comparing.
      QCOMPARE(QString::number(*home->userId()), userId);
      QCOMPARE(run.stored(SecureStorageService::kFirstNameKey), QStringLiteral("Алиса"));
      QCOMPARE(run.stored(SecureStorageService::kLastNameKey), QStringLiteral("Тестова"));
      QCOMPARE(run.stored(SecureStorageService::kPhraseKey), phrase);

      // The server holds the completed profile, this device's session and the presence.
      AuthApi api(run.t.context);
      const auto sessions = await(api.getSessions(*home->sessionId(), home->userId().value()));
      QVERIFY(sessions);
      // The account is new and has signed in only here, so one session is expected and it must be
      // the current one.
      QCOMPARE(sessions->size(), 1);
      QVERIFY(sessions->first().isCurrent());
      // Called with the key of an existing account, this has to return that account, which the
      // profile and first name confirm.
      const auto user = await(api.ensureUser(run.stored(SecureStorageService::kAccountKeyKey)));
      QVERIFY(user);
      QVERIFY(user->hasProfile());
      QCOMPARE(user->firstName(), std::optional<QString>(QStringLiteral("Алиса")));
      QCOMPARE(user->isOnline(), true);
      // The first client stops before the second one opens the same keychain entries.
      run.quit();
    }

    {
      // The next start on the same installation goes straight home.
      ClientRun &run = startClient(m_server.baseUrl(), keychain);
      // The client starts at "/" and moves on by itself, so the path is waited for.
      QTRY_COMPARE(run.path(), QStringLiteral("/home"));
      auto *home = qobject_cast<HomeScreenState *>(run.t.router.currentState());
      QTRY_VERIFY(home->heartbeatRunning());
      QCOMPARE(QString::number(*home->userId()), userId);
      QCOMPARE(run.harness->warnings(), QStringList());
      run.quit();
    }

    {
      // Another profile restores the same account from the phrase.
      ClientRun &run = startClient(m_server.baseUrl());
      // The login button shows that this client found no account in its own store.
      QTRY_VERIFY(run.find("loginButton") && run.find("loginButton")->isVisible());
      run.click("loginButton");
      QCOMPARE(run.path(), QStringLiteral("/restore"));
      QTRY_VERIFY(run.find("phraseInput"));
      run.click("phraseInput");
      run.type(phrase);
      run.click("continueButton");
      QTRY_COMPARE(run.path(), QStringLiteral("/home"));
      QCOMPARE(run.stored(SecureStorageService::kUserIdKey), userId);
      QCOMPARE(run.stored(SecureStorageService::kFirstNameKey), QStringLiteral("Алиса"));
      QCOMPARE(run.harness->warnings(), QStringList());
    }
  }

  void anOutdatedClientIsStopped() {
    // This test has a server of its own, as demanding version 99.0.0 on the shared one would turn
    // away the clients of the other test.
    ReferenceServer strict;
    QVERIFY2(strict.start({QStringLiteral("--min-version"), QStringLiteral("99.0.0")}), qPrintable(strict.error()));
    ClientRun &run = startClient(strict.baseUrl());
    QTRY_COMPARE(run.path(), QStringLiteral("/update-required"));
    QTRY_VERIFY(run.find("updateButton"));
    run.click("updateButton");
    // The test launcher keeps a list of what it was asked to open, so one click must leave one
    // entry.
    QCOMPARE(run.t.urlLauncher->opened.size(), size_t(1));
  }

private:
  ClientRun &startClient(const QString &baseUrl, const QString &keychainService = QString()) {
    m_runs.push_back(std::make_unique<ClientRun>(baseUrl, keychainService));
    // The reference stays valid when the vector grows, since only the owning pointers move and not
    // the runs themselves.
    return *m_runs.back();
  }

  // Declared before the runs, so any that are left are destroyed while the server still exists.
  ReferenceServer m_server;
  std::vector<std::unique_ptr<ClientRun>> m_runs;
};

// The GUI variant of the main function, as the tests open real windows.
QTEST_MAIN(TestOnboardingEndToEnd)
#include "tst_onboarding_end_to_end.moc"
