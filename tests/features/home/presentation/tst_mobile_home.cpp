/*
 * Drives the narrow home layout in a 420 by 800 window and checks what the user sees, through
 * clicks and keys on items found by name. Each test builds its own fixture, starts it, then moves
 * between tabs or pushes a settings page and compares screen state, router depth and visible
 * texts. Content that arrives later is polled with the fixture's timeout before it is used. The
 * application language is shared by the tests, and so is accessibility once switched on, which
 * makes their setup and order matter.
 */
#include "app_language.h"
#include "device_sessions_screen_state.h"
#include "home_layout_fixture.h"
#include "privacy_settings_screen_state.h"
#include "settings_screen_state.h"

class TestMobileHome : public QObject {
  Q_OBJECT

private slots:
  // Qt Test calls this before each test function. The language lives in a singleton and the first
  // test leaves it in English, so without the reset the Russian texts expected later would not be
  // found.
  void init() { AppLanguage::instance()->setRussian(); }

  void theTabsSwitchBetweenFreshScreens() {
    HomeLayoutFixture f(QSize(420, 800));
    QVERIFY(f.start());
    MobileHomeScreenState *s = f.mobile();
    QVERIFY(s);
    QCOMPARE(s->selectedTab(), 0);
    QQuickItem *bar = f.find(QStringLiteral("mobileNavBar"));
    QCOMPARE(bar->height(), 72.0);
    // The bar sits flush with the bottom edge: 800 - 72 puts its top at y 728. The tab button
    // below takes half the width, 420 / 2 = 210.
    QCOMPARE(bar->mapToScene(QPointF(0, 0)).y(), 800.0 - 72);
    QCOMPARE(f.find(QStringLiteral("navChats"))->width(), 210.0);
    QCOMPARE(f.find(QStringLiteral("navChats"))->property("selected").toBool(), true);
    QVERIFY(f.harness->visibleTexts().contains(QStringLiteral("Чаты")));
    f.harness->savePng(QStringLiteral("home_mobile_chats_ru"));
    // A QPointer turns null when its object is destroyed, so it can later prove that leaving the
    // tab deleted this screen without keeping it alive or dangling.
    QPointer<ChatsScreenState> firstList = f.chats();

    f.click(QStringLiteral("navSettings"));
    QCOMPARE(s->selectedTab(), 1);
    auto *settings = qobject_cast<SettingsScreenState *>(s->bodyState());
    // The null check comes first because a failed cast gives null; QVERIFY then leaves the test
    // before the pointer is used further down.
    QVERIFY(settings && !settings->embedded());
    QTRY_VERIFY_WITH_TIMEOUT(!settings->isLoading(), HomeLayoutFixture::kWait);
    // Polled rather than checked at once, which allows the old screen to be deleted some time
    // after the tab has changed.
    QTRY_VERIFY_WITH_TIMEOUT(!firstList, HomeLayoutFixture::kWait);
    for (const char *text :
         {"Настройки", "Мой профиль", "Анна Иванова", "Конфиденциальность", "Устройства", "Язык", "Выйти из аккаунта"})
      QVERIFY2(f.harness->visibleTexts().contains(QString::fromUtf8(text)), text);
    f.harness->savePng(QStringLiteral("home_mobile_settings_ru"));
    // The language changes while the settings screen is open; the next line reads the texts
    // without waiting, so open labels must follow at once.
    AppLanguage::instance()->setEnglish();
    QVERIFY(f.harness->visibleTexts().contains(QStringLiteral("Log out")));
    QVERIFY(settings->englishSelected() && !settings->russianSelected());
    QTest::qWait(250); // the buttons' colours change over 200 ms
    f.harness->savePng(QStringLiteral("home_mobile_settings_en"));

    // Choosing the shown tab again keeps its screen; going back makes the list afresh.
    f.click(QStringLiteral("navSettings"));
    QCOMPARE(s->bodyState(), settings);
    f.click(QStringLiteral("navChats"));
    // The new list has to exist before the next line dereferences it, and its dialogs are then
    // awaited separately.
    QTRY_VERIFY_WITH_TIMEOUT(f.chats(), HomeLayoutFixture::kWait);
    QTRY_COMPARE_WITH_TIMEOUT(f.chats()->list()->dialogs().size(), 2, HomeLayoutFixture::kWait);
    QCOMPARE(f.harness->warnings(), QStringList());
  }

