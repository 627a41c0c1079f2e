/*
 * Checks the desktop home layout on two levels: a bare DesktopHomeScreenState driven by method
 * calls, and the real view, 1280 by 720, driven by clicks and keys through HomeLayoutFixture. The
 * state decides which overlay is open and holds the state object of the current panel; the view
 * follows with animations, so state is compared at once while positions, opacity and visibility
 * are polled. In the view tests start() has to succeed before desktop() is used. The language is
 * shared by the whole process, and the expected texts are Russian unless a test switches it.
 */
#include "../../auth/presentation/onboarding_test_support.h"
#include "accessibility_walk.h"
#include "app_language.h"
#include "dropped_task.h"
#include "home_layout_fixture.h"
#include "settings_screen_state.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QSignalSpy>

namespace {

// An app description with no version of its own to report.
class VersionlessAppInfo final : public AppInfo {
public:
  QString version() const override { return {}; }
  int buildNumber() const override { return 0; }
};

using Panel = DesktopHomeScreenState::Panel;

// The five flags as one word, for comparing whole states.
QString openOverlays(const DesktopHomeScreenState &s) {
  // Collects all flags that are set instead of stopping at the first, so two overlays open
  // together would give a word such as "sidebar+settings", which equals no expected value and
  // shows in the failure message which two overlapped.
  QStringList open;
  if (s.sidebarOpen())
    open << QStringLiteral("sidebar");
  if (s.profileOpen())
    open << QStringLiteral("profile");
  if (s.settingsOpen())
    open << QStringLiteral("settings");
  if (s.privacyOpen())
    open << QStringLiteral("privacy");
  if (s.devicesOpen())
    open << QStringLiteral("devices");
  return open.isEmpty() ? QStringLiteral("none") : open.join(QLatin1Char('+'));
}

} // namespace

class TestDesktopHome : public QObject {
  Q_OBJECT

private slots:
  // Qt Test calls this before each test function and each data row. Some tests end in English, and
  // without the reset the Russian texts expected by the next one would not be found.
  void init() { AppLanguage::instance()->setRussian(); }

  // Each row is a list of steps replayed on a new state, and the word openOverlays() must give
  // afterwards.
  void everyOperationLeavesAtMostOneOverlayOpen_data() {
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("open");
    QTest::newRow("toggle opens the sidebar") << QStringList{"toggle"} << "sidebar";
    QTest::newRow("toggle twice closes it") << QStringList{"toggle", "toggle"} << "none";
    QTest::newRow("an entry replaces the sidebar") << QStringList{"toggle", "settings"} << "settings";
    // With a panel open, toggling does not merely close it: the sidebar ends up open in its place.
    QTest::newRow("toggle closes a panel first") << QStringList{"settings", "toggle"} << "sidebar";
    QTest::newRow("toggle closes the devices panel") << QStringList{"devices", "toggle"} << "sidebar";
    QTest::newRow("one panel replaces another") << QStringList{"profile", "privacy"} << "privacy";
    QTest::newRow("closeAll") << QStringList{"settings", "devices", "closeAll"} << "none";
    // Devices and privacy count as levels below settings even when they were opened directly. Here
    // settings was never opened, yet Escape lands on it.
    QTest::newRow("escape: devices to settings") << QStringList{"devices", "escape"} << "settings";
    QTest::newRow("escape: privacy to settings") << QStringList{"privacy", "escape"} << "settings";
    QTest::newRow("escape: settings to none") << QStringList{"settings", "escape"} << "none";
    QTest::newRow("escape: profile to none") << QStringList{"profile", "escape"} << "none";
    QTest::newRow("escape: sidebar to none") << QStringList{"toggle", "escape"} << "none";
  }

  void everyOperationLeavesAtMostOneOverlayOpen() {
    QFETCH(QStringList, steps);
    QFETCH(QString, open);
    HomeLayoutFixture f;
    DesktopHomeScreenState state(f.t.context);
    // The words of the table are matched here one by one. A new kind of step needs its own branch,
    // because a word that matches none changes nothing.
    for (const QString &step : steps) {
      if (step == QLatin1String("toggle"))
        state.toggleSidebar();
      else if (step == QLatin1String("settings"))
        state.openSettings();
      else if (step == QLatin1String("profile"))
        state.openProfile();
      else if (step == QLatin1String("privacy"))
        state.openPrivacy();
      else if (step == QLatin1String("devices"))
        state.openDevices();
      else if (step == QLatin1String("closeAll"))
        state.closeAll();
      else if (step == QLatin1String("escape"))
        state.handleEscape();
    }
    QCOMPARE(openOverlays(state), open);
    // The sidebar counts as an overlay just as a panel does: a single toggle expects "sidebar", so
    // this must be true, while closeAll expects "none", so it must be false.
    QCOMPARE(state.overlayOpen(), open != QLatin1String("none"));
    // Exactly the open panel has a state, of its own kind.
    QCOMPARE(state.panelState() != nullptr, state.panel() != Panel::none);
  }

