/*
 * Drives ChatRealtimeService against local WebSocket peers, with a ManualClock for its timers. A
 * connect opens /ws/ plus the user id, text frames become events for the listeners, and a dropped
 * socket leads to Waiting and a new attempt after two seconds, until disconnect() stops it. Timers
 * move only with clock.advance(), while the sockets are real and need the event loop. So a test
 * first waits with QTRY for the state that sets a timer and advances the clock after that; the
 * other way round the timer would not exist yet.
 */
#include "chat_realtime_service.h"
#include "manual_clock.h"
#include "raw_websocket_peer.h"
#include "scripted_websocket_server.h"
#include "task_outcome.h"
#include "unaccepting_listener.h"

#include <QSignalSpy>
#include <QTest>

#include <boost/json/serialize.hpp>

using namespace std::chrono_literals;
using State = ChatRealtimeService::State;

namespace {

// Compact JSON with the keys in the order they are stored, so a comparison also checks that order.
QString payloadText(const ChatRealtimeEvent &event) {
  return QString::fromStdString(boost::json::serialize(event.payload));
}

// Collects what one listener receives.
struct Listener {
  // The lambda keeps this, so a Listener must stay where it was built; copying or moving it would
  // leave the connection pointing at the old object.
  explicit Listener(ChatRealtimeService &service) {
    connection = QObject::connect(&service, &ChatRealtimeService::events,
                                  [this](const ChatRealtimeEvent &event) { received << event.type; });
  }
  // The connection has no receiver object through which Qt could end it, so it must be cut by hand
  // before received goes away.
  ~Listener() { QObject::disconnect(connection); }
  QMetaObject::Connection connection;
  QStringList received;
};

} // namespace

// In these tests the clock and the server are declared before the service, which uses them, and so
// are destroyed after it.
class TestChatRealtimeService : public QObject {
  Q_OBJECT

  // A service connected for the user and open on the server's connection `index`.
  static bool openFor(ChatRealtimeService &service, ScriptedWebSocketServer &server, qint64 userId, int index) {
    // The two ends see the handshake finish at different moments, so both are waited for. The
    // index counts the server's connections from 0. A timeout comes back as false, which the
    // caller has to check.
    startTask(service.connect(userId));
    return QTest::qWaitFor([&] { return server.isOpen(index) && service.state() == State::Open; });
  }

private slots:
  // The type and payload cells matter only where delivered is true.
  void frameReading_data() {
    QTest::addColumn<QString>("frame");
    QTest::addColumn<bool>("delivered");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("payload");
    QTest::newRow("no payload") << "{\"type\":\"dialogs_changed\"}" << true << "dialogs_changed"
                                << "{}";
    // The type is taken out of the payload, and what remains keeps its order, inside nested
    // objects too: z stays before y.
    QTest::newRow("payload in frame order")
        << "{\"b\":1,\"type\":\"message_deleted\",\"a\":{\"z\":null,\"y\":2}}" << true << "message_deleted"
        << "{\"b\":1,\"a\":{\"z\":null,\"y\":2}}";
    // A numeric type is turned into text, while the null and empty types further down refuse the
    // frame.
    QTest::newRow("numeric type") << "{\"type\":7,\"x\":true}" << true << "7"
                                  << "{\"x\":true}";
    // Types are not checked against a list, so new ones reach the listeners.
    QTest::newRow("unknown type is delivered") << "{\"type\":\"something_new\"}" << true << "something_new"
                                               << "{}";
    QTest::newRow("array") << "[{\"type\":\"dialogs_changed\"}]" << false << ""
                           << "";
    QTest::newRow("plain word") << "pong" << false << ""
                                << "";
    QTest::newRow("no type") << "{\"messageId\":1}" << false << ""
                             << "";
    QTest::newRow("empty type") << "{\"type\":\"\"}" << false << ""
                                << "";
    QTest::newRow("null type") << "{\"type\":null}" << false << ""
                               << "";
    QTest::newRow("empty frame") << "" << false << ""
                                 << "";
    QTest::newRow("broken JSON") << "{\"type\":\"dialogs_changed\"" << false << ""
                                 << "";
  }
  void frameReading() {
    QFETCH(QString, frame);
    QFETCH(bool, delivered);
    QFETCH(QString, type);
    QFETCH(QString, payload);
    // Tests the parsing by itself, without a socket.
    const std::optional<ChatRealtimeEvent> event = ChatRealtimeEvent::fromFrame(frame.toUtf8());
    QCOMPARE(event.has_value(), delivered);
    // A refused frame has no type or payload to compare.
    if (event) {
      QCOMPARE(event->type, type);
      QCOMPARE(payloadText(*event), payload);
    }
  }

