/*
 * Checks what the welcome screen decides at start: stay and show its buttons, report failing
 * storage, or move on to home, profile completion or the update notice. Creating the state starts
 * the check, so server replies and stored values must be set up before the state is built or its
 * route entered. The version check comes first, then the stored user id, then the stored account
 * key, which is confirmed through /auth/ensure. Held replies freeze the check halfway, and a clock
 * moved by hand stands in for long waits. Further tests load the view to check its texts, buttons
 * and language switch.
 */
#include "app_language.h"
#include "onboarding_test_support.h"
#include "scripted_http_server.h"
#include "test_context.h"
#include "view_harness.h"
#include "welcome_screen_state.h"
#include "zentrel_app.h"

#include <QPointer>
#include <QQuickItem>
#include <QTest>

namespace {

const QString kKey = QStringLiteral("5b2c1f0e9d8a7b6c5d4e3f2a1b0c9d8e7f6a5b4c3d2e1f0a9b8c7d6e5f4a3b2c");
const QString kPhrase = QStringLiteral("legal winner thank year wave sausage worth useful legal winner thank yellow");

// Both placeholders are filled by one arg() call, so text put in for the first is not searched
// again for the second. hasProfile decides whether the check ends at /home or at
// /complete-profile.
QByteArray userJson(bool hasProfile) {
  return QStringLiteral("{\"userId\": 42, \"accountKey\": \"%1\", \"username\": \"anna\", \"firstName\": "
                        "\"Анна\", \"lastName\": null, \"avatarUrl\": null, \"hasProfile\": %2}")
      .arg(kKey, hasProfile ? QStringLiteral("true") : QStringLiteral("false"))
      .toUtf8();
}

// Counts by exact path, because the version request reaches the same server and a plain total
// would mix the two.
int requestsTo(const ScriptedHttpServer &server, const QString &path) {
  int n = 0;
  for (const RecordedRequest &r : server.requests())
    n += r.path == path ? 1 : 0;
  return n;
}

// Each entry to "/" builds a new state, which starts its own check. The lambda keeps a reference
// to the context, so the context must outlive the route; it does, since the router is its member.
// Recorders for the target routes are set up by the tests themselves.
void addWelcomeRoute(TestContext &t) {
  t.router.addRoute(QStringLiteral("/"), appViewUrl("Auth", "WelcomeScreen"),
                    [&t](const QVariant &) { return new WelcomeScreenState(t.context); });
}

// Gives the stored strings the same type as the QVariantMap column of the data table, so that
// QCOMPARE can compare the two.
QVariantMap toVariantMap(const QMap<QString, QString> &map) {
  QVariantMap out;
  for (auto it = map.cbegin(); it != map.cend(); ++it)
    out.insert(it.key(), it.value());
  return out;
}

} // namespace

class TestWelcomeScreen : public QObject {
  Q_OBJECT

private slots:
  // The language is one object for the whole process, and some tests leave it in English.
  void init() { AppLanguage::instance()->setRussian(); }

  // The first three parts are compared as numbers from left to right, and the first difference
  // decides. 0.1.8 against 0.1.10 is outdated because 8 is less than 10, though as text it would
  // sort the other way. The third outcome, "fails", means that no answer could be worked out; the
  // restore test shows that the client is then let through.
  void isOutdated_data() {
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("minimum");
    QTest::addColumn<QString>("expected"); // "outdated", "accepted" or "fails"
    QTest::newRow("parts compare as numbers") << "0.1.8"
                                              << "0.1.10"
                                              << "outdated";
    QTest::newRow("decided at the second part") << "0.2.0"
                                                << "0.1.9"
                                                << "accepted";
    QTest::newRow("fourth part ignored") << "0.1.8"
                                         << "0.1.8.5"
                                         << "accepted";
    QTest::newRow("equal") << "0.1.8"
                           << "0.1.8"
                           << "accepted";
    QTest::newRow("major behind") << "0.1.8"
                                  << "1.0.0"
                                  << "outdated";
    // 1 and 0 match, and the minimum has no third part to compare, so there is no answer. In the
    // next row 0 against 1 settles it at the first part, and the missing third part is never
    // needed.
    QTest::newRow("two-part minimum") << "1.0.0"
                                      << "1.0"
                                      << "fails";
    QTest::newRow("two parts, decided early") << "0.9"
                                              << "1.0"
                                              << "outdated";
    QTest::newRow("letters") << "0.1.8"
                             << "0.1.x"
                             << "fails";
    // The third parts, 7 and 8, would already decide this, yet it fails: a part that is not a
    // number spoils the version even at a place that is not compared.
    QTest::newRow("letters after the third part") << "0.1.7.beta"
                                                  << "0.1.8"
                                                  << "fails";
    // Parts must be plain digits. A number parser that skips spaces or accepts a sign would let
    // this row and the next one through.
    QTest::newRow("space") << "0.1.8"
                           << "0.1. 9"
                           << "fails";
    QTest::newRow("sign") << "0.1.8"
                          << "0.1.-9"
                          << "fails";
    QTest::newRow("empty") << "0.1.8"
                           << ""
                           << "fails";
  }