  // Holds the settings state in a QPointer, which turns null when the object is destroyed, and so
  // tells a kept panel state from a replaced one.
  void aPanelIsMadeAfreshOnlyWhenAnotherOneOpens() {
    HomeLayoutFixture f;
    DesktopHomeScreenState state(f.t.context);
    state.openSettings();
    QPointer<QObject> settings = state.panelState();
    QVERIFY(qobject_cast<SettingsScreenState *>(settings));
    // Opening the panel that is already open must leave the same object in place, so whatever the
    // panel has loaded or been given is kept.
    state.openSettings();
    QCOMPARE(state.panelState(), settings.data());
    state.openDevices();
    // Comparing the class name demands exactly this class, where a qobject_cast would also accept
    // a subclass.
    QCOMPARE(state.panelState()->metaObject()->className(), "DeviceSessionsScreenState");
    // No event loop runs in this test, so a deletion put off with deleteLater() would stay queued.
    // Delivering the DeferredDelete events by hand lets it happen before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!settings);
    // The panel's own buttons reach the layout: back to settings, then close.
    QVERIFY(QMetaObject::invokeMethod(state.panelState(), "back"));
    QVERIFY(state.settingsOpen());
    // The panel state is read again because "back" has replaced it: this "close" goes to the
    // settings state, not to the devices one.
    QVERIFY(QMetaObject::invokeMethod(state.panelState(), "close"));
    QCOMPARE(openOverlays(state), QStringLiteral("none"));
  }

  void theMenuButtonOpensTheSidebarAndTheScrimClosesIt() {
    HomeLayoutFixture f;
    QVERIFY(f.start());
    DesktopHomeScreenState *s = f.desktop();
    QVERIFY(s);
    // The scrim exists from the start and is merely hidden, so find() can be dereferenced before
    // anything has been opened.
    QVERIFY(!f.find(QStringLiteral("homeScrim"))->isVisible());
    f.click(QStringLiteral("desktopMenuButton"));
    QVERIFY(s->sidebarOpen());
    QQuickItem *sidebar = f.find(QStringLiteral("homeSidebar"));
    // The sidebar slides in, and x reaches 0 when it is fully out. Its width does not take part in
    // the movement and is compared at once.
    QTRY_COMPARE_WITH_TIMEOUT(sidebar->x(), 0.0, HomeLayoutFixture::kWait);
    QCOMPARE(sidebar->width(), 240.0);
    QTRY_COMPARE_WITH_TIMEOUT(f.find(QStringLiteral("homeScrim"))->opacity(), 0.38, HomeLayoutFixture::kWait);
    const QStringList texts = f.harness->visibleTexts();
    for (const char *text : {"Zentrel", "Мой профиль", "Настройки", "Zentrel Desktop", "Версия 0.1.8"})
      QVERIFY2(texts.contains(QString::fromUtf8(text)), text);
    // The keyboard is on the first entry, not left in the list below.
    QVERIFY(f.isInside(f.focused(), QStringLiteral("homeSidebar")));
    f.harness->savePng(QStringLiteral("home_desktop_sidebar_ru"));
    AppLanguage::instance()->setEnglish();
    // The sidebar stays open during the language switch, so its texts must change in place without
    // being reopened.
    QTRY_VERIFY_WITH_TIMEOUT(f.harness->visibleTexts().contains(QStringLiteral("Version 0.1.8")),
                             HomeLayoutFixture::kWait);
    QVERIFY(f.harness->visibleTexts().contains(QStringLiteral("My profile")));
    f.harness->savePng(QStringLiteral("home_desktop_sidebar_en"));

    // The scrim lies over the rest of the window: a click on a row closes the sidebar and
    // opens nothing.
    f.click(QStringLiteral("dialog-item-8"));
    // The state closes at once, but the sidebar and the scrim stay visible until their animations
    // end, which is why the two checks on the items poll.
    QVERIFY(!s->overlayOpen());
    QVERIFY(!f.chats()->hasSelection());
    QTRY_VERIFY_WITH_TIMEOUT(!sidebar->isVisible(), HomeLayoutFixture::kWait);
    QTRY_VERIFY_WITH_TIMEOUT(!f.find(QStringLiteral("homeScrim"))->isVisible(), HomeLayoutFixture::kWait);

    // A click beside the open panel closes it too.
    s->openSettings();
    QTRY_VERIFY_WITH_TIMEOUT(f.find(QStringLiteral("homePanel"))->isVisible(), HomeLayoutFixture::kWait);
    // The settings panel is 430 wide and centred, so it begins at x = (1280 - 430) / 2 = 425. A
    // click at x = 100 therefore falls to the left of it.
    QTest::mouseClick(f.harness->view(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 360));
    QVERIFY(!s->overlayOpen());
    QCOMPARE(f.harness->warnings(), QStringList());
  }

