#include "../../auth/presentation/onboarding_test_support.h"
#include "app_language.h"
#include "auth_api.h"
#include "conversation_client.h"
#include "device_session_list_model.h"
#include "device_sessions_screen_state.h"
#include "reference_server.h"
#include "scripted_http_server.h"
#include "view_harness.h"

#include <QQuickItem>
#include <QQuickView>

namespace {

QByteArray session(const char *id, const char *label, const char *platform, bool current) {
  return QByteArray("{\"sessionId\": \"") + id + "\", \"deviceLabel\": \"" + label + "\", \"platform\": \"" + platform +
         "\", \"appName\": \"Zentrel " + platform + "\", \"isCurrent\": " + (current ? "true" : "false") + "}";
}

ScriptedReply sessions(const QList<QByteArray> &entries) {
  return ScriptedReply::json("{\"sessions\": [" + entries.join(", ") + "]}");
}

const QList<QByteArray> kThreeDevices{session("S-here", "anna-desktop", "linux", true),
                                      session("S-phone", "", "android", false), session("S-mac", "", "macOS", false)};

// The device sessions of user 42 on the device whose session is S-here, against a scripted server.
struct DevicesFixture {
  bool signIn() {
    return seedStore(t, {{SecureStorageService::kUserIdKey, QStringLiteral("42")},
                         {SecureStorageService::kSessionIdKey, QStringLiteral("S-here")}});
  }
  DeviceSessionsScreenState *open(bool embedded = true) {
    state = std::make_unique<DeviceSessionsScreenState>(
        t.context, embedded, [] {}, [] {});
    return QTest::qWaitFor([&] { return !state->isLoading(); }, 10000) ? state.get() : nullptr;
  }
  bool idle() const {
    return QTest::qWaitFor([&] { return !state->isBusy(); }, 10000);
  }
  QList<RecordedRequest> requests(const char *path) const {
    QList<RecordedRequest> out;
    for (const RecordedRequest &r : http.requests())
      if (r.path == QLatin1String(path))
        out << r;
    return out;
  }
  QStringList others() const {
    QStringList ids;
    for (const DeviceSession &s : state->otherSessions()->sessions())
      ids << s.sessionId();
    return ids;
  }

  ScriptedHttpServer http;
  TestContext t{http.baseUrl()};
  std::unique_ptr<DeviceSessionsScreenState> state;
};

// The visible items of this name, in tree order.
QList<QQuickItem *> shownItems(const ViewHarness &harness, const char *name) {
  QList<QQuickItem *> out;
  std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
    if (item->objectName() == QLatin1String(name) && item->isVisible())
      out << item;
    for (QQuickItem *child : item->childItems())
      walk(child);
  };
  walk(harness.root());
  return out;
}

QStringList tileTitles(const ViewHarness &harness) {
  QStringList out;
  for (QQuickItem *title : shownItems(harness, "sessionTitle"))
    out << title->property("text").toString();
  return out;
}

} // namespace

class TestDeviceSessions : public QObject {
  Q_OBJECT

private slots:
  void init() { AppLanguage::instance()->setRussian(); }

