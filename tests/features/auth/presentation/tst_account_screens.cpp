/*
 * Drives the phrase creation, phrase restore and update notice screens through their state
 * objects, mostly with the real view loaded on top, and checks the route reached, the requests
 * sent, the stored keys and the visible texts. A test first picks a scripted server or a refusing
 * address, builds a TestContext on it, then the state, then the view. Replies have to be scripted
 * before the action that asks for them. Storage and network work finishes later, so tests poll for
 * a route, a message or a flag before comparing results.
 */
#include "app_language.h"
#include "app_strings.h"
#include "auth_local_repository.h"
#include "create_phrase_screen_state.h"
#include "onboarding_test_support.h"
#include "restore_phrase_screen_state.h"
#include "routes.h"
#include "scripted_http_server.h"
#include "signed_in_user.h"
#include "update_required_screen_state.h"
#include "view_harness.h"
#include "welcome_screen_state.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>

namespace {

// Twelve words with a valid checksum. The word "year" occurs in it too, so swapping "yellow" for
// "year" breaks the checksum while using only known words.
const QString kValidPhrase =
    QStringLiteral("legal winner thank year wave sausage worth useful legal winner thank yellow");
// " abandon art" occurs once, at the end, which lets restoreOutcomes replace exactly that stretch
// with tabs and line breaks.
const QString kPhrase24 = QStringLiteral(
    "abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon "
    "abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon art");

// Builds the server's user answer. The names and avatar are fixed, and the stored-state checks
// below repeat them, so both must change together. The flag is inserted as the word true or false
// because the readers refuse a number for hasProfile. The two-argument arg fills %2 and %3 in one
// pass, so a percent sign in the key is not taken for a place marker.
QByteArray userJson(qint64 id, const QString &key, bool hasProfile) {
  return QStringLiteral("{\"userId\": %1, \"accountKey\": \"%2\", \"username\": null, \"firstName\": \"Анна\", "
                        "\"lastName\": \"Иванова\", \"avatarUrl\": \"/media/a.png\", \"hasProfile\": %3}")
      .arg(id)
      .arg(key, hasProfile ? QStringLiteral("true") : QStringLiteral("false"))
      .toUtf8();
}

// Turns the storage constants, which are plain C strings, into the QString keys that the maps and
// helpers take.
QString key(const char *name) {
  return QLatin1String(name);
}

} // namespace

class TestAccountScreens : public QObject {
  Q_OBJECT

private slots:
  // Runs before each test and each data row. The language lives in a shared instance and several
  // tests leave it in English, so without this the Russian texts would depend on the order of
  // tests.
  void init() { AppLanguage::instance()->setRussian(); }

  // Account creation

