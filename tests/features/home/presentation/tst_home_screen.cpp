/*
 * Checks how HomeScreenState starts, keeps alive and stops a signed-in user's presence: it reads
 * the stored ids, opens the socket, registers the session, pings and then pings again every 8
 * seconds. Home must be complete first, because the state begins its reads as soon as it is
 * constructed. Timers run on a virtual clock moved by advance(), while storage and network need
 * real time, so tests advance the clock and then poll the servers' records. A short real wait
 * stands before checks that nothing more happened.
 */
#include "app_lifecycle.h"
#include "chat_realtime_service.h"
#include "device_identity.h"
#include "home_screen_state.h"
#include "http_client.h"
#include "scripted_http_server.h"
#include "scripted_websocket_server.h"
#include "secure_storage_service.h"
#include "task_outcome.h"
#include "test_context.h"
#include "view_harness.h"

#include <QMap>
#include <QPointer>
#include <QQuickItem>
#include <QTest>

namespace {

const QString kKey = QStringLiteral("c0ffee00c0ffee00c0ffee00c0ffee00c0ffee00c0ffee00c0ffee00c0ffee00");

QString key(const char *name) {
  return QLatin1String(name);
}

// The home screen with everything it talks to: scripted HTTP and WebSocket servers, the
// realtime service on virtual time and a lifecycle the test drives.
struct Home {
  // The realtime service is constructed after the context because it uses the context's clock, so
  // the pointer to it can be set only in the body.
  explicit Home(const QMap<QString, QString> &stored) : t(http.baseUrl()), realtime(&t.clock, ws.api()) {
    t.context.realtime = &realtime;
    SecureStorageService storage(t.context);
    for (auto it = stored.cbegin(); it != stored.cend(); ++it) {
      auto outcome = startTask(storage.writeValue(it.key(), it.value()));
      // Waiting runs the event loop, which lets the write finish. A failure ends the whole run: a
      // QVERIFY here would leave just the constructor, and the test would go on with a partly
      // filled storage.
      if (!QTest::qWaitFor([&] { return outcome->done; }, 10000) || outcome->error)
        qFatal("the keychain could not be seeded");
    }
  }

  // Keeps the order of arrival, so first() on the result is the earliest request to that path.
  QList<RecordedRequest> requests(const QString &path) const {
    QList<RecordedRequest> out;
    for (const RecordedRequest &r : http.requests())
      if (r.path == path)
        out << r;
    return out;
  }
  int pings() const { return int(requests(QStringLiteral("/presence/ping")).size()); }
  int registrations() const { return int(requests(QStringLiteral("/sessions/register")).size()); }

  // The order of declaration matters: the context needs the HTTP server's address, and the
  // realtime service needs the context's clock and the WebSocket server. Destruction runs the
  // other way, so the service goes before what it uses.
  ScriptedHttpServer http;
  ScriptedWebSocketServer ws;
  TestContext t;
  ChatRealtimeService realtime;
  AppLifecycle lifecycle;
};

// A null argument leaves its entry out of the storage altogether, while a string that is not null
// is written as given. The tests for missing values depend on this difference.
QMap<QString, QString> signedIn(const QString &accountKey = kKey, const QString &sessionId = QStringLiteral("S-1")) {
  QMap<QString, QString> stored{{key(SecureStorageService::kUserIdKey), QStringLiteral("42")}};
  if (!accountKey.isNull())
    stored.insert(key(SecureStorageService::kAccountKeyKey), accountKey);
  if (!sessionId.isNull())
    stored.insert(key(SecureStorageService::kSessionIdKey), sessionId);
  return stored;
}

// Label, platform and app name depend on the machine running the test, so the expected values are
// resolved here instead of being written down.
DeviceIdentity thisDevice() {
  auto outcome = startTask(resolvePlatformDeviceIdentity());
  if (!QTest::qWaitFor([&] { return outcome->done; }, 1000))
    qFatal("no device identity");
  return *outcome->value;
}

} // namespace