  void theSidebarEntriesOpenTheirCentredPanels() {
    HomeLayoutFixture f;
    QVERIFY(f.start());
    DesktopHomeScreenState *s = f.desktop();
    // One sidebar entry with the panel it must open, that panel's size and a text that proves its
    // content is there. The height is the window's 720 less 48, so 672.
    struct Case {
      const char *entry;
      Panel panel;
      QSizeF size;
      const char *title;
    };
    for (const Case &c : {Case{"sidebarProfile", Panel::profile, QSizeF(520, 720 - 48), "Сохранить"},
                          Case{"sidebarSettings", Panel::settings, QSizeF(430, 720 - 48), "Настройки"}}) {
      f.click(QStringLiteral("desktopMenuButton"));
      // Waits until the sidebar has stopped moving, because a click aimed at an entry in mid-slide
      // could miss it.
      QTRY_COMPARE_WITH_TIMEOUT(f.find(QStringLiteral("homeSidebar"))->x(), 0.0, HomeLayoutFixture::kWait);
      f.click(QLatin1String(c.entry));
      QCOMPARE(s->panel(), c.panel);
      QVERIFY(!s->sidebarOpen());
      QQuickItem *panel = f.find(QStringLiteral("homePanel"));
      QTRY_VERIFY_WITH_TIMEOUT(panel->isVisible(), HomeLayoutFixture::kWait);
      QTRY_COMPARE_WITH_TIMEOUT(panel->opacity(), 1.0, HomeLayoutFixture::kWait);
      // Both panels are centred. For the profile, x is (1280 - 520) / 2 = 380 and y is (720 - 672)
      // / 2 = 24; for settings, x is 425 and y is the same. Only y is polled, so x must be right
      // as soon as the panel is opaque.
      QCOMPARE(panel->size(), c.size);
      QTRY_COMPARE_WITH_TIMEOUT(panel->y(), (720 - c.size.height()) / 2, HomeLayoutFixture::kWait);
      QCOMPARE(panel->x(), (1280 - c.size.width()) / 2);
      QTRY_VERIFY2(f.harness->windowTexts().contains(QString::fromUtf8(c.title)), c.title);
      QVERIFY(f.settlePanel());
      // Cuts off the seven letters of "sidebar" to name the picture: "sidebarProfile" gives
      // "home_desktop_profile_ru".
      f.harness->savePng(QStringLiteral("home_desktop_%1_ru").arg(QString::fromLatin1(c.entry).mid(7).toLower()));
      // The next round begins with a click on the menu button, which needs a window with no
      // overlay over it.
      s->closeAll();
    }

    // The settings panel leads on to privacy and devices, each with a back arrow.
    s->openSettings();
    QVERIFY(f.clickShown(QStringLiteral("settingsDevicesEntry")));
    QVERIFY(s->devicesOpen());
    QTRY_VERIFY_WITH_TIMEOUT(f.harness->windowTexts().contains(QStringLiteral("anna-desktop")),
                             HomeLayoutFixture::kWait);
    // The devices panel is only as tall as what it lists.
    QQuickItem *panel = f.find(QStringLiteral("homePanel"));
    // A panel of full height would measure 672, so a height below 600 proves that this one follows
    // its content. It is polled because the list arrives after the panel has opened.
    QTRY_VERIFY_WITH_TIMEOUT(panel->height() < 600, HomeLayoutFixture::kWait);
    QCOMPARE(panel->width(), 430.0);
    QVERIFY(f.settlePanel());
    f.harness->savePng(QStringLiteral("home_desktop_devices_ru"));
    f.click(QStringLiteral("panelBackButton"));
    QVERIFY(s->settingsOpen());
    QVERIFY(f.clickShown(QStringLiteral("settingsPrivacyEntry")));
    QVERIFY(s->privacyOpen());
    // The card may not exist yet when the polling starts, so the null check has to come before
    // isVisible().
    QTRY_VERIFY_WITH_TIMEOUT(f.find(QStringLiteral("privacyCard")) &&
                                 f.find(QStringLiteral("privacyCard"))->isVisible(),
                             HomeLayoutFixture::kWait);
    QVERIFY(f.settlePanel());
    f.harness->savePng(QStringLiteral("home_desktop_privacy_ru"));
    AppLanguage::instance()->setEnglish();
    QTRY_VERIFY_WITH_TIMEOUT(f.harness->windowTexts().contains(QStringLiteral("Show online status")),
                             HomeLayoutFixture::kWait);
    f.harness->savePng(QStringLiteral("home_desktop_privacy_en"));
    f.click(QStringLiteral("panelCloseButton"));
    QVERIFY(!s->overlayOpen());
    QCOMPARE(f.harness->warnings(), QStringList());
  }