  void createMakesAStoredPhraseAndShowsIt() {
    ScriptedHttpServer server;
    TestContext t(server.baseUrl());
    // With no pair handed over, the state has to make a phrase and store it by itself, which is
    // why the test then waits for hasPhrase.
    CreatePhraseScreenState state(t.context, std::nullopt);
    ViewHarness harness(QSize(420, 800));
    QVERIFY(harness.load("Auth", "CreatePhraseScreen", &state));
    QTRY_VERIFY(state.hasPhrase());
    const QString phrase = state.phrase();
    QCOMPARE(phrase.split(QLatin1Char(' ')).size(), 12);
    QVERIFY(AuthLocalRepository::validatePhrase(phrase));
    const QMap<QString, QString> stored = storedSignIn(t);
    QCOMPARE(stored.value(key(SecureStorageService::kPhraseKey)), phrase);
    QCOMPARE(stored.value(key(SecureStorageService::kAccountKeyKey)), AuthLocalRepository::buildAccountKey(phrase));
    // Just the phrase and its account key: user details must not be stored before a server has
    // answered.
    QCOMPARE(stored.size(), 2);
    QCOMPARE(server.requestCount(), 0); // nothing reaches the server before continue

    QVERIFY(!harness.find(QStringLiteral("phraseSpinner"))->isVisible());
    QStringList texts = harness.visibleTexts();
    for (const QString &text : {QStringLiteral("Создать аккаунт"), QStringLiteral("Ваша секретная фраза"), phrase,
                                QStringLiteral("Копировать фразу"), QStringLiteral("Продолжить"),
                                QStringLiteral("Account key saved locally")})
      QVERIFY2(texts.contains(text), qPrintable(text));
    QVERIFY(texts.contains(AppStrings::instance()->savePhraseWarning()));
    harness.savePng(QStringLiteral("create_phrase_ru"));

    // The language changes while the same view is open. The texts are collected again because the
    // earlier list is only a copy of what was visible then.
    AppLanguage::instance()->setEnglish();
    texts = harness.visibleTexts();
    for (const char *text :
         {"Create account", "Your secret phrase", "Copy phrase", "Continue",
          "Save these 12 words. If you lose them, access cannot be restored.", "Account key saved locally"})
      QVERIFY2(texts.contains(QString::fromUtf8(text)), text);
    harness.savePng(QStringLiteral("create_phrase_en"));

    harness.click(harness.find(QStringLiteral("copyPhraseButton")));
    QCOMPARE(QGuiApplication::clipboard()->text(), phrase);
    // The phrase does not linger on the clipboard.
    t.clock.advance(std::chrono::seconds(59));
    QCOMPARE(QGuiApplication::clipboard()->text(), phrase);
    // The clock is moved by hand: after 59 seconds the phrase is still there, and one more second
    // makes 60 and clears it. Checking both sides pins the limit to the second without a real
    // wait.
    t.clock.advance(std::chrono::seconds(1));
    QCOMPARE(QGuiApplication::clipboard()->text(), QString());
    QCOMPARE(harness.warnings(), QStringList());
  }

  // The second row hands over a null phrase along with an account key, the case where only the key
  // is known.
  void aHandedOverPairIsShownAndNothingIsCreated_data() {
    QTest::addColumn<QString>("phrase");
    QTest::newRow("the phrase of the account") << kValidPhrase;
    QTest::newRow("no phrase was stored") << QString();
  }

  void aHandedOverPairIsShownAndNothingIsCreated() {
    QFETCH(QString, phrase);
    TestContext t(refusingBaseUrl());
    CreatePhraseScreenState state(t.context, PhraseKeyPair{phrase, QStringLiteral("k1")});
    // Checked without waiting, so the pair must be taken over in the constructor. hasPhrase has to
    // be true for the empty phrase as well: it tells that the pair is there, not that the text has
    // content.
    QVERIFY(state.hasPhrase());
    QCOMPARE(state.phrase(), phrase);
    QCOMPARE(state.accountKey(), std::optional<QString>(QStringLiteral("k1")));
    ViewHarness harness(QSize(420, 800));
    QVERIFY(harness.load("Auth", "CreatePhraseScreen", &state));
    QVERIFY(harness.find(QStringLiteral("phraseBox"))->isVisible());
    QCOMPARE(harness.find(QStringLiteral("phraseText"))->property("text").toString(), phrase);
    // A write that must not happen cannot be polled for, so a stray one gets 100 ms to show up
    // before the store is read.
    QTest::qWait(100);
    // The extra parentheses keep the comma in the template arguments from splitting the macro's
    // arguments.
    QCOMPARE(storedSignIn(t), (QMap<QString, QString>()));
  }

  // The path "/create" stands for staying on the screen. In the last row no request can reach the
  // scripted server, so its status has no effect.
  void continueGoesOnByTheAnswer_data() {
    QTest::addColumn<bool>("serverUp");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("hasProfile");
    QTest::addColumn<QString>("path");
    QTest::newRow("new account") << true << 200 << false << "/complete-profile";
    QTest::newRow("completed profile") << true << 200 << true << "/home";
    QTest::newRow("server fails") << true << 500 << false << "/create";
    QTest::newRow("server down") << false << 0 << false << "/create";
  }