class TestHomeScreen : public QObject {
  Q_OBJECT

private slots:
  void startConnectsRegistersPingsAndBeatsEveryEightSeconds() {
    Home h(signedIn());
    HomeScreenState state(h.t.context, &h.lifecycle);
    QTRY_VERIFY(state.heartbeatRunning());
    QCOMPARE(h.ws.connectionCount(), 1);
    QCOMPARE(h.ws.path(0), QStringLiteral("/ws/42"));
    QCOMPARE(state.userId(), std::optional<qint64>(42));

    const DeviceIdentity device = thisDevice();
    const QList<RecordedRequest> all = h.http.requests();
    // The heartbeat counts as running after the registration and the first ping, so exactly these
    // two requests are there, in this order.
    QCOMPARE(all.size(), 2);
    QCOMPARE(all.at(0).path, QStringLiteral("/sessions/register"));
    // The body is compared as text, so the order of the fields and the lack of spaces matter. All
    // values go into one arg() call, so a percent sign in a device label is not taken for a
    // placeholder.
    QCOMPARE(QString::fromUtf8(all.at(0).body),
             QStringLiteral("{\"accountKey\":\"%1\",\"sessionId\":\"S-1\",\"deviceLabel\":\"%2\",\"platform\":\"%3\","
                            "\"appName\":\"%4\"}")
                 .arg(kKey, device.deviceLabel(), device.platform(), device.appName()));
    QCOMPARE(all.at(1).path, QStringLiteral("/presence/ping"));
    QCOMPARE(all.at(1).body, QByteArray("{\"userId\":42,\"sessionId\":\"S-1\"}"));

    // Tests the interval from both sides: at 7999 ms there is still one ping, and one more
    // millisecond brings the second.
    h.t.clock.advance(std::chrono::milliseconds(7999));
    QTest::qWait(100);
    QCOMPARE(h.pings(), 1);
    h.t.clock.advance(std::chrono::milliseconds(1));
    QTRY_COMPARE(h.pings(), 2);
    // A single jump of 24 seconds must deliver each beat it passes: 2 pings and 3 more make 5.
    h.t.clock.advance(std::chrono::milliseconds(3 * 8000));
    QTRY_COMPARE(h.pings(), 5);
    QCOMPARE(h.registrations(), 1);
  }

  void withoutAStoredUserNothingStarts() {
    // An account key without a user id: the id is what decides whether anything starts.
    Home h({{key(SecureStorageService::kAccountKeyKey), kKey}});
    HomeScreenState state(h.t.context, &h.lifecycle);
    QTest::qWait(300);
    // Long enough for two beats of 8 seconds, had a timer been started.
    h.t.clock.advance(std::chrono::seconds(20));
    QTest::qWait(100);
    QCOMPARE(h.http.requestCount(), 0);
    QCOMPARE(h.ws.connectionCount(), 0);
    QVERIFY(!state.heartbeatRunning());
    QCOMPARE(state.userId(), std::nullopt);
  }

  void registrationNeedsAnAccountKey_data() {
    QTest::addColumn<QString>("accountKey");
    QTest::newRow("missing") << QString();
    QTest::newRow("empty") << QStringLiteral("");
  }

  void registrationNeedsAnAccountKey() {
    QFETCH(QString, accountKey);
    Home h(signedIn(accountKey));
    HomeScreenState state(h.t.context, &h.lifecycle);
    // Without an account key only the registration is left out; the socket, the first ping and the
    // heartbeat go ahead.
    QTRY_VERIFY(state.heartbeatRunning());
    QCOMPARE(h.registrations(), 0);
    QCOMPARE(h.pings(), 1);
    QCOMPARE(h.ws.connectionCount(), 1);
  }

  void aMissingSessionIdIsCreatedAndSent() {
    Home h(signedIn(kKey, QString()));
    HomeScreenState state(h.t.context, &h.lifecycle);
    QTRY_VERIFY(state.heartbeatRunning());
    QVERIFY(state.sessionId() && !state.sessionId()->isEmpty());
    SecureStorageService storage(h.t.context);
    // The new id must also be in the storage, not just in the state and the two requests, so that
    // a later start can find it again.
    AWAIT_OK(stored, storage.readSessionId());
    QCOMPARE(*stored->value, state.sessionId());
    QVERIFY(h.requests(QStringLiteral("/presence/ping")).first().body.contains(state.sessionId()->toUtf8()));
    QVERIFY(h.requests(QStringLiteral("/sessions/register")).first().body.contains(state.sessionId()->toUtf8()));
  }