  void opensForTheUserAndDeliversInOrderToEveryListener() {
    ManualClock clock;
    ScriptedWebSocketServer server;
    ChatRealtimeService service(&clock, server.api());
    QCOMPARE(service.state(), State::Idle);
    Listener first(service);
    auto second = std::make_unique<Listener>(service);
    QVERIFY(openFor(service, server, 42, 0));
    QCOMPARE(server.path(0), QStringLiteral("/ws/42"));
    QCOMPARE(service.currentUserId(), std::optional<qint64>(42));

    // Of these six frames only the first and the last are delivered. The plain word, the array and
    // the object without a type are dropped, and so is the binary frame, although its content
    // would be a valid event. As the last frame is a good one, its arrival shows that those before
    // it have been dealt with.
    server.send(0, "{\"type\":\"message_created\",\"message\":{\"id\":1}}");
    server.send(0, "pong");
    server.sendBinary(0, "{\"type\":\"binary\"}");
    server.send(0, "[1,2]");
    server.send(0, "{\"messageId\":3}");
    server.send(0, "{\"type\":\"message_deleted\",\"messageId\":1}");
    QTRY_COMPARE(first.received, (QStringList{"message_created", "message_deleted"}));
    // No second wait is needed: one emission reaches both listeners before control returns to the
    // event loop.
    QCOMPARE(second->received, first.received);

    // A listener may leave at any time; the others keep receiving.
    second.reset();
    server.send(0, "{\"type\":\"dialogs_changed\"}");
    QTRY_COMPARE(first.received.size(), 3);
    // Bad frames never cost the connection.
    QCOMPARE(server.connectionCount(), 1);
    QCOMPARE(service.state(), State::Open);
    // A pending reconnect would be due within 2000 ms, so a later timer, or none, means that none
    // was set.
    QVERIFY(!clock.msUntilNextTimer() || clock.msUntilNextTimer() > 2000);
  }

  void aFrameThatIsNotUtf8CostsOnlyItself() {
    ManualClock clock;
    RawWebSocketPeer peer;
    ChatRealtimeService service(&clock, peer.api());
    Listener listener(service);
    startTask(service.connect(7));
    QTRY_COMPARE(service.state(), State::Open);
    // 0x81 marks a final text frame. The byte C3 opens a two-byte character, but 28 is a plain
    // bracket and can't continue it, so the text is not UTF-8.
    peer.send(RawWebSocketPeer::frame(0x81, "{\"type\":\"message_created\",\"text\":\"\xC3\x28\"}"));
    peer.send(RawWebSocketPeer::frame(0x81, "{\"type\":\"dialogs_changed\"}"));
    // The second frame getting through shows that the first cost neither the socket nor the
    // listener.
    QTRY_COMPARE(listener.received, QStringList{"dialogs_changed"});
    QCOMPARE(service.state(), State::Open);
    QVERIFY(peer.connectionOpen());
    QCOMPARE(clock.msUntilNextTimer(), 20000); // only the keep-alive, no reconnect
  }

