/*
 * Runs the WebSocket client against two kinds of peer: a standard server for an ordinary exchange,
 * and a raw peer that sends hand-built frames. Each connection test opens a client wrapped in
 * spies, waits on its signals and then compares their counts and payloads. The outcomes differ by
 * fault: an unacceptable message is dropped and the connection stays, a frame that breaks the
 * protocol ends it with one error, and an orderly close ends it with none. The UTF-8 check is
 * tested by itself, without a socket.
 */
#include "raw_websocket_peer.h"
#include "scripted_websocket_server.h"
#include "web_socket_client.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

// A client with spies on everything it reports.
struct Watched {
  // The spies can be built from &client because client is declared before them. Member order
  // decides this, not the order of this list.
  Watched()
      : connected(&client, &WebSocketClient::connected), messages(&client, &WebSocketClient::textMessageReceived),
        errors(&client, &WebSocketClient::errorOccurred), disconnected(&client, &WebSocketClient::disconnected) {}
  // Each spy entry is the argument list of one signal, and argument 0 is the message as UTF-8
  // bytes.
  QByteArrayList texts() const {
    QByteArrayList out;
    for (const QList<QVariant> &m : messages)
      out << m.at(0).toByteArray();
    return out;
  }
  WebSocketClient client;
  QSignalSpy connected, messages, errors, disconnected;
};

} // namespace

