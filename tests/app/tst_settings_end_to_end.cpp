// Settings of the assembled application against the real server: signing out and in as another
// account, and hiding the online status from a peer.

#include "app_language.h"
#include "auth_api.h"
#include "auth_controller.h"
#include "chat_api.h"
#include "chat_realtime_service.h"
#include "chats_list_state.h"
#include "chats_screen_state.h"
#include "conversation_client.h"
#include "desktop_home_screen_state.h"
#include "home_screen_state.h"
#include "privacy_settings_screen_state.h"
#include "reference_server.h"
#include "routes.h"
#include "secure_storage_service.h"
#include "view_harness.h"
#include "zentrel_app.h"

#include <QQuickItem>
#include <QQuickView>
#include <QTest>

namespace {

// Signing in and out goes through the keychain and the server several times over: on a busy
// machine that takes well over the default five seconds.
constexpr int kWait = 30000;

// A signed-up account whose phrase is known, made in a context of its own.
struct Account {
  // Signs up in two steps, creating the account and then giving it a profile. The phrase and id
  // are set only when both succeed, so a failure anywhere leaves userId at 0, which the test
  // checks.
  Account(const QString &baseUrl, const QString &firstName) : t(baseUrl) {
    const std::optional<PhraseKeyPair> pair = awaitValue(AuthController::create(t.context).createAccount());
    if (!pair)
      return;
    const AuthApi api(t.context);
    const std::optional<UserProfile> user = awaitValue(api.ensureUser(pair->accountKey));
    if (user && awaitValue(api.completeProfile(pair->accountKey, firstName, std::nullopt))) {
      phrase = pair->phrase;
      userId = user->userId();
    }
  }
  TestContext t;
  QString phrase;
  qint64 userId = 0;
};

// The application of one installation: routes, root view and realtime connection.
struct Installation {
  // Opens no route yet. A test can first create an account in this context and then call show(),
  // which finds it stored and goes to the home screen.
  explicit Installation(const QString &baseUrl) : t(baseUrl), realtime(&t.clock, t.context.api, &t.credentials) {
    t.context.realtime = &realtime;
    registerRoutes(t.router, t.context);
    app = std::make_unique<ZentrelApp>(&t.router);
    harness = std::make_unique<ViewHarness>(QSize(1280, 720));
  }
  ~Installation() {
    // The window goes first, so nothing on it still refers to the app or to a screen state while
    // those are taken down.
    harness.reset();
    // Leaving for another path lets go of the current screen. Objects waiting for a deferred
    // delete are then destroyed at once, while the connection and context they may use are still
    // there.
    t.router.go(QStringLiteral("/closed"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    t.context.realtime = nullptr;
  }

  bool show(const QString &path) {
    // The route is chosen before the view loads, so the first thing shown is already the screen
    // for that path.
    t.router.go(path);
    return harness->loadWithProperties(appViewUrl("App", "Main"),
                                       {{QStringLiteral("app"), QVariant::fromValue(app.get())}});
  }
  HomeScreenState *home() const { return qobject_cast<HomeScreenState *>(t.router.currentState()); }
  // Gives null away from the home screen, so it can be polled while the route is still changing.
  ChatsScreenState *chats() const { return home() ? dialogListOf(*home()) : nullptr; }
  // Searches the window anew on each call, because items come and go with the screens and a kept
  // pointer could outlive its item.
  QQuickItem *find(const QString &name) const { return findItem(harness->view()->contentItem(), name); }
  // Returns false if the item isn't visible within kWait, so a QVERIFY around the call stops the
  // test at the step that failed.
  bool clickWhenShown(const QString &name) {
    if (!QTest::qWaitFor([&] { return find(name) && find(name)->isVisible(); }, kWait))
      return false;
    QTest::qWait(300); // panels slide in
    // Looked up again, since the item may have been replaced during the pause.
    harness->click(find(name));
    return true;
  }
  // One entry for each dialog, in list order; a dialog without a message gives an empty string.
  // Without a home screen the list is empty, so waiting for a certain content also waits for the
  // screen.
  QStringList previews() const {
    QStringList out;
    if (ChatsScreenState *list = chats())
      for (const DialogRow &row : list->list()->dialogs())
        out << row->lastMessageText().value_or(QString());
    return out;
  }

  // Comes first because the connection points into it and has to be destroyed before it.
  TestContext t;
  ChatRealtimeService realtime;
  std::unique_ptr<ZentrelApp> app;
  std::unique_ptr<ViewHarness> harness;
};

} // namespace

// Both tests use one server but sign up fresh accounts, so an exact list of previews can be
// expected: it holds only what the test itself sent.
class TestSettingsEndToEnd : public QObject {
  Q_OBJECT

private slots:
  void initTestCase() {
    AppLanguage::instance()->setRussian();
    QVERIFY2(m_server.start(), qPrintable(m_server.error()));
  }