  void isOutdated() {
    QFETCH(QString, current);
    QFETCH(QString, minimum);
    QFETCH(QString, expected);
    const std::optional<bool> result = WelcomeScreenState::isOutdated(current, minimum);
    // The empty optional must be tested before it is dereferenced. Turning the three outcomes into
    // words also makes a failed comparison readable.
    const QString got = !result   ? QStringLiteral("fails")
                        : *result ? QStringLiteral("outdated")
                                  : QStringLiteral("accepted");
    QCOMPARE(got, expected);
  }

  // Each row gives the server's replies and what is stored, then the route reached, the value
  // passed to it, the storage afterwards and the number of /auth/ensure calls. The last two catch
  // side effects that the route alone would not show, such as a key lost on failure or a needless
  // request.
  void restorePaths_data() {
    QTest::addColumn<bool>("serverUp");
    QTest::addColumn<QByteArray>("versionReply");
    QTest::addColumn<QVariantMap>("stored");
    QTest::addColumn<QByteArray>("ensureReply"); // empty: the server fails with 500
    QTest::addColumn<QString>("path");           // "/" means the buttons appeared
    QTest::addColumn<QVariantMap>("value");
    QTest::addColumn<QVariantMap>("storedAfter");
    QTest::addColumn<int>("ensureCalls");

    const QString user = QLatin1String(SecureStorageService::kUserIdKey);
    const QString key = QLatin1String(SecureStorageService::kAccountKeyKey);
    const QString phrase = QLatin1String(SecureStorageService::kPhraseKey);
    // The rows rely on the client's own version being at least 0.1.0 and below 0.1.10, because the
    // first minimum must let it pass and the second must stop it.
    const QByteArray current = "{\"minVersion\": \"0.1.0\"}";
    const QVariantMap none;

    // The version outranks a stored session: user id 5 would lead home, but the client is sent to
    // the update notice first. The id stays in storage.
    QTest::newRow("outdated client") << true << QByteArray("{\"minVersion\": \"0.1.10\"}") << QVariantMap{{user, "5"}}
                                     << QByteArray() << "/update-required" << none << QVariantMap{{user, "5"}} << 0;
    // A minimum that cannot be compared does not lock the client out. The check carries on as if
    // the version had been accepted, so stored id 7 still leads home.
    QTest::newRow("two-part minimum lets the client through")
        << true << QByteArray("{\"minVersion\": \"0.1\"}") << QVariantMap{{user, "7"}} << QByteArray() << "/home"
        << none << QVariantMap{{user, "7"}} << 0;
    QTest::newRow("letters in the minimum let the client through")
        << true << QByteArray("{\"minVersion\": \"9.x.0\"}") << none << QByteArray() << "/" << none << none << 0;
    QTest::newRow("minimum that is not text lets the client through")
        << true << QByteArray("{\"minVersion\": 10}") << QVariantMap{{user, "7"}} << QByteArray() << "/home" << none
        << QVariantMap{{user, "7"}} << 0;
    // A stored user id is enough to go home without asking the server, even when the version check
    // fails too. The account key beside it is not sent.
    QTest::newRow("stored user id, server down")
        << false << QByteArray() << QVariantMap{{user, "17"}, {key, kKey}} << QByteArray() << "/home" << none
        << QVariantMap{{user, "17"}, {key, kKey}} << 0;
    // Nothing can confirm the key, so the buttons appear, but the key stays for the next start.
    // The call count is 0 because the scripted server is not the one addressed.
    QTest::newRow("account key, server down") << false << QByteArray() << QVariantMap{{key, kKey}} << QByteArray()
                                              << "/" << none << QVariantMap{{key, kKey}} << 0;
    QTest::newRow("account key, server fails")
        << true << current << QVariantMap{{key, kKey}} << QByteArray() << "/" << none << QVariantMap{{key, kKey}} << 1;
    // A confirmed profile fills in the user fields next to the key and phrase already stored. Null
    // fields of the reply are stored as empty strings, as the last name and avatar show.
    QTest::newRow("account key, completed profile")
        << true << current << QVariantMap{{key, kKey}, {phrase, kPhrase}} << userJson(true) << "/home" << none
        << QVariantMap{{key, kKey},
                       {phrase, kPhrase},
                       {user, "42"},
                       {QLatin1String(SecureStorageService::kUsernameKey), "anna"},
                       {QLatin1String(SecureStorageService::kFirstNameKey), QStringLiteral("Анна")},
                       {QLatin1String(SecureStorageService::kLastNameKey), ""},
                       {QLatin1String(SecureStorageService::kAvatarKey), ""}}
        << 1;
    // Without a profile nothing new is stored; the phrase and key are handed on in the route value
    // instead. A phrase that is not stored is passed as an empty string.
    QTest::newRow("account key, no profile, no phrase")
        << true << current << QVariantMap{{key, kKey}} << userJson(false) << "/complete-profile"
        << QVariantMap{{"phrase", ""}, {"accountKey", kKey}} << QVariantMap{{key, kKey}} << 1;
    QTest::newRow("account key, no profile, phrase stored")
        << true << current << QVariantMap{{key, kKey}, {phrase, kPhrase}} << userJson(false) << "/complete-profile"
        << QVariantMap{{"phrase", kPhrase}, {"accountKey", kKey}} << QVariantMap{{key, kKey}, {phrase, kPhrase}} << 1;
    // An empty key counts as no key, so the server is not asked, although it stands ready to
    // confirm one.
    QTest::newRow("empty account key") << true << current << QVariantMap{{key, ""}} << userJson(true) << "/" << none
                                       << QVariantMap{{key, ""}} << 0;
    QTest::newRow("nothing stored") << true << current << none << userJson(true) << "/" << none << none << 0;
    // The stored id must be a number. "abc" does not lead home, and with no account key to fall
    // back on the buttons appear. The bad value is left in storage.
    QTest::newRow("user id that is not a number") << true << current << QVariantMap{{user, "abc"}} << userJson(true)
                                                  << "/" << none << QVariantMap{{user, "abc"}} << 0;
  }