  void theCurrentDeviceComesFirstAndTheOthersFollowInOrder() {
    DevicesFixture f;
    QVERIFY(f.signIn());
    f.http.script(QStringLiteral("/sessions"),
                  sessions({session("S-phone", "", "android", false), kThreeDevices[0], kThreeDevices[2]}));
    DeviceSessionsScreenState *s = f.open();
    QVERIFY(s);
    QCOMPARE(f.requests("/sessions").first().query,
             (QList<std::pair<QString, QString>>{{"userId", "42"}, {"sessionId", "S-here"}}));
    QCOMPARE(s->currentSession()->count(), 1);
    QCOMPARE(s->currentSession()->sessions().first().sessionId(), QStringLiteral("S-here"));
    QCOMPARE(f.others(), (QStringList{"S-phone", "S-mac"}));

    ViewHarness harness(QSize(430, 760));
    QVERIFY(harness.load(DeviceSessionsScreenState::viewUrl(), s));
    QCOMPARE(tileTitles(harness), (QStringList{"anna-desktop", "Android", "Mac"}));
    for (const char *text : {"Устройства", "Это устройство", "Завершить все другие сеансы",
                             "Выход на всех устройствах, кроме текущего.", "Активные сеансы", "Zentrel linux"})
      QVERIFY2(harness.visibleTexts().contains(QString::fromUtf8(text)), text);
    QVERIFY(!harness.visibleTexts().contains(QStringLiteral("Других сеансов нет")));
    // The panel is as tall as what it lists.
    QVERIFY(harness.root()->implicitHeight() < 600);
    harness.savePng(QStringLiteral("devices_panel_ru"));
    AppLanguage::instance()->setEnglish();
    for (const char *text : {"Devices", "This device", "Terminate other sessions",
                             "Sign out on all devices except this one.", "Active sessions"})
      QVERIFY2(harness.visibleTexts().contains(QString::fromUtf8(text)), text);
    harness.savePng(QStringLiteral("devices_panel_en"));
    QCOMPARE(harness.warnings(), QStringList());
  }

  void withoutACurrentSessionThereIsNoActionCard() {
    DevicesFixture f;
    QVERIFY(f.signIn());
    f.http.script(QStringLiteral("/sessions"), sessions({kThreeDevices[1], kThreeDevices[2]}));
    DeviceSessionsScreenState *s = f.open();
    ViewHarness harness(QSize(430, 760));
    QVERIFY(harness.load(DeviceSessionsScreenState::viewUrl(), s));
    QVERIFY(!harness.find(QStringLiteral("deviceActionCard")));
    QVERIFY(!harness.visibleTexts().contains(QStringLiteral("Выход на всех устройствах, кроме текущего.")));
    QCOMPARE(tileTitles(harness), (QStringList{"Android", "Mac"}));
    QCOMPARE(harness.warnings(), QStringList());
  }

  void nothingToListShowsTheEmptyScreen_data() {
    QTest::addColumn<bool>("signedIn");
    QTest::addColumn<QByteArray>("answer");
    QTest::newRow("no user stored") << false << QByteArray();
    QTest::newRow("only this device") << true << sessions({kThreeDevices[0]}).body;
    QTest::newRow("a failed list") << true << QByteArray("{\"detail\": \"down\"}");
  }

  void nothingToListShowsTheEmptyScreen() {
    QFETCH(bool, signedIn);
    QFETCH(QByteArray, answer);
    DevicesFixture f;
    if (signedIn)
      QVERIFY(f.signIn());
    f.http.script(QStringLiteral("/sessions"), ScriptedReply::json(answer, answer.contains("detail") ? 503 : 200));
    DeviceSessionsScreenState *s = f.open();
    QVERIFY(s);
    QCOMPARE(f.requests("/sessions").size(), signedIn ? 1 : 0);
    ViewHarness harness(QSize(430, 760));
    QVERIFY(harness.load(DeviceSessionsScreenState::viewUrl(), s));
    QVERIFY(harness.visibleTexts().contains(QStringLiteral("Активные сеансы")));
    QVERIFY(harness.visibleTexts().contains(QStringLiteral("Других сеансов нет")));
    QCOMPARE(harness.warnings(), QStringList());
  }