  // The order of the levels is devices, settings, no overlay, no conversation. Each Escape may
  // take one of these steps and no more.
  void escapeStepsBackOneLevelThenClosesTheConversation() {
    HomeLayoutFixture f;
    QVERIFY(f.start());
    DesktopHomeScreenState *s = f.desktop();
    f.click(QStringLiteral("dialog-item-7"));
    QVERIFY(f.chats()->hasSelection());
    // The list has the keyboard (the search field), as after using it.
    f.click(QStringLiteral("searchField"));
    QVERIFY(f.isInside(f.focused(), QStringLiteral("menuEscapeGuard")));

    // Opens two levels, settings and then devices, so that two Escapes are needed before the
    // conversation can be affected.
    s->openSettings();
    QVERIFY(f.clickShown(QStringLiteral("settingsDevicesEntry")));
    QVERIFY(s->devicesOpen());
    f.key(Qt::Key_Escape);
    QVERIFY(s->settingsOpen());
    f.key(Qt::Key_Escape);
    QVERIFY(!s->overlayOpen());
    // The conversation must outlive both Escapes, since each of them belonged to an overlay.
    QVERIFY(f.chats()->hasSelection());
    // The keyboard is back in the list, and the next Escape closes the conversation.
    QTRY_VERIFY_WITH_TIMEOUT(f.isInside(f.focused(), QStringLiteral("menuEscapeGuard")), HomeLayoutFixture::kWait);
    f.key(Qt::Key_Escape);
    QVERIFY(!f.chats()->hasSelection());
    QCOMPARE(f.harness->warnings(), QStringList());
  }