  void restorePaths() {
    QFETCH(bool, serverUp);
    QFETCH(QByteArray, versionReply);
    QFETCH(QVariantMap, stored);
    QFETCH(QByteArray, ensureReply);
    QFETCH(QString, path);
    QFETCH(QVariantMap, value);
    QFETCH(QVariantMap, storedAfter);
    QFETCH(int, ensureCalls);

    ScriptedHttpServer server;
    server.script(QStringLiteral("/version"), ScriptedReply::json(versionReply));
    // An empty reply in the table stands for a server error, so a row needs no separate status
    // column.
    server.script(QStringLiteral("/auth/ensure"), ensureReply.isEmpty()
                                                      ? ScriptedReply::json("{\"detail\": \"down\"}", 500)
                                                      : ScriptedReply::json(ensureReply));
    TestContext t(serverUp ? server.baseUrl() : refusingBaseUrl());
    QMap<QString, QString> seed;
    for (auto it = stored.cbegin(); it != stored.cend(); ++it)
      seed.insert(it.key(), it.value().toString());
    // Storage is seeded before the route is entered, because entering it creates the state and
    // starts the check.
    QVERIFY(seedStore(t, seed));
    RouteRecorder routes(
        t.router, {QStringLiteral("/home"), QStringLiteral("/complete-profile"), QStringLiteral("/update-required")});
    addWelcomeRoute(t);

    t.router.go(QStringLiteral("/"));
    QPointer<WelcomeScreenState> state = qobject_cast<WelcomeScreenState *>(t.router.currentState());
    QVERIFY(state);
    // The check must already be running when go() returns; otherwise the wait below could end
    // before anything had happened.
    QCOMPARE(state->checking(), true);
    // The path is tested first on purpose. Once the router has moved on, the state may be
    // destroyed, and the short circuit keeps it from being used.
    QTRY_VERIFY(t.router.currentPath() != QLatin1String("/") || !state->checking());

    QCOMPARE(t.router.currentPath(), path);
    if (path == QLatin1String("/"))
      QCOMPARE(state->storageUnavailable(), false);
    else
      QCOMPARE(routes.values.value(path).toMap(), value);
    QCOMPARE(requestsTo(server, QStringLiteral("/auth/ensure")), ensureCalls);
    // The version request goes out first, so the last request recorded is the /auth/ensure call,
    // and its body must carry the stored key.
    if (ensureCalls > 0)
      QVERIFY(server.requests().last().body.contains(kKey.toLatin1()));
    QCOMPARE(toVariantMap(storedSignIn(t)), storedAfter);
  }