  // Runs the screen from its route: the state makes its phrase, the button sends the account key,
  // and the answer decides the next route. Afterwards the handed-over value or the message is
  // checked, and then the whole stored state.
  void continueGoesOnByTheAnswer() {
    QFETCH(bool, serverUp);
    QFETCH(int, status);
    QFETCH(bool, hasProfile);
    QFETCH(QString, path);
    ScriptedHttpServer server;
    TestContext t(serverUp ? server.baseUrl() : refusingBaseUrl());
    RouteRecorder routes(t.router, {QStringLiteral("/home"), QStringLiteral("/complete-profile")});
    t.router.addRoute(QStringLiteral("/create"), appViewUrl("Auth", "CreatePhraseScreen"),
                      [&t](const QVariant &) { return new CreatePhraseScreenState(t.context, std::nullopt); });
    t.router.go(QStringLiteral("/create"));
    // Leaving the route may destroy the state, in which case a QPointer reads as null instead of
    // dangling.
    QPointer<CreatePhraseScreenState> state = qobject_cast<CreatePhraseScreenState *>(t.router.currentState());
    QTRY_VERIFY(state->hasPhrase());
    // Copied out while the state surely exists, since the later checks need the pair even after
    // navigation. The reply is scripted only now because it has to carry the key just generated.
    const PhraseKeyPair pair{state->phrase(), *state->accountKey()};
    server.script(QStringLiteral("/auth/ensure"),
                  ScriptedReply::json(userJson(9, pair.accountKey, hasProfile), status));

    ViewHarness harness(QSize(420, 800));
    QVERIFY(harness.load("Auth", "CreatePhraseScreen", state));
    harness.click(harness.find(QStringLiteral("continueButton")));
    // Ends on either outcome: another route, or the same route with the work finished. The state
    // must already be busy when the click returns, or this would pass at once; the null check
    // covers a state that went away with its route.
    QTRY_VERIFY(t.router.currentPath() != QLatin1String("/create") || (state && !state->busy()));
    QCOMPARE(t.router.currentPath(), path);
    if (serverUp)
      QCOMPARE(server.last().body, QByteArray("{\"accountKey\":\"") + pair.accountKey.toLatin1() + "\"}");

    // These two keys are expected in each outcome, so a failed request must not remove the phrase
    // from the store.
    QMap<QString, QString> expected{{key(SecureStorageService::kPhraseKey), pair.phrase},
                                    {key(SecureStorageService::kAccountKeyKey), pair.accountKey}};
    // An account without a profile passes the pair on with the navigation, and its user details
    // are not stored yet: expected stays at two entries.
    if (path == QLatin1String("/complete-profile")) {
      QCOMPARE(phraseFromRouteValue(routes.values.value(path)), std::optional<PhraseKeyPair>(pair));
    } else if (path == QLatin1String("/home")) {
      expected.insert(key(SecureStorageService::kUserIdKey), QStringLiteral("9"));
      // The null username is stored as an empty text. storedSignIn leaves out only absent keys, so
      // the entry itself must exist for the maps to match.
      expected.insert(key(SecureStorageService::kUsernameKey), QString());
      expected.insert(key(SecureStorageService::kFirstNameKey), QStringLiteral("Анна"));
      expected.insert(key(SecureStorageService::kLastNameKey), QStringLiteral("Иванова"));
      expected.insert(key(SecureStorageService::kAvatarKey), QStringLiteral("/media/a.png"));
    } else {
      // A status of 500 and a refused connection must look the same to the user, with the button
      // enabled for another try.
      QVERIFY(state->message()->isShown());
      QCOMPARE(state->message()->text(), QStringLiteral("Ошибка подключения к серверу"));
      QTRY_VERIFY(harness.visibleTexts().contains(QStringLiteral("Ошибка подключения к серверу")));
      QVERIFY(harness.find(QStringLiteral("continueButton"))->isEnabled());
      QVERIFY(bottomMessageClearOf(harness, {QStringLiteral("continueButton"), QStringLiteral("copyPhraseButton"),
                                              QStringLiteral("keySavedCaption")}));
      if (!serverUp)
        harness.savePng(QStringLiteral("create_phrase_connection_error_ru"));
      // The message goes by itself.
      t.clock.advance(ScreenMessage::kDuration);
      // The clock was moved by exactly the message's duration, so the message must be gone at that
      // point, not later.
      QVERIFY(!state->message()->isShown());
    }
    // Comparing whole maps also catches a key that was stored without being expected.
    QCOMPARE(storedSignIn(t), expected);
  }