  void failedRequestsAreIgnored() {
    Home h(signedIn());
    h.http.script(QStringLiteral("/sessions/register"), ScriptedReply::json("{\"detail\": \"no\"}", 500));
    h.http.script(QStringLiteral("/presence/ping"), ScriptedReply::json("{\"detail\": \"no\"}", 503));
    h.http.script(QStringLiteral("/presence/ping"), ScriptedReply::json("{\"detail\": \"no\"}", 503));
    HomeScreenState state(h.t.context, &h.lifecycle);
    QTRY_VERIFY(state.heartbeatRunning());
    // 16 seconds are two beats, so with the first ping there are 3. The failed answers must
    // neither stop the heartbeat nor make it skip a beat.
    h.t.clock.advance(std::chrono::seconds(16));
    QTRY_COMPARE(h.pings(), 3);
    QVERIFY(state.heartbeatRunning());
  }

  void twoQuickResumesLeaveOneTimer() {
    Home h(signedIn());
    HomeScreenState state(h.t.context, &h.lifecycle);
    // The second start overlaps the first one, still reading the storage.
    emit h.lifecycle.changed(AppLifecycle::State::Resumed);
    QTRY_COMPARE(h.pings(), 2);
    QTRY_VERIFY(state.heartbeatRunning());
    // A request still waiting for its answer holds a receive time-out on the same clock; those
    // come and go with the machine's speed, so only the standing timers are compared.
    const auto standing = [&h] {
      QStringList timers = h.t.clock.activeTimers();
      timers.removeAll(QStringLiteral("%1 ms once").arg(HttpClient::kReceiveTimeout.count()));
      return timers;
    };
    // The socket open, its "lost" wait over.
    QTRY_COMPARE(h.realtime.state(), ChatRealtimeService::State::Open);
    const QStringList timers = standing();

    emit h.lifecycle.changed(AppLifecycle::State::Resumed);
    emit h.lifecycle.changed(AppLifecycle::State::Resumed);
    // Each start registers and pings once at once, so two more resumes take both counts from 2 to
    // 4.
    QTRY_COMPARE(h.pings(), 4);
    QTRY_COMPARE(h.registrations(), 4);
    QTest::qWait(100);
    QCOMPARE(standing(), timers);
    // The same socket: the service keeps an open connection for the same user.
    QCOMPARE(h.ws.connectionCount(), 1);

    h.t.clock.advance(std::chrono::milliseconds(8000));
    // One beat must add one ping, 4 to 5. Had each of the four starts left its own timer, there
    // would be 8. The second comparison, after a wait, catches late ones.
    QTRY_COMPARE(h.pings(), 5);
    QTest::qWait(100);
    QCOMPARE(h.pings(), 5);
  }

  void onlyDetachingStopsThePings() {
    Home h(signedIn());
    HomeScreenState state(h.t.context, &h.lifecycle);
    QTRY_VERIFY(state.heartbeatRunning());
    // Losing focus, being hidden or being paused must not end the presence, so the next beat still
    // arrives and the socket service keeps going.
    for (AppLifecycle::State s :
         {AppLifecycle::State::Inactive, AppLifecycle::State::Hidden, AppLifecycle::State::Paused})
      emit h.lifecycle.changed(s);
    h.t.clock.advance(std::chrono::milliseconds(8000));
    QTRY_COMPARE(h.pings(), 2);
    QVERIFY(h.realtime.state() != ChatRealtimeService::State::Stopped);

    emit h.lifecycle.changed(AppLifecycle::State::Detached);
    // Detaching takes effect within the signal itself: both checks are made without waiting.
    QVERIFY(!state.heartbeatRunning());
    QCOMPARE(h.realtime.state(), ChatRealtimeService::State::Stopped);
    h.t.clock.advance(std::chrono::seconds(30));
    QTest::qWait(100);
    QCOMPARE(h.pings(), 2);

    emit h.lifecycle.changed(AppLifecycle::State::Resumed);
    QTRY_VERIFY(state.heartbeatRunning());
    // Resuming is a full start: a ping at once, a second registration and a second connection, as
    // the first one was closed.
    QCOMPARE(h.pings(), 3);
    QCOMPARE(h.registrations(), 2);
    QTRY_COMPARE(h.ws.connectionCount(), 2);
  }