  // A row either holds the version check or answers it and holds the session check. What is stored
  // decides the way out: a user id still leads home, while an account key that nobody confirmed
  // leads to the buttons.
  void aServerThatNeverAnswersIsGivenUpOn_data() {
    QTest::addColumn<bool>("versionAnswered");
    QTest::addColumn<QString>("storedKey"); // what secure storage holds
    QTest::addColumn<QString>("path");
    QTest::newRow("version check, signed-in user goes home")
        << false << QString::fromLatin1(SecureStorageService::kUserIdKey) << "/home";
    QTest::newRow("session check, the buttons appear")
        << true << QString::fromLatin1(SecureStorageService::kAccountKeyKey) << "/";
  }
  void aServerThatNeverAnswersIsGivenUpOn() {
    QFETCH(bool, versionAnswered);
    QFETCH(QString, storedKey);
    QFETCH(QString, path);
    // The server takes the connection and the request, and never says a word.
    ScriptedHttpServer server;
    // Just one request is held in each row. If the version check is held, /auth/ensure is not
    // reached; if it is answered, the session check is the one that hangs. That is why the wait
    // below expects exactly 1.
    server.script(QStringLiteral("/version"),
                  versionAnswered ? ScriptedReply::json("{\"minVersion\": \"0.1.0\"}") : ScriptedReply::hold());
    server.script(QStringLiteral("/auth/ensure"), ScriptedReply::hold());
    TestContext t(server.baseUrl());
    QVERIFY(seedStore(
        t, {{storedKey, storedKey == QLatin1String(SecureStorageService::kUserIdKey) ? QStringLiteral("5") : kKey}}));
    RouteRecorder routes(t.router, {QStringLiteral("/home")});
    addWelcomeRoute(t);
    t.router.go(QStringLiteral("/"));
    QPointer<WelcomeScreenState> state = qobject_cast<WelcomeScreenState *>(t.router.currentState());
    QTRY_COMPARE(server.heldCount(), 1);
    // The limit is 15 seconds, tested from both sides: at 14900 ms the check must still be
    // running, and 100 ms more must end it. The context's clock is moved by hand, so the test does
    // not really wait that long.
    t.clock.advance(std::chrono::milliseconds(14900));
    // Lets anything set off by the clock run, so that a limit that ends too early is noticed by
    // the next check.
    QCoreApplication::processEvents();
    QVERIFY(state && state->checking());
    t.clock.advance(std::chrono::milliseconds(100));
    QTRY_VERIFY(t.router.currentPath() != QLatin1String("/") || !state->checking());
    QCOMPARE(t.router.currentPath(), path);
  }

  // Stored user id 5 would send the screen home as soon as the version is accepted. The reply
  // comes after the screen has been left, so a callback that outlived it would pull the user away
  // from /restore.
  void aScreenThatWentAwayNavigatesNowhere() {
    ScriptedHttpServer server;
    server.script(QStringLiteral("/version"), ScriptedReply::hold());
    TestContext t(server.baseUrl());
    QVERIFY(seedStore(t, {{QLatin1String(SecureStorageService::kUserIdKey), QStringLiteral("5")}}));
    RouteRecorder routes(t.router, {QStringLiteral("/home"), QStringLiteral("/restore")});
    addWelcomeRoute(t);
    t.router.go(QStringLiteral("/"));
    QPointer<QObject> welcome = t.router.currentState();
    QTRY_COMPARE(server.heldCount(), 1);

    t.router.go(QStringLiteral("/restore"));
    // Waits until the old state is really destroyed; answering sooner would test a screen that
    // still exists.
    QTRY_VERIFY(!welcome);
    server.answerHeld(ScriptedReply::json("{\"minVersion\": \"0.1.0\"}"));
    // A wrong navigation would come late, after the reply has travelled back, so it gets 200 ms to
    // appear before the path is checked.
    QTest::qWait(200);
    QCOMPARE(t.router.currentPath(), QStringLiteral("/restore"));
    QVERIFY(!routes.values.contains(QStringLiteral("/home")));
  }