  // Escape belongs to whatever is on top. The settings panel stays open underneath while first a
  // popup and then a pushed page take the key, and it closes only when nothing covers it.
  void escapeIsLeftAloneWhileAnotherPageOrAPopupIsOnTop() {
    HomeLayoutFixture f;
    QVERIFY(f.start());
    DesktopHomeScreenState *s = f.desktop();
    s->openSettings();
    QTRY_VERIFY_WITH_TIMEOUT(f.find(QStringLiteral("settingsPanel")), HomeLayoutFixture::kWait);

    // A dialog of a panel: Escape is the dialog's own.
    QQmlComponent component(f.harness->engine());
    component.setData("import QtQuick\nimport QtQuick.Controls.Basic\n"
                      "Popup { width: 200; height: 100; modal: true; focus: true; closePolicy: Popup.CloseOnEscape }",
                      QUrl(QStringLiteral("qrc:/test/Popup.qml")));
    std::unique_ptr<QObject> popup(component.create());
    QVERIFY2(popup, qPrintable(component.errorString()));
    // A popup created from C++ belongs to no window, and without a parent item in one it cannot
    // open.
    popup->setProperty("parent", QVariant::fromValue(f.harness->view()->contentItem()));
    QVERIFY(QMetaObject::invokeMethod(popup.get(), "open"));
    // "opened" turns true once the popup is fully open, so the key is not sent while it is still
    // appearing.
    QTRY_VERIFY_WITH_TIMEOUT(popup->property("opened").toBool(), HomeLayoutFixture::kWait);
    f.key(Qt::Key_Escape);
    QTRY_VERIFY_WITH_TIMEOUT(!popup->property("visible").toBool(), HomeLayoutFixture::kWait);
    QVERIFY(s->settingsOpen());

    // A page pushed over the home screen: Escape closes that page, not the panel below.
    runDropped(f.t.router.push(QStringLiteral("/profile")));
    QCOMPARE(f.t.router.depth(), 2);
    // The key must not be sent while focus is still inside the home screen, or the settings panel
    // could take it. Focus may also be null during the change of page, hence the check before
    // isInside().
    QTRY_VERIFY_WITH_TIMEOUT(f.focused() && !f.isInside(f.focused(), QStringLiteral("desktopHome")),
                             HomeLayoutFixture::kWait);
    f.key(Qt::Key_Escape);
    QCOMPARE(f.t.router.depth(), 1);
    QVERIFY(s->settingsOpen());
    // With the page gone, the same key now reaches the panel, and settings closes to nothing in a
    // single step.
    f.key(Qt::Key_Escape);
    QTRY_VERIFY_WITH_TIMEOUT(!s->overlayOpen(), HomeLayoutFixture::kWait);
  }

  void withAnOverlayOpenTheKeyboardNeverReachesTheList() {
    HomeLayoutFixture f;
    QVERIFY(f.start());
    DesktopHomeScreenState *s = f.desktop();
    f.click(QStringLiteral("searchField"));
    // The search text serves as the detector for the rest of the test: a keystroke that slips
    // through to the list would change these two letters.
    typeText(f.harness->view(), QStringLiteral("Бо"));
    QCOMPARE(f.chats()->searchText(), QStringLiteral("Бо"));

    f.click(QStringLiteral("desktopMenuButton"));
    QVERIFY(s->sidebarOpen());
    // Types and moves focus forwards and backwards in turn, so that leaving the sidebar past
    // either end of its tab order would be noticed.
    for (int i = 0; i < 6; ++i) {
      typeText(f.harness->view(), QStringLiteral("x"));
      f.key(Qt::Key_Tab);
      QVERIFY(!f.isInside(f.focused(), QStringLiteral("menuEscapeGuard")));
      f.key(Qt::Key_Backtab);
      QVERIFY(!f.isInside(f.focused(), QStringLiteral("menuEscapeGuard")));
    }
    QCOMPARE(f.chats()->searchText(), QStringLiteral("Бо"));

    // Every control of every panel is reached by Tab, never leaves the panel, and has a name.
    const QList<std::pair<Panel, QStringList>> panels{
        {Panel::settings, {"Закрыть", "Конфиденциальность", "Устройства", "Русский", "English", "Выйти из аккаунта"}},
        {Panel::privacy, {"Назад", "Закрыть", "Показывать онлайн"}},
        {Panel::devices, {"Назад", "Закрыть", "Завершить все другие сеансы", "Завершить сеанс: Android"}},
        {Panel::profile, {"Закрыть"}}};
    // Panels are opened straight from one another, the first one straight from the sidebar, so
    // focus also has to stay inside across each replacement.
    for (const auto &[panel, expected] : panels) {
      if (panel == Panel::settings)
        s->openSettings();
      else if (panel == Panel::privacy)
        s->openPrivacy();
      else if (panel == Panel::devices)
        s->openDevices();
      else
        s->openProfile();
      QObject *state = s->panelState();
      // The panel states do not agree on the name of their loading flag. Asking a QObject for a
      // property it lacks gives an invalid value that reads as false, so both names can be tried
      // on each of them.
      QTRY_VERIFY_WITH_TIMEOUT(!state->property("isLoading").toBool() && !state->property("loading").toBool(),
                               HomeLayoutFixture::kWait);
      QTest::qWait(50);
      QStringList names;
      // No list expects more than 6 names, so 24 presses leave room to go round more than once and
      // to catch focus escaping at the wrap. Names met again are not added twice.
      for (int i = 0; i < 24; ++i) {
        f.key(Qt::Key_Tab);
        QQuickItem *focused = f.focused();
        QVERIFY(focused);
        QVERIFY2(f.isInside(focused, QStringLiteral("homePanel")), qPrintable(focused->objectName()));
        const QString name = accessibleName(focused);
        QVERIFY2(!name.isEmpty(), qPrintable(QStringLiteral("%1 in %2").arg(focused->objectName()).arg(int(panel))));
        if (!names.contains(name))
          names << name;
      }
      for (const QString &name : expected)
        QVERIFY2(names.contains(name), qPrintable(name + QStringLiteral(" not in ") + names.join(QLatin1Char('|'))));
      // Typed where the Tab round ended, to show that the control in focus there does not pass
      // keys on to the search field either.
      typeText(f.harness->view(), QStringLiteral("y"));
      QCOMPARE(f.chats()->searchText(), QStringLiteral("Бо"));
    }
    QCOMPARE(f.harness->warnings(), QStringList());
  }