  void keepAliveEvery20SecondsAndTypingFrame() {
    ManualClock clock;
    ScriptedWebSocketServer server;
    ChatRealtimeService service(&clock, server.api());
    QVERIFY(openFor(service, server, 5, 0));
    service.sendTyping(9, true);
    service.sendTyping(9, false);
    // Both frames go out, in order, since the socket is open; replacing a receiver's earlier state
    // happens only while waiting for one.
    QTRY_COMPARE(server.received(0), (QStringList{"{\"type\":\"typing\",\"receiverUserId\":9,\"isTyping\":true}",
                                                  "{\"type\":\"typing\",\"receiverUserId\":9,\"isTyping\":false}"}));
    // Typing took no time on this clock, so the two steps end exactly 20 seconds after the
    // opening. The third frame is then the ping.
    clock.advance(19999ms);
    clock.advance(1ms);
    QTRY_COMPARE(server.received(0).size(), 3);
    QCOMPARE(server.received(0).last(), QStringLiteral("ping"));
    // The keep-alive repeats: one more interval brings one more ping.
    clock.advance(20s);
    QTRY_COMPARE(server.received(0).size(), 4);
    QCOMPARE(server.received(0).last(), QStringLiteral("ping"));
    QCOMPARE(service.state(), State::Open);
  }

  void typingAskedForWhileOpeningGoesOutOnceOpen() {
    ManualClock clock;
    ScriptedWebSocketServer server;
    ChatRealtimeService service(&clock, server.api());
    startTask(service.connect(5));
    // The event loop has not run since connect(), so the handshake can't have finished and the
    // typing calls below really are made while opening.
    QCOMPARE(service.state(), State::Opening);
    service.sendTyping(9, true);
    service.sendTyping(8, true);
    service.sendTyping(9, false); // replaces the first: only a receiver's latest state counts
    QTRY_VERIFY(server.isOpen(0));
    // Receiver 8 comes first: the new state for 9 goes to the end of the queue and does not take
    // the place of the old one.
    QTRY_COMPARE(server.received(0), (QStringList{"{\"type\":\"typing\",\"receiverUserId\":8,\"isTyping\":true}",
                                                  "{\"type\":\"typing\",\"receiverUserId\":9,\"isTyping\":false}"}));
  }

  void typingWaitingForASocketIsBounded() {
    ManualClock clock;
    ScriptedWebSocketServer server;
    ChatRealtimeService service(&clock, server.api());
    startTask(service.connect(5));
    // Ten more receivers than the queue holds, so ten states have to be dropped.
    const qint64 receivers = ChatRealtimeService::kMaxPendingTyping + 10;
    for (qint64 receiver = 1; receiver <= receivers; ++receiver)
      service.sendTyping(receiver, true);
    QTRY_VERIFY(server.isOpen(0));
    // Exactly the limit arrives, and the frame checked below, the last, is for the highest
    // receiver id.
    QTRY_COMPARE(server.received(0).size(), qsizetype(ChatRealtimeService::kMaxPendingTyping));
    // The newest are kept.
    QVERIFY(server.received(0).last().contains(QStringLiteral("\"receiverUserId\":%1,").arg(receivers)));
  }

  void typingWithoutASocketIsDropped() {
    ManualClock clock;
    ScriptedWebSocketServer server;
    ChatRealtimeService service(&clock, server.api());
    // If this were queued, it would go out as soon as the socket opens and the final check would
    // fail.
    service.sendTyping(9, true); // before any connect
    QVERIFY(openFor(service, server, 5, 0));
    startTask(service.disconnect());
    // The disconnect was started but not waited for; typing must be refused from that moment, even
    // if the socket is still closing.
    service.sendTyping(9, true);
    QTRY_VERIFY(!server.isOpen(0));
    // Checked after the server has seen the close, so no frame can still be on its way.
    QVERIFY(server.received(0).isEmpty());
  }