  void privacyAndDevicesArePagesOverTheTabs() {
    HomeLayoutFixture f(QSize(420, 800));
    QVERIFY(f.start());
    f.click(QStringLiteral("navSettings"));
    // The item may not have been created yet, so the pointer is tested before its visibility on
    // each poll. The click below needs both.
    QTRY_VERIFY(f.find(QStringLiteral("settingsPrivacyEntry")) &&
                f.find(QStringLiteral("settingsPrivacyEntry"))->isVisible());
    f.click(QStringLiteral("settingsPrivacyEntry"));
    // The home screen stays at the bottom of the stack and the page lies on top of it, hence 2.
    // The depth is read straight after the click, without polling.
    QCOMPARE(f.t.router.depth(), 2);
    auto *privacy = qobject_cast<PrivacySettingsScreenState *>(f.t.router.currentState());
    QVERIFY(privacy);
    QTRY_VERIFY_WITH_TIMEOUT(!privacy->isLoading(), HomeLayoutFixture::kWait);
    QTRY_VERIFY_WITH_TIMEOUT(f.find(QStringLiteral("privacyPage")) &&
                                 f.find(QStringLiteral("privacyPage"))->isVisible(),
                             HomeLayoutFixture::kWait);
    // The bar is still found, only not visible: the page covers the home screen and does not
    // replace it.
    QVERIFY(!f.find(QStringLiteral("mobileNavBar"))->isVisible());
    QVERIFY(f.harness->visibleTexts().contains(QStringLiteral("Показывать онлайн")));
    f.harness->savePng(QStringLiteral("privacy_page_ru"));
    // The title bar's back arrow, then Escape, each close their page.
    f.click(QStringLiteral("titleBarBack"));
    QCOMPARE(f.t.router.depth(), 1);
    // The next click aims at an entry of the settings tab, so the home screen must be showing
    // again first. The tab is not clicked anew, which also shows that it stayed selected under the
    // page.
    QTRY_VERIFY_WITH_TIMEOUT(f.find(QStringLiteral("mobileNavBar"))->isVisible(), HomeLayoutFixture::kWait);

    f.click(QStringLiteral("settingsDevicesEntry"));
    QCOMPARE(f.t.router.depth(), 2);
    auto *devices = qobject_cast<DeviceSessionsScreenState *>(f.t.router.currentState());
    QVERIFY(devices);
    QTRY_VERIFY_WITH_TIMEOUT(f.harness->visibleTexts().contains(QStringLiteral("anna-desktop")),
                             HomeLayoutFixture::kWait);
    f.harness->savePng(QStringLiteral("devices_page_ru"));
    f.key(Qt::Key_Escape);
    QCOMPARE(f.t.router.depth(), 1);

    // The profile entry opens the profile page.
    f.click(QStringLiteral("settingsProfileEntry"));
    QCOMPARE(f.t.router.currentPath(), QStringLiteral("/profile"));
    QCOMPARE(f.harness->warnings(), QStringList());
  }

  // Last: once on, accessibility stays on for the process.
  void aScreenReaderCanNameEveryControlOfTheTabsAndPages() {
    // Switched on before the fixture builds its window. Qt Test runs the slots in the order of
    // their declaration, so a new test that should run without accessibility belongs above this
    // one.
    accessibility_walk::activate();
    HomeLayoutFixture f(QSize(420, 800));
    QVERIFY(f.start());
    QVERIFY(f.namesEveryControl("chats tab"));
    f.click(QStringLiteral("navSettings"));
    QTRY_VERIFY(f.find(QStringLiteral("settingsPrivacyEntry")) &&
                f.find(QStringLiteral("settingsPrivacyEntry"))->isVisible());
    QVERIFY(f.namesEveryControl("settings tab"));
    f.click(QStringLiteral("settingsPrivacyEntry"));
    QTRY_VERIFY_WITH_TIMEOUT(f.find(QStringLiteral("privacyPage")) &&
                                 f.find(QStringLiteral("privacyPage"))->isVisible(),
                             HomeLayoutFixture::kWait);
    // The page can be visible before its switch is, and the walk would then pass without having
    // met the switch, so it is awaited on its own.
    QTRY_VERIFY_WITH_TIMEOUT(f.find(QStringLiteral("onlineStatusSwitch")) &&
                                 f.find(QStringLiteral("onlineStatusSwitch"))->isVisible(),
                             HomeLayoutFixture::kWait);
    QVERIFY(f.namesEveryControl("privacy page"));
    f.click(QStringLiteral("titleBarBack"));
    QTRY_VERIFY_WITH_TIMEOUT(f.find(QStringLiteral("mobileNavBar"))->isVisible(), HomeLayoutFixture::kWait);
    f.click(QStringLiteral("settingsDevicesEntry"));
    QTRY_VERIFY_WITH_TIMEOUT(f.harness->visibleTexts().contains(QStringLiteral("anna-desktop")),
                             HomeLayoutFixture::kWait);
    QVERIFY(f.namesEveryControl("devices page"));
  }
};

QTEST_MAIN(TestMobileHome)
#include "tst_mobile_home.moc"