  void withAnOverlayOpenTypingNeverReachesTheConversation() {
    HomeLayoutFixture f;
    QVERIFY(f.start());
    f.click(QStringLiteral("dialog-item-7"));
    // The composer does not exist until a conversation is open, so the lookup is repeated and
    // tested for null first.
    QTRY_VERIFY_WITH_TIMEOUT(f.find(QStringLiteral("composerField")) &&
                                 f.find(QStringLiteral("composerField"))->isVisible(),
                             HomeLayoutFixture::kWait);
    QQuickItem *composer = f.find(QStringLiteral("composerField"));
    f.harness->click(composer);
    typeText(f.harness->view(), QStringLiteral("Ок"));
    QCOMPARE(composer->property("text").toString(), QStringLiteral("Ок"));

    f.desktop()->openProfile();
    QTRY_VERIFY_WITH_TIMEOUT(f.desktop()->panelState() && !f.desktop()->panelState()->property("loading").toBool(),
                             HomeLayoutFixture::kWait);
    // The letters may well land in a field of the profile panel. What matters is that the composer
    // keeps "Ок" and that focus stays out of the list.
    for (int i = 0; i < 8; ++i) {
      typeText(f.harness->view(), QStringLiteral("z"));
      f.key(Qt::Key_Tab);
      QVERIFY(!f.isInside(f.focused(), QStringLiteral("menuEscapeGuard")));
    }
    // Return is tried as well as letters, since a composer that received it could change or lose
    // its text.
    f.key(Qt::Key_Return);
    QCOMPARE(composer->property("text").toString(), QStringLiteral("Ок"));
    // Closed again, the keyboard goes back where it was.
    f.desktop()->closeAll();
    // Focus must return to the very same item, so that typing goes on where it stopped: "Ок"
    // becomes "Ок!".
    QTRY_COMPARE_WITH_TIMEOUT(f.focused(), composer, HomeLayoutFixture::kWait);
    typeText(f.harness->view(), QStringLiteral("!"));
    QCOMPARE(composer->property("text").toString(), QStringLiteral("Ок!"));
  }

  void anEmptyVersionLeavesOnlyTheProgramName() {
    HomeLayoutFixture f;
    // Replaced before start(), so that the home screen is built with the description that has no
    // version.
    f.t.platform.appInfo = std::make_unique<VersionlessAppInfo>();
    QVERIFY(f.start());
    f.desktop()->toggleSidebar();
    QQuickItem *footer = f.find(QStringLiteral("sidebarFooter"));
    QTRY_VERIFY_WITH_TIMEOUT(footer->isVisible(), HomeLayoutFixture::kWait);
    QStringList texts;
    // Looks at the footer's direct children and skips hidden ones, so the version line may exist
    // as long as it does not show. The type is tested by name because QQuickText is a private Qt
    // class.
    for (QQuickItem *child : footer->childItems())
      if (child->isVisible() && child->inherits("QQuickText"))
        texts << child->property("text").toString();
    QCOMPARE(texts, QStringList{QStringLiteral("Zentrel Desktop")});
    // Without the platform's description at all, the same.
    f.t.platform.appInfo.reset();
    // A new state is made after the reset, so appVersion() is asked with no description present
    // and must give an empty string instead of failing.
    DesktopHomeScreenState bare(f.t.context);
    QCOMPARE(bare.appVersion(), QString());
  }