  void reopens2SecondsAfterADrop_data() {
    QTest::addColumn<bool>("withCloseFrame");
    QTest::newRow("closed by the server") << true;
    QTest::newRow("connection lost") << false;
  }
  void reopens2SecondsAfterADrop() {
    QFETCH(bool, withCloseFrame);
    ManualClock clock;
    ScriptedWebSocketServer server;
    ChatRealtimeService service(&clock, server.api());
    Listener listener(service);
    QVERIFY(openFor(service, server, 42, 0));
    if (withCloseFrame)
      server.close(0);
    else
      server.abort(0);
    // The drop comes through the real socket, so it has to be noticed before the clock moves.
    QTRY_COMPARE(service.state(), State::Waiting);
    // The keep-alive stopped with the socket; the reconnect and the "lost" wait are pending.
    QCOMPARE(clock.activeTimerCount(), 2);
    QCOMPARE(clock.msUntilNextTimer(), 2000);
    // One millisecond short of the delay nothing may happen; the next one starts the attempt at
    // once, without the event loop.
    clock.advance(1999ms);
    QCOMPARE(service.state(), State::Waiting);
    clock.advance(1ms);
    QCOMPARE(service.state(), State::Opening);
    QTRY_COMPARE(service.state(), State::Open);
    // Index 1 is a new connection on the server, and it must ask for the same user path.
    QTRY_VERIFY(server.isOpen(1));
    QCOMPARE(server.path(1), QStringLiteral("/ws/42"));
    // Listeners stay subscribed across the reconnect.
    server.send(1, "{\"type\":\"dialogs_changed\"}");
    QTRY_COMPARE(listener.received, QStringList{"dialogs_changed"});
  }

  void lostAfter2SecondsDownAndOpenedSaysWhatWasMissed() {
    ManualClock clock;
    ScriptedWebSocketServer server;
    ChatRealtimeService service(&clock, server.api());
    // Both spies are set before the first connect, so the first opening is counted too.
    QSignalSpy opened(&service, &ChatRealtimeService::opened);
    QSignalSpy lost(&service, &ChatRealtimeService::connectionLostChanged);
    QVERIFY(openFor(service, server, 42, 0));
    QCOMPARE(opened.size(), 1);
    QCOMPARE(opened.takeFirst().at(0).toBool(), false); // a first open misses nothing
    QVERIFY(!service.connectionLost());

    // The server goes away for a while.
    server.refuseConnections();
    server.abort(0);
    QTRY_COMPARE(service.state(), State::Waiting);
    clock.advance(1999ms);
    QVERIFY(!service.connectionLost());
    // Two full seconds after the drop the connection counts as lost, at the same moment as the
    // first new attempt.
    clock.advance(1ms);
    QVERIFY(service.connectionLost());
    // The attempt has to be refused first; the timer for the next one is set when the state is
    // back at Waiting.
    QTRY_COMPARE(service.state(), State::Waiting);
    clock.advance(4s);
    QVERIFY(service.connectionLost());
    // Further failed attempts don't repeat the signal: it tells of a change, and the state is
    // still the same.
    QCOMPARE(lost.size(), 1);

    QVERIFY(server.acceptConnections());
    clock.advance(2s);
    QTRY_COMPARE(service.state(), State::Open);
    QVERIFY(!service.connectionLost());
    // The second signal is the change back to not lost.
    QCOMPARE(lost.size(), 2);
    QCOMPARE(opened.size(), 1);
    // The argument is true when an earlier connection had been open, so events may have been
    // missed in between.
    QCOMPARE(opened.takeFirst().at(0).toBool(), true);

    // Stopped and started again (the application went away and came back): events were missed,
    // but a stopped connection is never "lost".
    startTask(service.disconnect());
    QVERIFY(!service.connectionLost());
    // Ten seconds is well past the two after which a dropped connection would be called lost.
    clock.advance(10s);
    QVERIFY(!service.connectionLost());
    startTask(service.connect(42));
    QTRY_COMPARE(service.state(), State::Open);
    QCOMPARE(opened.size(), 1);
    QCOMPARE(opened.takeFirst().at(0).toBool(), true);
  }