  void continueIsDisabledWhileItRuns() {
    ScriptedHttpServer server;
    // The held reply keeps the request open, so the busy state can be examined for as long as
    // needed.
    server.script(QStringLiteral("/auth/ensure"), ScriptedReply::hold());
    TestContext t(server.baseUrl());
    RouteRecorder routes(t.router, {QStringLiteral("/complete-profile")});
    CreatePhraseScreenState *state =
        new CreatePhraseScreenState(t.context, PhraseKeyPair{kValidPhrase, QStringLiteral("k2")});
    // The route hands out the one state made above instead of building a new one, so this test
    // goes to it just once.
    t.router.addRoute(QStringLiteral("/create"), QUrl(), [&](const QVariant &) { return state; });
    t.router.go(QStringLiteral("/create"));
    ViewHarness harness(QSize(420, 800));
    QVERIFY(harness.load("Auth", "CreatePhraseScreen", state));
    QQuickItem *button = harness.find(QStringLiteral("continueButton"));
    harness.click(button);
    // Waits until the request has arrived, so the counts below start from a known single request.
    QTRY_COMPARE(server.heldCount(), 1);
    QVERIFY(state->busy());
    QVERIFY(!button->isEnabled());
    // Two more attempts: a click on the disabled button, and a direct call that bypasses the
    // button. The state itself must therefore refuse to start again while busy.
    harness.click(button);
    state->continueSignUp();
    // Gives an unwanted second request time to arrive before counting.
    QTest::qWait(100);
    QCOMPARE(server.requestCount(), 1);
    server.answerHeld(ScriptedReply::json(userJson(3, QStringLiteral("k2"), false)));
    QTRY_COMPARE(t.router.currentPath(), QStringLiteral("/complete-profile"));
  }

  void backClearsBothKeysAndTheWelcomeScreenOffersItsButtons() {
    ScriptedHttpServer server;
    TestContext t(server.baseUrl());
    // Uses the real routes instead of a recorder, because the welcome screen's own check has to
    // run after going back.
    registerRoutes(t.router, t.context);
    // A setting outside the sign-in keys, seeded to prove that going back removes the phrase and
    // the account key without emptying the store.
    QVERIFY(seedStore(t, {{key(SecureStorageService::kShowOnlineStatusKey), QStringLiteral("false")}}));
    t.router.go(QStringLiteral("/create"));
    auto *state = qobject_cast<CreatePhraseScreenState *>(t.router.currentState());
    QTRY_VERIFY(state->hasPhrase());
    QCOMPARE(storedSignIn(t).size(), 2);

    ViewHarness harness(QSize(420, 800));
    QVERIFY(harness.load("Auth", "CreatePhraseScreen", state));
    harness.click(harness.find(QStringLiteral("titleBarBack")));
    QTRY_COMPARE(t.router.currentPath(), QStringLiteral("/"));
    QCOMPARE(storedSignIn(t), (QMap<QString, QString>()));
    QCOMPARE(storedValue(t, key(SecureStorageService::kShowOnlineStatusKey)), QStringLiteral("false"));
    auto *welcome = qobject_cast<WelcomeScreenState *>(t.router.currentState());
    // The path is compared again after the welcome screen's check has finished, to show that the
    // check did not navigate away from the buttons.
    QTRY_VERIFY(!welcome->checking());
    QCOMPARE(t.router.currentPath(), QStringLiteral("/"));
    QCOMPARE(welcome->storageUnavailable(), false);
  }

  void aStorageThatCannotBeClearedKeepsTheScreen() {
    TestContext t(refusingBaseUrl());
    // The switch goes in before the state is built, so that the state works through it. It passes
    // everything on until unavailable is set.
    SwitchableSecureStore *store = makeStoreSwitchable(t);
    RouteRecorder routes(t.router, {QStringLiteral("/")});
    auto *state = new CreatePhraseScreenState(t.context, PhraseKeyPair{kValidPhrase, QStringLiteral("k3")});
    t.router.addRoute(QStringLiteral("/create"), QUrl(), [&](const QVariant &) { return state; });
    t.router.go(QStringLiteral("/create"));
    // Only the clearing started by back() meets the failure. Leaving anyway would abandon keys
    // still in the store, so the route must stay and the message must say why.
    store->unavailable = true;
    state->back();
    QTRY_VERIFY(state->message()->isShown());
    QCOMPARE(state->message()->text(), QStringLiteral("Защищённое хранилище недоступно"));
    QCOMPARE(t.router.currentPath(), QStringLiteral("/create"));
  }