  void everyEndControlIsOffWhileARequestRuns() {
    DevicesFixture f;
    QVERIFY(f.signIn());
    f.http.script(QStringLiteral("/sessions"), sessions(kThreeDevices));
    f.http.script(QStringLiteral("/sessions/terminate"), ScriptedReply::hold());
    f.http.script(QStringLiteral("/sessions"), sessions({kThreeDevices[0], kThreeDevices[2]}));
    DeviceSessionsScreenState *s = f.open();
    ViewHarness harness(QSize(430, 760));
    QVERIFY(harness.load(DeviceSessionsScreenState::viewUrl(), s));
    QQuickItem *strip = harness.find(QStringLiteral("terminateOthersStrip"));
    QQuickItem *label = harness.find(QStringLiteral("terminateOthersLabel"));
    QVERIFY(strip->isEnabled());
    QCOMPARE(label->property("color").value<QColor>(), QColor(0xFF, 0x77, 0x7F));

    const QList<QQuickItem *> endButtons = shownItems(harness, "endSessionButton");
    QCOMPARE(endButtons.size(), 2);
    harness.click(endButtons.first());
    QVERIFY(s->isBusy());
    QTRY_COMPARE(f.http.heldCount(), 1);
    QCOMPARE(f.requests("/sessions/terminate").first().body,
             QByteArray("{\"userId\":42,\"sessionId\":\"S-here\",\"targetSessionId\":\"S-phone\"}"));
    QVERIFY(!strip->isEnabled());
    QCOMPARE(label->property("color").value<QColor>(), QColor(0xAA, 0x73, 0x78));
    for (QQuickItem *button : endButtons)
      QVERIFY(!button->isEnabled());
    // A disabled strip does not light up.
    harness.hover(strip);
    QTest::qWait(250);
    QCOMPARE(harness.find(QStringLiteral("deviceActionCard"))->property("t").toDouble(), 0.0);
    // Nothing else starts meanwhile.
    s->terminateOthers();
    s->terminate(QStringLiteral("S-mac"));
    harness.savePng(QStringLiteral("devices_panel_busy"));

    f.http.answerHeld(ScriptedReply::json("{}"));
    QVERIFY(f.idle());
    QCOMPARE(f.others(), QStringList{QStringLiteral("S-mac")});
    QCOMPARE(f.requests("/sessions").size(), 2);
    QCOMPARE(f.requests("/sessions/terminate").size(), 1);
    QCOMPARE(f.requests("/sessions/terminate-others").size(), 0);
    QVERIFY(strip->isEnabled());
    QCOMPARE(harness.warnings(), QStringList());
  }

  void aFailedEndChangesNothing() {
    DevicesFixture f;
    QVERIFY(f.signIn());
    f.http.script(QStringLiteral("/sessions"), sessions(kThreeDevices));
    f.http.script(QStringLiteral("/sessions/terminate-others"), ScriptedReply::json("{\"detail\": \"no\"}", 403));
    DeviceSessionsScreenState *s = f.open();
    s->terminateOthers();
    QVERIFY(f.idle());
    QCOMPARE(f.requests("/sessions/terminate-others").first().body,
             QByteArray("{\"userId\":42,\"sessionId\":\"S-here\"}"));
    QCOMPARE(f.requests("/sessions").size(), 1);
    QCOMPARE(f.others(), (QStringList{"S-phone", "S-mac"}));
    QVERIFY(!s->isBusy());
  }