  void refusedOpenIsRetriedEvery2Seconds() {
    ManualClock clock;
    ScriptedWebSocketServer server;
    server.refuseConnections();
    ChatRealtimeService service(&clock, server.api());
    startTask(service.connect(42));
    QTRY_COMPARE(service.state(), State::Waiting);
    // A first attempt that fails waits just as long as one after a drop.
    QCOMPARE(clock.msUntilNextTimer(), 2000);
    clock.advance(2s);
    QCOMPARE(service.state(), State::Opening);
    QTRY_COMPARE(service.state(), State::Waiting);
    QVERIFY(server.acceptConnections());
    clock.advance(2s);
    QTRY_COMPARE(service.state(), State::Open);
    // Refused attempts don't count as connections on the server, so the successful one is the
    // first.
    QCOMPARE(server.connectionCount(), 1);
  }

  // The handshake does not finish here, and no error reports it either. The keep-alive at 20
  // seconds finds the socket still opening and gives it up, after which the usual two-second wait
  // applies.
  void socketNotOpenByTheFirstKeepAliveIsReopened() {
    ManualClock clock;
    UnacceptingListener listener;
    QVERIFY(listener.isReady());
    ChatRealtimeService service(&clock, ApiConfig(QUrl(listener.baseUrl())));
    startTask(service.connect(42));
    QCOMPARE(service.state(), State::Opening);
    clock.advance(20s);
    QCOMPARE(service.state(), State::Waiting);
    clock.advance(2s);
    QCOMPARE(service.state(), State::Opening);
  }

  void secondConnectForTheSameUserKeepsTheSocket() {
    ManualClock clock;
    ScriptedWebSocketServer server;
    ChatRealtimeService service(&clock, server.api());
    auto opening = startTask(service.connect(42));
    // The task of connect() is done at once and does not wait for the handshake; the state tells
    // when the socket is open.
    QVERIFY(opening->done);
    QCOMPARE(service.state(), State::Opening);
    auto again = startTask(service.connect(42)); // while opening
    QVERIFY(again->done);
    QTRY_COMPARE(service.state(), State::Open);
    auto third = startTask(service.connect(42)); // while open
    QVERIFY(third->done);
    clock.advance(20s);
    // A single ping also shows that the repeated connects did not start further keep-alive timers.
    QTRY_COMPARE(server.received(0), QStringList{"ping"});
    QCOMPARE(server.connectionCount(), 1);
    QCOMPARE(server.openCount(), 1);
  }

  void connectDuringTheWaitOpensAtOnce() {
    ManualClock clock;
    ScriptedWebSocketServer server;
    ChatRealtimeService service(&clock, server.api());
    QVERIFY(openFor(service, server, 42, 0));
    server.close(0);
    QTRY_COMPARE(service.state(), State::Waiting);
    // An explicit connect does not sit out the rest of the two seconds.
    auto outcome = startTask(service.connect(42));
    QVERIFY(outcome->done);
    QCOMPARE(service.state(), State::Opening);
    QTRY_VERIFY(server.isOpen(1));
    QTRY_COMPARE(service.state(), State::Open);
    // The pending reconnect was cancelled: only the keep-alive runs.
    QCOMPARE(clock.activeTimerCount(), 1);
    QCOMPARE(clock.msUntilNextTimer(), 20000);
    // The time at which the cancelled reconnect would have fired; a third connection would show
    // that it was still set.
    clock.advance(2s);
    QCOMPARE(server.connectionCount(), 2);
  }