  // Restore

  void typedPhraseRestoresTheAccount() {
    ScriptedHttpServer server;
    TestContext t(server.baseUrl());
    RouteRecorder routes(t.router, {QStringLiteral("/complete-profile"), QStringLiteral("/home")});
    auto *state = new RestorePhraseScreenState(t.context);
    t.router.addRoute(QStringLiteral("/restore"), QUrl(), [&](const QVariant &) { return state; });
    t.router.go(QStringLiteral("/restore"));
    // The account key follows from the phrase alone, so the reply can be prepared before anything
    // is typed.
    const QString accountKey = AuthLocalRepository::buildAccountKey(kValidPhrase);
    server.script(QStringLiteral("/auth/ensure"), ScriptedReply::json(userJson(12, accountKey, false)));

    ViewHarness harness(QSize(420, 800));
    QVERIFY(harness.load("Auth", "RestorePhraseScreen", state));
    const QStringList texts = harness.visibleTexts();
    for (const char *text : {"Войти", "Введите 12 слов", "Продолжить"})
      QVERIFY2(texts.contains(QString::fromUtf8(text)), text);
    harness.savePng(QStringLiteral("restore_empty_ru"));

    // The click gives the field the focus, which typeText relies on because it sends its keys to
    // the window.
    harness.click(harness.find(QStringLiteral("phraseInput")));
    const QStringList words = kValidPhrase.split(QLatin1Char(' '));
    // Types the phrase untidily: two leading spaces, double spaces between the first six words, a
    // line break, then the other six and a trailing space. The result must still equal
    // kValidPhrase.
    typeText(harness.view(), QStringLiteral("  ") + words.mid(0, 6).join(QStringLiteral("  ")));
    QTest::keyClick(harness.view(), Qt::Key_Return);
    typeText(harness.view(), words.mid(6).join(QLatin1Char(' ')) + QStringLiteral(" "));
    // Return has to insert a line break in the field instead of submitting the half-typed phrase.
    QCOMPARE(state->text().count(QLatin1Char('\n')), 1);
    harness.savePng(QStringLiteral("restore_typed_ru"));
    QCOMPARE(harness.warnings(), QStringList());

    harness.click(harness.find(QStringLiteral("continueButton")));
    QTRY_COMPARE(t.router.currentPath(), QStringLiteral("/complete-profile"));
    // The next screen gets the normalized phrase with single spaces, not the text as it was typed.
    QCOMPARE(phraseFromRouteValue(routes.values.value(QStringLiteral("/complete-profile"))),
             std::optional<PhraseKeyPair>(PhraseKeyPair{kValidPhrase, accountKey}));
    QCOMPARE(server.last().body, QByteArray("{\"accountKey\":\"") + accountKey.toLatin1() + "\"}");
    // The user id is stored even without a completed profile: the next start goes home.
    const QMap<QString, QString> stored = storedSignIn(t);
    QCOMPARE(stored.value(key(SecureStorageService::kPhraseKey)), kValidPhrase);
    QCOMPARE(stored.value(key(SecureStorageService::kAccountKeyKey)), accountKey);
    QCOMPARE(stored.value(key(SecureStorageService::kUserIdKey)), QStringLiteral("12"));
    QCOMPARE(stored.value(key(SecureStorageService::kLastNameKey)), QStringLiteral("Иванова"));
  }

  // Rows either reach "/home" or stay on "/restore" with a message. keysStored is also true when
  // the server fails or is down: a valid phrase stays stored although signing in did not succeed.
  void restoreOutcomes_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("serverUp");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("path");    // "/restore": stays, with the message
    QTest::addColumn<QString>("message"); // empty: none
    QTest::addColumn<bool>("keysStored");