  void showsOnlyTheProgressIndicatorWhileChecking() {
    ScriptedHttpServer server;
    server.script(QStringLiteral("/version"), ScriptedReply::hold());
    TestContext t(server.baseUrl());
    // Built directly, without the router, as this test does not navigate. The view is declared
    // after the state and so is destroyed first, never outliving the object it shows.
    WelcomeScreenState state(t.context);
    ViewHarness harness;
    QVERIFY(harness.load("Auth", "WelcomeScreen", &state));
    QTRY_COMPARE(server.heldCount(), 1);
    QVERIFY(state.checking());
    QVERIFY(!harness.find(QStringLiteral("createAccountButton"))->isVisible());
    // Not a single text may be visible during the check, not even the language buttons.
    QVERIFY(harness.visibleTexts().isEmpty());

    server.answerHeld(ScriptedReply::json("{\"minVersion\": \"0.1.0\"}"));
    QTRY_VERIFY(!state.checking());
    QVERIFY(harness.find(QStringLiteral("createAccountButton"))->isVisible());
    QCOMPARE(harness.warnings(), QStringList());
  }

  // Neither a version reply nor stored data is set up, and the check must still end with the
  // buttons on show.
  void showsTheWelcomeLayoutInRussian() {
    ScriptedHttpServer server;
    TestContext t(server.baseUrl());
    WelcomeScreenState state(t.context);
    ViewHarness harness;
    QVERIFY(harness.load("Auth", "WelcomeScreen", &state));
    QTRY_VERIFY(!state.checking());
    QCOMPARE(harness.warnings(), QStringList());
    const QStringList texts = harness.visibleTexts();
    for (const char *text : {"Русский", "English", "Zentrel", "Безопасный мессенджер", "Создать аккаунт", "Войти"})
      QVERIFY2(texts.contains(QString::fromUtf8(text)), text);
    QCOMPARE(harness.find(QStringLiteral("russianButton"))->property("selected").toBool(), true);
    harness.savePng(QStringLiteral("welcome_ru"));
  }

  void buttonsGoToCreateAndRestore() {
    ScriptedHttpServer server;
    TestContext t(server.baseUrl());
    RouteRecorder routes(t.router, {QStringLiteral("/create"), QStringLiteral("/restore")});
    addWelcomeRoute(t);
    t.router.go(QStringLiteral("/"));
    auto *state = qobject_cast<WelcomeScreenState *>(t.router.currentState());
    ViewHarness harness;
    QVERIFY(harness.load("Auth", "WelcomeScreen", state));
    QTRY_VERIFY(!state->checking());
    harness.click(harness.find(QStringLiteral("createAccountButton")));
    QCOMPARE(t.router.currentPath(), QStringLiteral("/create"));
    // /create is entered without a value: an invalid QVariant means that nothing was passed along.
    QVERIFY(!routes.values.value(QStringLiteral("/create")).isValid());

    // The click has left the first welcome screen, so returning to "/" makes a new state with its
    // own check, and that state needs a view of its own.
    t.router.go(QStringLiteral("/"));
    auto *second = qobject_cast<WelcomeScreenState *>(t.router.currentState());
    ViewHarness other;
    QVERIFY(other.load("Auth", "WelcomeScreen", second));
    QTRY_VERIFY(!second->checking());
    other.click(other.find(QStringLiteral("loginButton")));
    QCOMPARE(t.router.currentPath(), QStringLiteral("/restore"));
  }

  // Follows one screen through failure, a failed retry and recovery. While storage is unavailable
  // the create button stays hidden and the notice takes its place.
  void aFailingStorageIsReportedWithARetry() {
    ScriptedHttpServer server;
    TestContext t(server.baseUrl());
    SwitchableSecureStore *store = makeStoreSwitchable(t);
    // Must be set before the state is created, because creating it starts the check that reads
    // storage.
    store->unavailable = true;
    WelcomeScreenState state(t.context);
    ViewHarness harness;
    QVERIFY(harness.load("Auth", "WelcomeScreen", &state));
    QTRY_VERIFY(state.storageUnavailable());
    QVERIFY(!state.checking());
    QVERIFY(harness.visibleTexts().contains(QStringLiteral("Защищённое хранилище недоступно")));
    QVERIFY(!harness.find(QStringLiteral("createAccountButton"))->isVisible());
    harness.savePng(QStringLiteral("welcome_storage_unavailable_ru"));

    // Still unavailable: the retry ends on the same notice.
    harness.click(harness.find(QStringLiteral("retryButton")));
    // The click must start a new check at once. Without this line the wait below could pass on the
    // result of the first check and prove nothing about the retry.
    QVERIFY(state.checking());
    QTRY_VERIFY(!state.checking());
    QVERIFY(state.storageUnavailable());

    AppLanguage::instance()->setEnglish();
    QVERIFY(harness.visibleTexts().contains(QStringLiteral("Secure storage is unavailable")));
    QVERIFY(harness.visibleTexts().contains(QStringLiteral("Retry")));
    harness.savePng(QStringLiteral("welcome_storage_unavailable_en"));

    // The same state object recovers: a successful retry has to clear the notice as well as end
    // the check.
    store->unavailable = false;
    harness.click(harness.find(QStringLiteral("retryButton")));
    QTRY_VERIFY(!state.checking());
    QVERIFY(!state.storageUnavailable());
    QVERIFY(harness.find(QStringLiteral("createAccountButton"))->isVisible());
    QCOMPARE(harness.warnings(), QStringList());
  }