  void theStripLightsUpOnlyWithAnAction() {
    DevicesFixture f;
    QVERIFY(f.signIn());
    f.http.script(QStringLiteral("/sessions"), sessions(kThreeDevices));
    DeviceSessionsScreenState *s = f.open();
    ViewHarness harness(QSize(430, 760));
    QVERIFY(harness.load(DeviceSessionsScreenState::viewUrl(), s));
    QQuickItem *card = harness.find(QStringLiteral("deviceActionCard"));
    QQuickItem *strip = harness.find(QStringLiteral("terminateOthersStrip"));
    const double restingHeight = card->implicitHeight();
    const double restingStrip = strip->height();
    QTest::mouseMove(harness.view(), QPoint(5, 740)); // from outside, wherever the pointer was
    harness.hover(strip);
    QTRY_COMPARE(card->property("t").toDouble(), 1.0);
    // The strip grows into the margin below it; the card keeps its height.
    QCOMPARE(strip->height(), restingStrip + 8);
    QCOMPARE(card->implicitHeight(), restingHeight);
    QCOMPARE(card->property("stripColor").value<QColor>(), QColor(0x4A, 0x30, 0x38));
    QCOMPARE(harness.find(QStringLiteral("terminateOthersLabel"))->property("color").value<QColor>(),
             QColor(0xFF, 0x96, 0x9C));
    harness.savePng(QStringLiteral("devices_strip_lit"));
    QTest::mouseMove(harness.view(), QPoint(5, 740));
    QTRY_COMPARE(card->property("t").toDouble(), 0.0);
    QCOMPARE(card->property("stripColor").value<QColor>(), QColor(0x3B, 0x2E, 0x34));
    // Tab reaches it as well.
    strip->forceActiveFocus(Qt::TabFocusReason);
    QTRY_COMPARE(card->property("t").toDouble(), 1.0);
    QTest::keyClick(harness.view(), Qt::Key_Space);
    QVERIFY(s->isBusy());
  }

  void endingTheOtherDevicesSessionReachesTheServer() {
    ReferenceServer server;
    QVERIFY2(server.start(), qPrintable(server.error()));
    // One account signed in on two devices: this desktop and a phone.
    DevicesFixture f;
    f.t.context.api = ApiConfig::resolve(server.baseUrl());
    const AuthApi api(f.t.context);
    const QString key(64, QLatin1Char('b'));
    const std::optional<UserProfile> user = awaitValue(api.ensureUser(key));
    QVERIFY(user);
    QVERIFY(seedStore(f.t, {{SecureStorageService::kAccountKeyKey, key},
                            {SecureStorageService::kUserIdKey, QString::number(user->userId())},
                            {SecureStorageService::kSessionIdKey, QStringLiteral("S-here")}}));
    QVERIFY(awaitDone(api.registerSession(key, QStringLiteral("Zentrel Linux"), QStringLiteral("anna-desktop"),
                                          QStringLiteral("linux"), QStringLiteral("S-here"))));
    QVERIFY(awaitDone(api.registerSession(key, QStringLiteral("Zentrel Android"), QString(), QStringLiteral("android"),
                                          QStringLiteral("S-phone"))));

    DeviceSessionsScreenState *s = f.open();
    QVERIFY(s);
    QCOMPARE(s->currentSession()->count(), 1);
    QCOMPARE(s->currentSession()->sessions().first().deviceLabel(), QStringLiteral("anna-desktop"));
    QCOMPARE(f.others(), QStringList{QStringLiteral("S-phone")});
    s->terminate(QStringLiteral("S-phone"));
    QVERIFY(f.idle());
    QTRY_VERIFY(f.others().isEmpty());
    QCOMPARE(s->currentSession()->count(), 1);

    // The server lists this device alone, and the phone can no longer end anything.
    const std::optional<QList<DeviceSession>> listed =
        awaitValue(api.getSessions(QStringLiteral("S-here"), user->userId()));
    QVERIFY(listed);
    QCOMPARE(listed->size(), 1);
    QCOMPARE(listed->first().sessionId(), QStringLiteral("S-here"));
    QVERIFY(!awaitDone(api.terminateOtherSessions(QStringLiteral("S-phone"), user->userId())));

    // Ending all the others leaves this device signed in.
    QVERIFY(awaitDone(api.registerSession(key, QStringLiteral("Zentrel Windows"), QStringLiteral("office"),
                                          QStringLiteral("windows"), QStringLiteral("S-office"))));
    s->loadSessions();
    QTRY_COMPARE(f.others(), QStringList{QStringLiteral("S-office")});
    s->terminateOthers();
    QVERIFY(f.idle());
    QTRY_VERIFY(f.others().isEmpty());
    QCOMPARE(s->currentSession()->count(), 1);
  }
};

QTEST_MAIN(TestDeviceSessions)
#include "tst_device_sessions.moc"