    const QString invalid = QStringLiteral("Неверная секретная фраза");
    const QString connection = QStringLiteral("Ошибка подключения к серверу");
    QTest::newRow("completed profile") << kValidPhrase << true << 200 << "/home" << QString() << true;
    // The phrase is copied first because replace changes the string in place and the constant must
    // stay as it is.
    QTest::newRow("24 words, tabs and line breaks")
        << QString(kPhrase24).replace(QStringLiteral(" abandon art"), QStringLiteral("\tabandon\n\nart ")) << true
        << 200 << "/home" << QString() << true;
    // Sections 0 to 10 are the first eleven words, one too few; the next row adds a thirteenth.
    QTest::newRow("11 words") << kValidPhrase.section(QLatin1Char(' '), 0, 10) << true << 200 << "/restore" << invalid
                              << false;
    QTest::newRow("13 words") << kValidPhrase + QStringLiteral(" legal") << true << 200 << "/restore" << invalid
                              << false;
    QTest::newRow("checksum broken") << QString(kValidPhrase).replace(QStringLiteral("yellow"), QStringLiteral("year"))
                                     << true << 200 << "/restore" << invalid << false;
    // Case is not corrected for the user: the same words in capitals are refused.
    QTest::newRow("upper-case letters") << kValidPhrase.toUpper() << true << 200 << "/restore" << invalid << false;
    QTest::newRow("empty") << QString() << true << 200 << "/restore" << invalid << false;
    QTest::newRow("server fails") << kValidPhrase << true << 500 << "/restore" << connection << true;
    QTest::newRow("server down") << kValidPhrase << false << 200 << "/restore" << connection << true;
  }

  // Calls the state directly, without a view, so a row tests just the rules. The expected phrase
  // and key come from the same normalizing and key-building functions for valid and invalid input
  // alike.
  void restoreOutcomes() {
    QFETCH(QString, typed);
    QFETCH(bool, serverUp);
    QFETCH(int, status);
    QFETCH(QString, path);
    QFETCH(QString, message);
    QFETCH(bool, keysStored);
    ScriptedHttpServer server;
    TestContext t(serverUp ? server.baseUrl() : refusingBaseUrl());
    RouteRecorder routes(t.router, {QStringLiteral("/complete-profile"), QStringLiteral("/home")});
    QPointer<RestorePhraseScreenState> state = new RestorePhraseScreenState(t.context);
    t.router.addRoute(QStringLiteral("/restore"), QUrl(), [&](const QVariant &) { return state.data(); });
    t.router.go(QStringLiteral("/restore"));
    const QString normalized = AuthLocalRepository::normalizePhrase(typed);
    const QString accountKey = AuthLocalRepository::buildAccountKey(normalized);
    // The profile is complete in each row, so success can only mean "/home"; an account without
    // one is covered by typedPhraseRestoresTheAccount.
    server.script(QStringLiteral("/auth/ensure"), ScriptedReply::json(userJson(5, accountKey, true), status));

    state->setText(typed);
    state->restore();
    // The path is tested first on purpose: once the route has changed, the right-hand side is not
    // evaluated, so a state that may be gone is not touched.
    QTRY_VERIFY(t.router.currentPath() != QLatin1String("/restore") || state->message()->isShown());
    QCOMPARE(t.router.currentPath(), path);
    // Rows that succeed expect no message, and skipping them also avoids using the state after its
    // route was left.
    if (!message.isEmpty())
      QCOMPARE(state->message()->text(), message);
    // An invalid phrase must be turned down locally, without a request.
    if (message == QLatin1String("Неверная секретная фраза"))
      QCOMPARE(server.requestCount(), 0);
    const QMap<QString, QString> stored = storedSignIn(t);
    QCOMPARE(stored.contains(key(SecureStorageService::kAccountKeyKey)), keysStored);
    if (keysStored) {
      QCOMPARE(stored.value(key(SecureStorageService::kPhraseKey)), normalized);
      QCOMPARE(stored.value(key(SecureStorageService::kAccountKeyKey)), accountKey);
    }
  }

  void anInvalidPhraseIsNamedInBothLanguages() {
    TestContext t(refusingBaseUrl());
    RestorePhraseScreenState state(t.context);
    ViewHarness harness(QSize(420, 800));
    QVERIFY(harness.load("Auth", "RestorePhraseScreen", &state));
    harness.click(harness.find(QStringLiteral("phraseInput")));
    // Three words are enough to fail the check on the word count.
    typeText(harness.view(), QStringLiteral("apple banana cherry"));
    harness.click(harness.find(QStringLiteral("continueButton")));
    QTRY_VERIFY(harness.visibleTexts().contains(QStringLiteral("Неверная секретная фраза")));
    QVERIFY(bottomMessageClearOf(harness, {QStringLiteral("continueButton")}));
    harness.savePng(QStringLiteral("restore_invalid_phrase_ru"));
    AppLanguage::instance()->setEnglish();
    // The button is pressed again after the switch so that the message is raised anew; the test
    // does not rely on the one already shown being translated.
    harness.click(harness.find(QStringLiteral("continueButton")));
    QTRY_VERIFY(harness.visibleTexts().contains(QStringLiteral("Invalid secret phrase")));
    QVERIFY(harness.visibleTexts().contains(QStringLiteral("Sign in")));
    // A placeholder normally disappears once text is entered, so either the hint or the typed
    // words will do.
    QVERIFY(harness.visibleTexts().contains(QStringLiteral("Enter 12 words")) ||
            harness.visibleTexts().contains(QStringLiteral("apple banana cherry")));
    harness.savePng(QStringLiteral("restore_invalid_phrase_en"));
    QCOMPARE(harness.warnings(), QStringList());
  }

  void restoreBackGoesToWelcome() {
    TestContext t(refusingBaseUrl());
    RouteRecorder routes(t.router, {QStringLiteral("/")});
    auto *state = new RestorePhraseScreenState(t.context);
    t.router.addRoute(QStringLiteral("/restore"), QUrl(), [&](const QVariant &) { return state; });
    t.router.go(QStringLiteral("/restore"));
    ViewHarness harness(QSize(420, 800));
    QVERIFY(harness.load("Auth", "RestorePhraseScreen", state));
    harness.click(harness.find(QStringLiteral("titleBarBack")));
    // Compared right after the click, with no polling: this screen has to navigate at once, unlike
    // the create screen, which first clears its keys.
    QCOMPARE(t.router.currentPath(), QStringLiteral("/"));
  }

  // Update notice

  void theUpdateNoticeOpensTheConfiguredPage() {
    TestContext t(refusingBaseUrl());
    // Set before the state is built, so it holds whether the state reads the address early or on
    // the click. The query part shows that the address is passed on whole.
    t.context.settings.updateUrl = QStringLiteral("https://downloads.example.org/zentrel?channel=stable");
    UpdateRequiredScreenState state(t.context);
    ViewHarness harness(QSize(420, 800));
    QVERIFY(harness.load("Auth", "UpdateRequiredScreen", &state));
    QStringList texts = harness.visibleTexts();
    for (const char *text :
         {"Вышла новая версия", "Пожалуйста, обновите приложение, чтобы продолжить использование Zentrel.", "Обновить"})
      QVERIFY2(texts.contains(QString::fromUtf8(text)), text);
    // The notice offers no way back, so the button must not exist at all, not merely be hidden.
    QVERIFY(!harness.find(QStringLiteral("titleBarBack")));
    harness.savePng(QStringLiteral("update_required_ru"));
    AppLanguage::instance()->setEnglish();
    texts = harness.visibleTexts();
    for (const char *text : {"New version available", "Please update the app to continue using Zentrel.", "Update"})
      QVERIFY2(texts.contains(QString::fromUtf8(text)), text);
    harness.savePng(QStringLiteral("update_required_en"));

    harness.click(harness.find(QStringLiteral("updateButton")));
    // The context's launcher records addresses in a list, so the test can see that one click opens
    // exactly one page.
    QCOMPARE(t.urlLauncher->opened.size(), size_t(1));
    QCOMPARE(t.urlLauncher->opened.front(),
             QUrl(QStringLiteral("https://downloads.example.org/zentrel?channel=stable")));
    QCOMPARE(harness.warnings(), QStringList());
  }
};

// Views and the clipboard need a GUI application object, so the guiless variant would not do here.
QTEST_MAIN(TestAccountScreens)
#include "tst_account_screens.moc"