  void signingOutLeavesNothingForTheNextAccount() {
    ConversationClient peer(m_server.baseUrl(), QStringLiteral("Пётр"));
    Account boris(m_server.baseUrl(), QStringLiteral("Борис"));
    // An id of 0 means that a sign-up failed.
    QVERIFY(peer.userId && boris.userId);
    const ChatApi peerApi(peer.t.context);
    // The receiver is passed before the sender: here the peer writes to Boris. The message gives
    // him a dialog of his own to be recognised by later.
    QVERIFY(
        awaitDone(peerApi.sendMessage(ChatMessageType::text, boris.userId, peer.userId, QStringLiteral("Для Бориса"))));

    // Anna signs in on this installation and opens her conversation with the peer.
    Installation here(m_server.baseUrl());
    // Created directly in the context of this installation, so its store already holds the account
    // when the view starts.
    const std::optional<PhraseKeyPair> anna = awaitValue(AuthController::create(here.t.context).createAccount());
    QVERIFY(anna);
    const std::optional<UserProfile> annaUser = awaitValue(AuthApi(here.t.context).ensureUser(anna->accountKey));
    QVERIFY(annaUser);
    QVERIFY(
        awaitValue(AuthApi(here.t.context).completeProfile(anna->accountKey, QStringLiteral("Анна"), std::nullopt)));
    QVERIFY(awaitDone(
        peerApi.sendMessage(ChatMessageType::text, annaUser->userId(), peer.userId, QStringLiteral("Для Анны"))));
    QVERIFY(here.show(QStringLiteral("/")));
    QTRY_COMPARE_WITH_TIMEOUT(here.t.router.currentPath(), QStringLiteral("/home"), kWait);
    QTRY_COMPARE_WITH_TIMEOUT(here.previews(), QStringList{QStringLiteral("Для Анны")}, kWait);
    QTRY_COMPARE_WITH_TIMEOUT(here.realtime.state(), ChatRealtimeService::State::Open, kWait);
    QVERIFY(here.clickWhenShown(QStringLiteral("dialog-item-%1").arg(peer.userId)));
    QTRY_VERIFY_WITH_TIMEOUT(here.chats()->conversation(), kWait);
    // QPointer turns null when its object is destroyed and doesn't keep it alive, which lets the
    // test see that signing out really removes Anna's screens.
    QPointer<QObject> conversation = here.chats()->conversation();
    QPointer<ChatsScreenState> annasList = here.chats();

    // Out through the sidebar's settings.
    QVERIFY(here.clickWhenShown(QStringLiteral("desktopMenuButton")));
    QVERIFY(here.clickWhenShown(QStringLiteral("sidebarSettings")));
    QVERIFY(here.clickWhenShown(QStringLiteral("logoutButton")));
    QTRY_COMPARE_WITH_TIMEOUT(here.t.router.currentPath(), QStringLiteral("/"), kWait);
    QTRY_VERIFY_WITH_TIMEOUT(!conversation && !annasList, kWait);
    // Checked without waiting: once the screens are gone the connection must already be stopped.
    QCOMPARE(here.realtime.state(), ChatRealtimeService::State::Stopped);
    const auto storedId = awaitValue(SecureStorageService(here.t.context).readUserId());
    // The outer optional says that the read worked, the inner one that no id is stored. Both are
    // needed, or a failed read would look like a cleared store.
    QVERIFY(storedId && !*storedId);

    // Boris restores his account from the phrase on the same installation.
    QVERIFY(here.clickWhenShown(QStringLiteral("loginButton")));
    QVERIFY(here.clickWhenShown(QStringLiteral("phraseInput")));
    // Typed key by key into the field that the click above gave focus.
    for (QChar c : boris.phrase)
      QTest::sendKeyEvent(QTest::Click, here.harness->view(), c == QLatin1Char(' ') ? Qt::Key_Space : Qt::Key_unknown,
                          QString(c), Qt::NoModifier);
    QVERIFY(here.clickWhenShown(QStringLiteral("continueButton")));
    QTRY_COMPARE_WITH_TIMEOUT(here.t.router.currentPath(), QStringLiteral("/home"), kWait);
    QTRY_COMPARE_WITH_TIMEOUT(here.previews(), QStringList{QStringLiteral("Для Бориса")}, kWait);
    QTRY_COMPARE_WITH_TIMEOUT(here.realtime.state(), ChatRealtimeService::State::Open, kWait);
    // Anna had a conversation open, and that selection must not carry over to Boris.
    QVERIFY(!here.chats()->hasSelection());

    // What is still sent to Anna stays hers.
    QVERIFY(awaitDone(
        peerApi.sendMessage(ChatMessageType::text, annaUser->userId(), peer.userId, QStringLiteral("Анна, ты тут?"))));
    QVERIFY(awaitDone(
        peerApi.sendMessage(ChatMessageType::text, boris.userId, peer.userId, QStringLiteral("Борис, привет"))));
    QTRY_COMPARE_WITH_TIMEOUT(here.previews(), QStringList{QStringLiteral("Борис, привет")}, kWait);
    // Moves the test clock on by 20 × 100 ms = 2 seconds, with 10 ms of real time after each step
    // for events and answers. A delayed reload gets to run before the list is compared again.
    for (int i = 0; i < 20; ++i) {
      here.t.clock.advance(std::chrono::milliseconds(100));
      QTest::qWait(10);
    }
    // A reload still under way could change the list after the comparison.
    QTRY_VERIFY_WITH_TIMEOUT(!here.chats()->list()->reloadInFlight(), kWait);
    QCOMPARE(here.previews(), QStringList{QStringLiteral("Борис, привет")});
    here.harness->savePng(QStringLiteral("settings_e2e_next_account"));
    QCOMPARE(here.harness->warnings(), QStringList());
  }