  void newUserClosesTheOldSocketFirst() {
    ManualClock clock;
    ScriptedWebSocketServer server;
    QStringList order;
    // Records openings and closings as the server sees them, which is the order under test.
    connect(&server, &ScriptedWebSocketServer::connectionOpened, this,
            [&](int index) { order << QStringLiteral("open %1").arg(server.path(index)); });
    connect(&server, &ScriptedWebSocketServer::connectionClosed, this,
            [&](int index) { order << QStringLiteral("closed %1").arg(server.path(index)); });
    ChatRealtimeService service(&clock, server.api());
    QVERIFY(openFor(service, server, 42, 0));
    auto outcome = startTask(service.connect(43));
    // Switching users may take a while, so the task is waited for here, unlike a repeated connect
    // for the same user, which must be done at once.
    QTRY_VERIFY(outcome->done);
    QTRY_COMPARE(service.state(), State::Open);
    // The close of 42 must come before the opening of 43, so the server never sees the two sockets
    // side by side.
    QTRY_COMPARE(order, (QStringList{"open /ws/42", "closed /ws/42", "open /ws/43"}));
    QCOMPARE(service.currentUserId(), std::optional<qint64>(43));
    // The old socket's end is not taken for a failure of the new one.
    clock.advance(2s);
    QCOMPARE(service.state(), State::Open);
    QCOMPARE(server.connectionCount(), 2);
    QVERIFY(server.isOpen(1));
  }

  void switchingUsersTwiceLeavesOneSocketForTheLast() {
    ManualClock clock;
    ScriptedWebSocketServer server;
    ChatRealtimeService service(&clock, server.api());
    QVERIFY(openFor(service, server, 1, 0));
    startTask(service.connect(2)); // replaced before its handshake is done
    // Neither switch is waited for, so user 3 comes in while the change to user 2 is still going
    // on.
    startTask(service.connect(3));
    QTRY_COMPARE(service.state(), State::Open);
    QCOMPARE(service.currentUserId(), std::optional<qint64>(3));
    // Whether the socket for user 2 ever reached the server depends on timing. The number of
    // connections is therefore not fixed, and the last index is worked out from it.
    QTRY_VERIFY(server.openCount() == 1 && server.isOpen(server.connectionCount() - 1));
    QCOMPARE(server.path(server.connectionCount() - 1), QStringLiteral("/ws/3"));
  }

  // Stopping has to work both with an open socket and in the pause before a reconnect, where only
  // timers are left to cancel.
  void nothingWrittenOrReopenedAfterDisconnect_data() {
    QTest::addColumn<bool>("whileWaiting");
    QTest::newRow("open") << false;
    QTest::newRow("waiting") << true;
  }
  void nothingWrittenOrReopenedAfterDisconnect() {
    QFETCH(bool, whileWaiting);
    ManualClock clock;
    ScriptedWebSocketServer server;
    ChatRealtimeService service(&clock, server.api());
    QVERIFY(openFor(service, server, 42, 0));
    if (whileWaiting) {
      server.close(0);
      QTRY_COMPARE(service.state(), State::Waiting);
    }
    auto outcome = startTask(service.disconnect());
    QTRY_VERIFY(outcome->done);
    QCOMPARE(service.state(), State::Stopped);
    QTRY_VERIFY(!server.isOpen(0));
    // The keep-alive, the reconnect and the wait for "lost" must all be gone.
    QCOMPARE(clock.activeTimerCount(), 0);
    // Long enough for three keep-alives and many reconnects, if one of those timers had survived.
    clock.advance(60s);
    service.sendTyping(7, true);
    QCOMPARE(service.state(), State::Stopped);
    QCOMPARE(server.connectionCount(), 1);
    QVERIFY(server.received(0).isEmpty());
    // The user id is kept after a stop; only the connection ends.
    QCOMPARE(service.currentUserId(), std::optional<qint64>(42));
    // The next connect starts again.
    QVERIFY(openFor(service, server, 42, 1));
  }
};

QTEST_GUILESS_MAIN(TestChatRealtimeService)
#include "tst_chat_realtime_service.moc"