  void aStopDuringAStartLeavesNothingRunning() {
    Home h(signedIn());
    // Holding back the answer freezes the start between registering and pinging, so the stop is
    // certain to arrive in the middle.
    h.http.script(QStringLiteral("/sessions/register"), ScriptedReply::hold());
    HomeScreenState state(h.t.context, &h.lifecycle);
    QTRY_COMPARE(h.http.heldCount(), 1);
    emit h.lifecycle.changed(AppLifecycle::State::Detached);
    // The answer lets the suspended start go on after the stop. It must then notice that it is no
    // longer wanted, and neither ping nor set a timer.
    h.http.answerHeld(ScriptedReply::json("{}"));
    QTest::qWait(200);
    QCOMPARE(h.pings(), 0);
    QVERIFY(!state.heartbeatRunning());
    QCOMPARE(h.realtime.state(), ChatRealtimeService::State::Stopped);
  }

  void leavingTheScreenStopsEverything() {
    Home h(signedIn());
    // Made on the heap so that the test can destroy the screen while the servers, the clock and
    // the service live on to be examined.
    auto *state = new HomeScreenState(h.t.context, &h.lifecycle);
    QTRY_VERIFY(state->heartbeatRunning());
    QTRY_VERIFY(h.ws.isOpen(0));
    delete state;
    QCOMPARE(h.realtime.state(), ChatRealtimeService::State::Stopped);
    // The service is stopped as soon as the destructor returns, but the server learns of the
    // closed socket later, so this is polled.
    QTRY_VERIFY(!h.ws.isOpen(0));
    h.t.clock.advance(std::chrono::seconds(30));
    QTest::qWait(100);
    QCOMPARE(h.pings(), 1);
  }

  void aScreenGoneBeforeTheReadsFinishStartsNothing() {
    Home h(signedIn());
    // Destroyed before the event loop has run again, while the storage reads may still be pending.
    // Their late results must not start anything.
    delete new HomeScreenState(h.t.context, &h.lifecycle);
    QTest::qWait(300);
    QCOMPARE(h.http.requestCount(), 0);
    QCOMPARE(h.ws.connectionCount(), 0);
  }

  void theWidthPicksTheFormWithoutTouchingTheHeartbeat() {
    Home h(signedIn());
    int made = 0;
    QList<QPointer<QObject>> bodies;
    // Plain objects stand in for the two forms, so the test can count how often a form is made and
    // see when it is destroyed.
    HomeScreenState state(h.t.context, &h.lifecycle, [&](const AppContext &, bool desktop) {
      ++made;
      auto *body = new QObject;
      body->setObjectName(desktop ? QStringLiteral("desktop") : QStringLiteral("mobile"));
      bodies << body;
      return HomeScreenState::Body{QUrl(), body};
    });
    ViewHarness harness(QSize(1280, 720));
    QVERIFY(harness.load("Home", "HomeScreen", &state));
    QTRY_VERIFY(state.heartbeatRunning());
    QVERIFY(state.desktop());
    QVERIFY(harness.find(QStringLiteral("desktopHomeBody")));
    QCOMPARE(state.bodyState()->objectName(), QStringLiteral("desktop"));
    harness.savePng(QStringLiteral("home_desktop"));

    // 900 is the narrowest desktop width: 899 gives the mobile form, and 900 brings the desktop
    // one back.
    harness.resize(QSize(899, 720));
    QTRY_VERIFY(harness.find(QStringLiteral("mobileHomeBody")));
    QVERIFY(!state.desktop());
    QCOMPARE(state.bodyState()->objectName(), QStringLiteral("mobile"));
    // The replaced form's state is discarded.
    QTRY_VERIFY(!bodies.first());
    harness.savePng(QStringLiteral("home_mobile"));

    harness.resize(QSize(900, 720));
    QTRY_VERIFY(harness.find(QStringLiteral("desktopHomeBody")));
    harness.resize(QSize(1000, 720));
    // One form for the first layout, one at 899 and one at 900 make 3. Going on to 1000 crosses no
    // limit, so the form is kept.
    QCOMPARE(made, 3);
    QTest::qWait(100);
    QCOMPARE(h.registrations(), 1);
    QCOMPARE(h.pings(), 1);
    QCOMPARE(h.ws.connectionCount(), 1);
    QCOMPARE(harness.warnings(), QStringList());
  }
};

QTEST_MAIN(TestHomeScreen)
#include "tst_home_screen.moc"