  // Storage works when the key is read and breaks before the confirmed user can be written.
  // Holding the /auth/ensure reply opens that gap. The screen must then report the failure and
  // stay, not go home with a sign-in that was not saved.
  void aStorageFailingAfterTheServerAnsweredIsReportedToo() {
    ScriptedHttpServer server;
    server.script(QStringLiteral("/auth/ensure"), ScriptedReply::hold());
    TestContext t(server.baseUrl());
    SwitchableSecureStore *store = makeStoreSwitchable(t);
    QVERIFY(seedStore(t, {{QLatin1String(SecureStorageService::kAccountKeyKey), kKey}}));
    RouteRecorder routes(t.router, {QStringLiteral("/home")});
    addWelcomeRoute(t);
    t.router.go(QStringLiteral("/"));
    auto *state = qobject_cast<WelcomeScreenState *>(t.router.currentState());
    QTRY_COMPARE(server.heldCount(), 1);
    store->unavailable = true;
    server.answerHeld(ScriptedReply::json(userJson(true)));
    QTRY_VERIFY(!state->checking());
    QVERIFY(state->storageUnavailable());
    QCOMPARE(t.router.currentPath(), QStringLiteral("/"));
  }

  void aLanguageSwitchKeepsTheScreenAndChangesEveryText() {
    ScriptedHttpServer server;
    TestContext t(server.baseUrl());
    addWelcomeRoute(t);
    t.router.go(QStringLiteral("/"));
    // This test loads the application's main view instead of the bare screen, so the locale name
    // and the router take part in the switch too.
    ZentrelApp app(&t.router);
    ViewHarness harness;
    QVERIFY(
        harness.loadWithProperties(appViewUrl("App", "Main"), {{QStringLiteral("app"), QVariant::fromValue(&app)}}));
    auto *stateBefore = qobject_cast<WelcomeScreenState *>(t.router.currentState());
    QTRY_VERIFY(!stateBefore->checking());
    // The pointer is kept to compare identity later: finding the very same item after the switch
    // shows that the screen was not rebuilt.
    QQuickItem *createBefore = harness.find(QStringLiteral("createAccountButton"));
    QVERIFY(createBefore);
    const QStringList russian = harness.visibleTexts();

    harness.click(harness.find(QStringLiteral("englishButton")));
    QCOMPARE(AppLanguage::instance()->code(), QStringLiteral("en"));
    QCOMPARE(app.localeName(), QStringLiteral("en"));
    // Same screen, same state, new texts.
    QCOMPARE(t.router.currentState(), stateBefore);
    QCOMPARE(harness.find(QStringLiteral("createAccountButton")), createBefore);
    const QStringList english = harness.visibleTexts();
    for (const char *text : {"Secure messaging", "Create account", "Sign in"})
      QVERIFY2(english.contains(QString::fromUtf8(text)), text);
    QVERIFY(!english.contains(QStringLiteral("Безопасный мессенджер")));
    QCOMPARE(harness.find(QStringLiteral("englishButton"))->property("selected").toBool(), true);
    QCOMPARE(harness.find(QStringLiteral("russianButton"))->property("selected").toBool(), false);
    // Equal counts show that no text appears or vanishes with the language.
    QCOMPARE(russian.size(), english.size());
    QCOMPARE(harness.warnings(), QStringList());
    QTest::qWait(250); // let the highlight finish its 200 ms move before the picture
    harness.savePng(QStringLiteral("welcome_en"));
  }
};

// As Q_OBJECT is used in a .cpp file, the generated moc file must be included after the class.
QTEST_MAIN(TestWelcomeScreen)
#include "tst_welcome_screen.moc"