  void crossingTheWidthDropsTheOpenPanelButNotTheHeartbeat() {
    HomeLayoutFixture f;
    QVERIFY(f.start());
    QTRY_VERIFY_WITH_TIMEOUT(f.home->heartbeatRunning(), HomeLayoutFixture::kWait);
    // Counts recorded requests by path; each comparison adds 1 when true and 0 when false.
    const auto requestsTo = [&](const char *path) {
      int n = 0;
      for (const RecordedRequest &r : f.http.requests())
        n += r.path == QLatin1String(path);
      return n;
    };
    // Taken once the heartbeat runs, as the baseline for both crossings. A repeated registration
    // would raise the count.
    const int registrations = requestsTo("/sessions/register");
    // The QPointer shows when the desktop state is really destroyed, not merely hidden, after the
    // window becomes narrow.
    QPointer<DesktopHomeScreenState> desktop = f.desktop();
    desktop->openSettings();
    f.harness->resize(QSize(800, 720));
    QTRY_VERIFY_WITH_TIMEOUT(f.mobile(), HomeLayoutFixture::kWait);
    QTRY_VERIFY_WITH_TIMEOUT(!desktop, HomeLayoutFixture::kWait);
    QCOMPARE(f.mobile()->selectedTab(), 0);
    f.harness->resize(QSize(1280, 720));
    QTRY_VERIFY_WITH_TIMEOUT(f.desktop(), HomeLayoutFixture::kWait);
    // The wide form comes back with a new state, so the settings panel opened before the first
    // crossing is not restored.
    QVERIFY(!f.desktop()->overlayOpen());
    QCOMPARE(requestsTo("/sessions/register"), registrations);
    QVERIFY(f.home->heartbeatRunning());
    QCOMPARE(f.harness->warnings(), QStringList());
  }

  // Last: turning accessibility on stays for the whole process. A panel joins with its row: how
  // it opens and a text that shows once its content has loaded.
  void aScreenReaderNamesEveryControlOfEveryPanel_data() {
    // The first column picks how the panel is opened, the second is the text that must be on
    // screen before its controls are examined.
    QTest::addColumn<QString>("panel");
    QTest::addColumn<QString>("loaded");
    QTest::newRow("sidebar") << "sidebar"
                             << "Мой профиль";
    QTest::newRow("profile") << "profile"
                             << "Сохранить";
    QTest::newRow("settings") << "settings"
                              << "Конфиденциальность";
    QTest::newRow("privacy") << "privacy"
                             << "Показывать онлайн";
    QTest::newRow("devices") << "devices"
                             << "anna-desktop";
  }

  void aScreenReaderNamesEveryControlOfEveryPanel() {
    QFETCH(QString, panel);
    QFETCH(QString, loaded);
    // Comes before the fixture, so that the view is built with accessibility already on.
    accessibility_walk::activate();
    HomeLayoutFixture f;
    QVERIFY(f.start());
    DesktopHomeScreenState *s = f.desktop();
    if (panel == QLatin1String("sidebar")) {
      f.click(QStringLiteral("desktopMenuButton"));
      QTRY_COMPARE_WITH_TIMEOUT(f.find(QStringLiteral("homeSidebar"))->x(), 0.0, HomeLayoutFixture::kWait);
    } else {
      // Maps each panel name to the method that opens it. A new data row needs an entry here,
      // because value() gives a null member pointer for an unknown name and that must not be
      // called.
      const QHash<QString, void (DesktopHomeScreenState::*)()> open{
          {QStringLiteral("profile"), &DesktopHomeScreenState::openProfile},
          {QStringLiteral("settings"), &DesktopHomeScreenState::openSettings},
          {QStringLiteral("privacy"), &DesktopHomeScreenState::openPrivacy},
          {QStringLiteral("devices"), &DesktopHomeScreenState::openDevices}};
      (s->*open.value(panel))();
      QVERIFY(f.settlePanel());
    }
    // Walking the controls before the content has loaded would examine a half-empty panel and
    // prove little.
    QTRY_VERIFY_WITH_TIMEOUT(f.harness->windowTexts().contains(loaded), HomeLayoutFixture::kWait);
    const accessibility_walk::Findings found = accessibility_walk::controlsOf(f.harness->view());
    // Without this, a walk that found no controls would pass, as it would have no unnamed ones to
    // report.
    QVERIFY(found.controls > 0);
    QVERIFY2(found.unnamed.isEmpty(), qPrintable(found.unnamed.join(QStringLiteral(", "))));
  }
};

QTEST_MAIN(TestDesktopHome)
#include "tst_desktop_home.moc"