class TestWebSocketClient : public QObject {
  Q_OBJECT

private slots:
  void utf8Checking_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("valid");
    QTest::newRow("ascii") << QByteArray("{\"type\":\"x\"} plain") << true;
    QTest::newRow("cyrillic and an emoji") << QString::fromUtf8("Привет 😀").toUtf8() << true;
    // These four bytes encode U+10FFFF, the last code point there is. The row "past U+10FFFF" is
    // the next one up.
    QTest::newRow("highest code point") << QByteArray("\xF4\x8F\xBF\xBF") << true;
    QTest::newRow("stray continuation") << QByteArray("a\x80") << false;
    QTest::newRow("overlong slash") << QByteArray("\xC0\xAF") << false;
    // U+002F padded to three bytes. The row above pads the same slash to two, and only the single
    // byte 0x2F is valid.
    QTest::newRow("overlong three bytes") << QByteArray("\xE0\x80\xAF") << false;
    // Would decode to U+D800, half of a UTF-16 pair, which UTF-8 does not allow.
    QTest::newRow("surrogate") << QByteArray("\xED\xA0\x80") << false;
    QTest::newRow("past U+10FFFF") << QByteArray("\xF4\x90\x80\x80") << false;
    // E2 announces three bytes and only two are there. In the padded check a 'b' follows, which is
    // no continuation byte either.
    QTest::newRow("cut short") << QByteArray("ok \xE2\x82") << false;
    QTest::newRow("0xFF") << QByteArray("{\"type\":\"a\xFF\"}") << false;
  }
  void utf8Checking() {
    QFETCH(QByteArray, bytes);
    QFETCH(bool, valid);
    QCOMPARE(WebSocketClient::isValidUtf8(bytes), valid);
    // The same inside a long ASCII run (the eight-byte steps).
    QCOMPARE(WebSocketClient::isValidUtf8(QByteArray(37, 'a') + bytes + QByteArray(19, 'b')), valid);
  }

  void talksToAStandardServer() {
    ScriptedWebSocketServer server;
    Watched w;
    QNetworkRequest request(server.api().wsUriForUser(42));
    request.setRawHeader("X-Probe", "1");
    w.client.open(request);
    QTRY_COMPARE(w.connected.size(), 1);
    QTRY_VERIFY(server.isOpen(0));
    QCOMPARE(server.path(0), QStringLiteral("/ws/42"));
    QCOMPARE(w.client.sendTextMessage(QStringLiteral("ping")), 4);
    QTRY_COMPARE(server.received(0), QStringList{"ping"});
    // The letter takes two bytes in UTF-8, so this is 400000 bytes, more than a 16-bit frame
    // length can express.
    const QString big = QString(200000, u'ж');
    server.send(0, QStringLiteral("short"));
    server.send(0, big);
    QTRY_COMPARE(w.messages.size(), 2);
    QCOMPARE(w.texts().at(0), QByteArray("short"));
    QCOMPARE(w.texts().at(1), big.toUtf8());
    w.client.close();
    QTRY_VERIFY(!server.isOpen(0));
    QTRY_COMPARE(w.disconnected.size(), 1);
    // A close asked for by the client itself is no error.
    QCOMPARE(w.errors.size(), 0);
  }

  void badMessagesAreDroppedAndTheConnectionStays() {
    RawWebSocketPeer peer;
    Watched w;
    // With this limit the two pieces of 600 below are each acceptable, and only their sum of 1200
    // is too large. The 5000 bytes exceed it in a single frame.
    w.client.setMaxMessageSize(1000);
    w.client.open(peer.url());
    QTRY_COMPARE(w.connected.size(), 1);
    QVERIFY(peer.request().startsWith("GET /ws/7 HTTP/1.1\r\n"));
    QVERIFY(peer.request().contains("\r\nSec-WebSocket-Version: 13"));

    // The first byte is the final-piece bit 0x80 plus the opcode: 0x81 is a whole text message,
    // 0x01 starts a text with more to come, 0x00 continues it and 0x80 is its last piece.
    peer.send(RawWebSocketPeer::frame(0x81, "{\"type\":\"a\xFF\"}")); // not UTF-8
    peer.send(RawWebSocketPeer::frame(0x82, "binary"));               // binary
    peer.send(RawWebSocketPeer::frame(0x01, QByteArray(600, 'x')));   // too large in two pieces
    peer.send(RawWebSocketPeer::frame(0x80, QByteArray(600, 'y')));
    peer.send(RawWebSocketPeer::frame(0x81, QByteArray(5000, 'z'))); // too large in one
    peer.send(RawWebSocketPeer::frame(0x01, "{\"type\":"));          // a good one in three pieces,
    peer.send(RawWebSocketPeer::frame(0x89, "are you there"));       // a ping between them
    peer.send(RawWebSocketPeer::frame(0x00, "\"dialogs_"));
    peer.send(RawWebSocketPeer::frame(0x80, "changed\"}"));
    // The good message goes out last on an ordered stream, so once it has arrived the bad ones
    // before it have been dealt with.
    QTRY_COMPARE(w.messages.size(), 1);
    QCOMPARE(w.texts(), QByteArrayList{"{\"type\":\"dialogs_changed\"}"});
    QTRY_VERIFY(!peer.received().isEmpty());
    // 0xA is a pong and must carry the ping's own payload. As the first frame the client sent, it
    // also shows that the dropped messages drew no close frame.
    QCOMPARE(peer.received().first(), (std::pair<int, QByteArray>(0xA, "are you there")));
    QVERIFY(w.client.isOpen() && peer.connectionOpen());
    QCOMPARE(w.errors.size(), 0);
  }

  void brokenProtocolEndsTheConnection_data() {
    QTest::addColumn<QByteArray>("frame");
    QTest::newRow("masked by the server") << RawWebSocketPeer::frame(0x81, "hi", true);
    // 0xC1 is 0x81 with bit 0x40 added, a reserved bit that needs a negotiated extension.
    QTest::newRow("reserved bits") << RawWebSocketPeer::frame(0xC1, "hi");
    QTest::newRow("continuation without a start") << RawWebSocketPeer::frame(0x80, "hi");
    // 0x09 is a ping without the final-piece bit, and control frames may not be split.
    QTest::newRow("fragmented ping") << RawWebSocketPeer::frame(0x09, "hi");
    QTest::newRow("unknown opcode") << RawWebSocketPeer::frame(0x83, "hi");
  }
  void brokenProtocolEndsTheConnection() {
    QFETCH(QByteArray, frame);
    RawWebSocketPeer peer;
    Watched w;
    w.client.open(peer.url());
    QTRY_COMPARE(w.connected.size(), 1);
    peer.send(frame);
    QTRY_COMPARE(w.disconnected.size(), 1);
    QCOMPARE(w.errors.size(), 1);
    QVERIFY(!w.client.isOpen());
  }

  void closeFromTheServerIsAnswered() {
    RawWebSocketPeer peer;
    Watched w;
    w.client.open(peer.url());
    QTRY_COMPARE(w.connected.size(), 1);
    // The length is explicit: two bytes of close code, 0x03E9 or 1001, and the ten characters of
    // the reason.
    peer.send(RawWebSocketPeer::frame(0x88, QByteArray("\x03\xE9going away", 12)));
    QTRY_COMPARE(w.disconnected.size(), 1);
    QCOMPARE(w.errors.size(), 0);
    QTRY_VERIFY(!peer.received().isEmpty());
    // The answer repeats the code and leaves out the reason.
    QCOMPARE(peer.received().first(), (std::pair<int, QByteArray>(0x8, QByteArray("\x03\xE9", 2))));
  }

  void aWrongHandshakeAnswerIsRefused() {
    RawWebSocketPeer peer(false);
    Watched w;
    w.client.open(peer.url());
    // The connection ends without ever having been reported as connected.
    QTRY_COMPARE(w.disconnected.size(), 1);
    QCOMPARE(w.connected.size(), 0);
    QCOMPARE(w.errors.size(), 1);
  }
};

QTEST_GUILESS_MAIN(TestWebSocketClient)
#include "tst_web_socket_client.moc"
