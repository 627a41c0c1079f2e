/*
 * Checks the settings screen's state object against stored data, navigation, language changes,
 * sign-out and the notifications preference, partly by clicking through its real view. A test
 * builds a fixture, seeds the store with signIn() where stored values matter, and then calls
 * open(), because the state reads the store while it loads. The screen is opened either embedded,
 * where callbacks from the host handle navigation, or as a page that pushes routes itself.
 */
#include "../../auth/presentation/onboarding_test_support.h"
#include "app_language.h"
#include "app_strings.h"
#include "conversation_client.h"
#include "device_preferences.h"
#include "device_sessions_screen_state.h"
#include "privacy_settings_screen_state.h"
#include "routes.h"
#include "scripted_http_server.h"
#include "settings_screen_state.h"
#include "view_harness.h"
#include "welcome_screen_state.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QSignalSpy>

namespace {

// A settings screen over the real keychain and the real route table, against a scripted server.
struct SettingsFixture {
  SettingsFixture() { registerRoutes(t.router, t.context); }
  // Teardown goes from the screen outwards: the state is released while the context it was built
  // on still exists, then the router leaves the pages a test opened. Objects released with
  // deleteLater() would otherwise wait for an event loop, so their deletion is forced here, before
  // t and http are destroyed.
  ~SettingsFixture() {
    state.reset();
    t.router.go(QStringLiteral("/closed"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  // Seeds the store as a signed-in user and returns false if that fails. It has to run before
  // open() for the values to be in the first load. The online-status value and the edited-messages
  // entry, whose key carries the same user id 42, are there for the sign-out test, which expects
  // both to survive.
  bool signIn(const QString &first, const QString &last, const QString &username, const QString &avatar = {}) {
    return seedStore(t, {{SecureStorageService::kPhraseKey, QStringLiteral("abandon ability able")},
                         {SecureStorageService::kAccountKeyKey, QString(64, QLatin1Char('a'))},
                         {SecureStorageService::kUserIdKey, QStringLiteral("42")},
                         {SecureStorageService::kFirstNameKey, first},
                         {SecureStorageService::kLastNameKey, last},
                         {SecureStorageService::kUsernameKey, username},
                         {SecureStorageService::kAvatarKey, avatar},
                         {SecureStorageService::kSessionIdKey, QStringLiteral("S-1")},
                         {SecureStorageService::kShowOnlineStatusKey, QStringLiteral("false")},
                         {QStringLiteral("zentrel_edited_messages:42_7"), QStringLiteral("{}")}});
  }

  // Replaces any state opened earlier, so a pointer from a previous call dangles afterwards.
  // qWaitFor keeps events flowing until loading ends; if that takes more than 10 seconds the
  // result is null.
  SettingsScreenState *open(bool embedded, SettingsScreenState::Actions actions = {}) {
    state = std::make_unique<SettingsScreenState>(t.context, embedded, std::move(actions));
    return QTest::qWaitFor([&] { return !state->isLoading(); }, 10000) ? state.get() : nullptr;
  }

  // Declaration order matters: t takes its base URL from http, and state is built on t.context.
  // Destruction runs the other way, so the server outlives both.
  ScriptedHttpServer http;
  TestContext t{http.baseUrl()};
  std::unique_ptr<SettingsScreenState> state;
};

} // namespace

class TestSettingsScreen : public QObject {
  Q_OBJECT

private slots:
  // Qt Test calls this before every test function and data row. The language is shared by the
  // whole process, so a test that ends in English would otherwise break the Russian texts expected
  // by the next.
  void init() { AppLanguage::instance()->setRussian(); }

  void theProfileTitleFallsBackToTheUsernameThenTheName_data() {
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    QTest::addColumn<QString>("username");
    QTest::addColumn<QString>("title");
    // A name wins over the username even when both are stored; the username is the second choice
    // and the program's name the last.
    QTest::newRow("both names") << "Анна"
                                << "Иванова"
                                << "anna"
                                << "Анна Иванова";
    QTest::newRow("first name alone") << "Анна"
                                      << ""
                                      << "anna"
                                      << "Анна";
    QTest::newRow("last name alone") << ""
                                     << "Иванова"
                                     << ""
                                     << "Иванова";
    // Trimming leaves no space at either end: "  Анна " with an empty last name gives "Анна".
    QTest::newRow("names with spaces") << "  Анна "
                                       << ""
                                       << ""
                                       << "Анна";
    QTest::newRow("username only") << ""
                                   << ""
                                   << "anna"
                                   << "@anna";
    // Names made of spaces count as empty, so the title falls through to the username with its @.
    QTest::newRow("spaces only") << "  "
                                 << " "
                                 << "anna"
                                 << "@anna";
    QTest::newRow("nothing") << ""
                             << ""
                             << ""
                             << "Zentrel";
  }

  void theProfileTitleFallsBackToTheUsernameThenTheName() {
    QFETCH(QString, first);
    QFETCH(QString, last);
    QFETCH(QString, username);
    QFETCH(QString, title);
    QCOMPARE(SettingsScreenState::profileTitle(first, last, username), title);
  }

  void thePreviewComesFromStorage() {
    SettingsFixture f;
    QVERIFY(
        f.signIn(QStringLiteral("Анна"), QString(), QStringLiteral("anna"), QStringLiteral("/media/avatars/a.png")));
    SettingsScreenState *s = f.open(false);
    QVERIFY(s);
    QCOMPARE(s->profileTitle(), QStringLiteral("Анна"));
    // The store holds a server-relative path; the state puts the server's base URL in front of it.
    QCOMPARE(s->avatarSource(), QUrl(f.http.baseUrl() + QStringLiteral("/media/avatars/a.png")));

    // Nothing stored at all: empty texts, no avatar, and the name of the program.
    SettingsFixture bare;
    SettingsScreenState *empty = bare.open(true);
    QVERIFY(empty);
    QCOMPARE(empty->profileTitle(), QStringLiteral("Zentrel"));
    QCOMPARE(empty->avatarSource(), QUrl());
  }

  void theProfileEntryReadsThePreviewAgainWhenThePageCloses() {
    SettingsFixture f;
    QVERIFY(f.signIn(QStringLiteral("Анна"), QString(), QString()));
    // Gives the router a page underneath, so the push below makes the depth 2 and pop() has
    // somewhere to return to.
    f.t.router.go(QStringLiteral("/update-required"));
    SettingsScreenState *s = f.open(false);
    s->openProfile();
    QCOMPARE(f.t.router.currentPath(), QStringLiteral("/profile"));
    QCOMPARE(f.t.router.depth(), 2);
    // Saved on the profile page meanwhile.
    QVERIFY(seedStore(f.t, {{SecureStorageService::kAvatarKey, QStringLiteral("/media/avatars/new.png")},
                            {SecureStorageService::kLastNameKey, QStringLiteral("Петрова")}}));
    // Writing to the store does not by itself refresh the preview: the old, empty avatar stays
    // until the profile page closes.
    QCOMPARE(s->avatarSource(), QUrl());
    f.t.router.pop();
    // The second read may finish some time after pop(), hence the wait. The title is then compared
    // at once, so both values have to be in place when the avatar changes.
    QTRY_COMPARE(s->avatarSource(), QUrl(f.http.baseUrl() + QStringLiteral("/media/avatars/new.png")));
    QCOMPARE(s->profileTitle(), QStringLiteral("Анна Петрова"));
  }

  void privacyAndDevicesOpenInTheHostOrAsPages() {
    SettingsFixture f;
    QVERIFY(f.signIn(QStringLiteral("Анна"), QString(), QString()));
    int privacy = 0, devices = 0, closes = 0;
    SettingsScreenState *panel = f.open(true, {[&] { ++closes; }, [&] { ++privacy; }, [&] { ++devices; }});
    f.t.router.go(QStringLiteral("/update-required"));
    panel->openPrivacy();
    panel->openDevices();
    panel->close();
    QCOMPARE(std::tuple(privacy, devices, closes), std::tuple(1, 1, 1));
    // Depth 1 shows that the embedded screen left the router alone and relied on the callbacks.
    QCOMPARE(f.t.router.depth(), 1);

    // The full page pushes the screens as pages of their own, which go back by themselves.
    SettingsScreenState *page = f.open(false);
    // panel was destroyed when open() replaced the state; from here on page is the one to use.
    page->openPrivacy();
    QCOMPARE(f.t.router.depth(), 2);
    auto *privacyPage = qobject_cast<PrivacySettingsScreenState *>(f.t.router.currentState());
    QVERIFY(privacyPage);
    QVERIFY(!privacyPage->embedded());
    privacyPage->back();
    QCOMPARE(f.t.router.depth(), 1);
    page->openDevices();
    auto *devicesPage = qobject_cast<DeviceSessionsScreenState *>(f.t.router.currentState());
    QVERIFY(devicesPage);
    QVERIFY(!devicesPage->embedded());
    devicesPage->back();
    QCOMPARE(f.t.router.depth(), 1);
    QCOMPARE(f.t.router.currentPath(), QStringLiteral("/update-required"));
  }

  void choosingTheCurrentLanguageChangesNothing() {
    SettingsFixture f;
    SettingsScreenState *s = f.open(true);
    QVERIFY(s->russianSelected() && !s->englishSelected());
    // One spy watches the texts shared by the whole application, the other this screen's own
    // selection. A real change must raise each exactly once.
    QSignalSpy strings(AppStrings::instance(), &AppStrings::changed);
    QSignalSpy selection(s, &SettingsScreenState::languageChanged);
    s->selectRussian();
    QCOMPARE(strings.count(), 0);
    s->selectEnglish();
    QCOMPARE(strings.count(), 1);
    QCOMPARE(selection.count(), 1);
    QVERIFY(!s->russianSelected() && s->englishSelected());
    QCOMPARE(AppStrings::instance()->logout(), QStringLiteral("Log out"));
    // English while English is current: no redraw anywhere.
    s->selectEnglish();
    QCOMPARE(strings.count(), 1);
    QCOMPARE(selection.count(), 1);
    QVERIFY(s->englishSelected());
    s->selectRussian();
    QCOMPARE(AppStrings::instance()->logout(), QStringLiteral("Выйти из аккаунта"));
  }

  void signingOutRemovesTheSignInAndShowsTheStartScreen() {
    SettingsFixture f;
    QVERIFY(f.signIn(QStringLiteral("Анна"), QStringLiteral("Иванова"), QStringLiteral("anna")));
    f.t.router.go(QStringLiteral("/update-required"));
    f.t.secretClipboard.copy(QStringLiteral("abandon ability able"));
    SettingsScreenState *s = f.open(true);
    s->logout();
    // The store is read without further waiting below, so the removal must be complete before the
    // start route appears.
    QTRY_COMPARE(f.t.router.currentPath(), QStringLiteral("/"));
    QVERIFY(qobject_cast<WelcomeScreenState *>(f.t.router.currentState()));
    QCOMPARE(storedSignIn(f.t), (QMap<QString, QString>{}));
    QCOMPARE(storedValue(f.t, QLatin1String(SecureStorageService::kSessionIdKey)), QStringLiteral("<absent>"));
    // The preference and the local edits stay; the phrase copied a moment ago does not.
    QCOMPARE(storedValue(f.t, QLatin1String(SecureStorageService::kShowOnlineStatusKey)), QStringLiteral("false"));
    QCOMPARE(storedValue(f.t, QStringLiteral("zentrel_edited_messages:42_7")), QStringLiteral("{}"));
    QCOMPARE(QGuiApplication::clipboard()->text(), QString());
    // The server is not told.
    for (const RecordedRequest &r : f.http.requests())
      QVERIFY2(r.path == QLatin1String("/version"), qPrintable(r.path));
  }

  void aSignOutTheStoreRefusesKeepsTheScreenAndSaysSo() {
    SettingsFixture f;
    QVERIFY(f.signIn(QStringLiteral("Анна"), QString(), QString()));
    f.t.router.go(QStringLiteral("/update-required"));
    // Installed before open(), so the state is created over the switchable store; it is made
    // unavailable only after open() returns, which lets loading succeed and sign-out fail.
    SwitchableSecureStore *store = makeStoreSwitchable(f.t);
    SettingsScreenState *s = f.open(true);
    store->unavailable = true;
    s->logout();
    QTRY_VERIFY(s->message()->isShown());
    QCOMPARE(s->message()->text(), QStringLiteral("Защищённое хранилище недоступно"));
    // signingOut() must drop after a failure so the screen is usable again and the second logout()
    // below can go through.
    QVERIFY(!s->signingOut());
    QCOMPARE(f.t.router.currentPath(), QStringLiteral("/update-required"));
    store->unavailable = false;
    s->logout();
    QTRY_COMPARE(f.t.router.currentPath(), QStringLiteral("/"));
  }

  void theNotificationsSwitchIsKeptOnTheDevice() {
    SettingsFixture f;
    QVERIFY(f.signIn(QStringLiteral("Анна"), QString(), QString()));
    SettingsScreenState *panel = f.open(true, {[] {}, {}, {}});
    // Declared after the fixture, so the view is torn down first and does not outlive the state it
    // shows.
    ViewHarness harness(QSize(430, 760));
    QVERIFY(harness.load(SettingsScreenState::viewUrl(), panel));
    QQuickItem *toggle = harness.find(QStringLiteral("notificationsSwitch"));
    QVERIFY(toggle);
    QVERIFY(toggle->property("checked").toBool()); // on at first
    harness.click(toggle);
    QVERIFY(!f.t.preferences->notificationsEnabled());
    QVERIFY(!toggle->property("checked").toBool());
    // The next start reads it back.
    QVERIFY(!DevicePreferences(f.t.platform.appDirectories.get()).notificationsEnabled());
    // A change made elsewhere shows, also after the click.
    f.t.preferences->setNotificationsEnabled(true);
    // Assigning checked on a click would break a QML binding to the preference, and the switch
    // would then miss this later change.
    QVERIFY(toggle->property("checked").toBool());
    QCOMPARE(harness.warnings(), QStringList());
  }

  void thePanelHasNoHeadlineNorProfileEntryAndThePageHasBoth() {
    SettingsFixture f;
    QVERIFY(f.signIn(QStringLiteral("Анна"), QStringLiteral("Иванова"), QStringLiteral("anna")));
    {
      // The inner block ends the panel's harness before open(false) below destroys the state it
      // displays.
      SettingsScreenState *panel = f.open(true, {[] {}, {}, {}});
      ViewHarness harness(QSize(430, 760));
      QVERIFY(harness.load(SettingsScreenState::viewUrl(), panel));
      const QStringList texts = harness.visibleTexts();
      QCOMPARE(texts.count(QStringLiteral("Настройки")), 1); // the panel's title, no headline
      QVERIFY(!texts.contains(QStringLiteral("Мой профиль")));
      for (const char *text :
           {"Конфиденциальность", "Устройства", "Язык", "Русский", "English", "Уведомления", "Выйти из аккаунта"})
        QVERIFY2(texts.contains(QString::fromUtf8(text)), text);
      // The sign-out button sits at the bottom of the panel.
      QQuickItem *logout = harness.find(QStringLiteral("logoutButton"));
      QCOMPARE(logout->height(), 48.0);
      // The lower edge lies 24 pixels above the bottom of the 760-pixel view: 760 - 24 = 736, so
      // the 48-pixel button starts at 688.
      QCOMPARE(logout->mapToScene(QPointF(0, logout->height())).y(), 760.0 - 24);
      harness.savePng(QStringLiteral("settings_panel_ru"));
      QCOMPARE(harness.warnings(), QStringList());
    }
    // The mobile tab: the headline and the profile entry with its second line.
    SettingsScreenState *page = f.open(false);
    ViewHarness harness(QSize(420, 800));
    QVERIFY(harness.load(SettingsScreenState::viewUrl(), page));
    QStringList texts = harness.visibleTexts();
    for (const char *text : {"Настройки", "Мой профиль", "Анна Иванова", "Конфиденциальность", "Выйти из аккаунта"})
      QVERIFY2(texts.contains(QString::fromUtf8(text)), text);
    harness.savePng(QStringLiteral("settings_page_ru"));
    harness.click(harness.find(QStringLiteral("languageEnglish")));
    QVERIFY(AppLanguage::instance()->currentLocale().language() == QLocale::English);
    texts = harness.visibleTexts();
    for (const char *text : {"Settings", "My profile", "Privacy", "Devices", "Language", "Log out"})
      QVERIFY2(texts.contains(QString::fromUtf8(text)), text);
    QTest::qWait(250); // the buttons' colours change over 200 ms
    harness.savePng(QStringLiteral("settings_page_en"));
    // A full page in a desktop-wide window has no profile entry.
    harness.resize(QSize(1000, 800));
    // The entry is still found after the resize, merely hidden; the wait allows the layout to
    // follow the new width.
    QTRY_VERIFY(!harness.find(QStringLiteral("settingsProfileEntry"))->isVisible());
    QCOMPARE(harness.warnings(), QStringList());
  }
};

QTEST_MAIN(TestSettingsScreen)
#include "tst_settings_screen.moc"