  void hidingTheOnlineStatusReachesThePeer() {
    ConversationClient peer(m_server.baseUrl(), QStringLiteral("Пётр"));
    Installation here(m_server.baseUrl());
    const std::optional<PhraseKeyPair> anna = awaitValue(AuthController::create(here.t.context).createAccount());
    QVERIFY(anna && peer.userId);
    const std::optional<UserProfile> annaUser = awaitValue(AuthApi(here.t.context).ensureUser(anna->accountKey));
    QVERIFY(annaUser);
    QVERIFY(
        awaitValue(AuthApi(here.t.context).completeProfile(anna->accountKey, QStringLiteral("Анна"), std::nullopt)));
    const ChatApi peerApi(peer.t.context);
    // The message puts Anna among the peer's dialogs, which is where the test reads her status.
    QVERIFY(awaitDone(
        peerApi.sendMessage(ChatMessageType::text, annaUser->userId(), peer.userId, QStringLiteral("Привет"))));
    QVERIFY(here.show(QStringLiteral("/")));
    QTRY_COMPARE_WITH_TIMEOUT(here.t.router.currentPath(), QStringLiteral("/home"), kWait);
    QTRY_VERIFY_WITH_TIMEOUT(here.home()->heartbeatRunning(), kWait);

    // Asks the server again on each call. nullopt means either that the request failed or that
    // Anna isn't in the list.
    const auto annaAsPeerSees = [&]() -> std::optional<UserProfile> {
      const std::optional<QList<UserProfile>> dialogs = awaitValue(peerApi.getDialogs(peer.userId));
      if (dialogs)
        for (const UserProfile &row : *dialogs)
          if (row.userId() == annaUser->userId())
            return row;
      return std::nullopt;
    };
    // She has to be seen online first, otherwise being offline later would prove nothing.
    QTRY_VERIFY_WITH_TIMEOUT(annaAsPeerSees() && annaAsPeerSees()->isOnline(), kWait);

    // The switch in the privacy panel.
    auto *desktop = qobject_cast<DesktopHomeScreenState *>(here.home()->bodyState());
    // Opens the panel through the state, without the clicks in the sidebar that the sign-out test
    // makes.
    desktop->openPrivacy();
    QVERIFY(here.clickWhenShown(QStringLiteral("onlineStatusSwitch")));
    auto *privacy = qobject_cast<PrivacySettingsScreenState *>(desktop->panelState());
    // Waits for the save to end, because the peer's view is then asked for once and must already
    // show the change.
    QTRY_VERIFY_WITH_TIMEOUT(!privacy->isSaving(), kWait);
    QVERIFY(!privacy->showOnlineStatus());
    // One answer is kept, so that both checks below look at the same moment.
    const std::optional<UserProfile> hidden = annaAsPeerSees();
    QVERIFY(hidden);
    QVERIFY(!hidden->isOnline());
    // Hiding the status has to withhold the last visit too, not just the online mark.
    QCOMPARE(hidden->lastSeenAt(), std::optional<QString>());
    const auto stored = awaitValue(SecureStorageService(here.t.context).readShowOnlineStatus());
    // Compared with an optional holding false: a setting that was never stored would be an empty
    // optional and must not pass.
    QVERIFY(stored && *stored == std::optional<bool>(false));
  }

private:
  ReferenceServer m_server;
};

QTEST_MAIN(TestSettingsEndToEnd)
#include "tst_settings_end_to_end.moc"
