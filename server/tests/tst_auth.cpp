// Authentication in the server's default mode: every route and the realtime handshake with the
// caller's own key, another user's key, no key and a key nobody has; requests that name the same
// field twice; and the bare protocol kept for trusted networks.

#include "server_fixture.h"

#include <QTcpSocket>
#include <QTest>

namespace json = boost::json;

namespace {
// Has the shape of a real key, 64 hex digits after "Bearer ", so a refusal is about who holds the
// key and not about a malformed header.
const QByteArray kGarbage = "Bearer " + QByteArray(64, 'f');

// The status line of a WebSocket handshake for `path` sent with this Authorization header.
int handshakeStatus(quint16 port, const QByteArray &path, const QByteArray &authorization) {
  // The server runs in this thread: wait by running the event loop, never by blocking.
  QTcpSocket socket;
  socket.connectToHost(QHostAddress::LocalHost, port);
  // Zero is no HTTP status, so a connection that never opens makes the caller's comparison fail
  // instead of hanging the run.
  if (!QTest::qWaitFor([&] { return socket.state() == QAbstractSocket::ConnectedState; }, 5000))
    return 0;
  QByteArray head = "GET " + path +
                    " HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                    "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n";
  // An empty value leaves the header out altogether. Callers pass {} to get the "no key" case.
  if (!authorization.isEmpty())
    head += "Authorization: " + authorization + "\r\n";
  // The last header line already ends in CRLF, so one more CRLF gives the blank line that ends the
  // request head. Without it the server would go on waiting for headers.
  socket.write(head + "\r\n");
  // Each check of the condition appends what has arrived, so a status line split over several
  // reads is still put together. A timeout needs no branch of its own: the text is then incomplete
  // and the next step turns it into 0 or a wrong status.
  QByteArray answer;
  (void)QTest::qWaitFor([&] { return (answer += socket.readAll()).contains("\r\n"); }, 5000);
  // "HTTP/1.1 " is nine characters long, so the code starts at index 9: "HTTP/1.1 101 Switching
  // Protocols" gives 101.
  return answer.startsWith("HTTP/1.1 ") ? answer.mid(9, 3).toInt() : 0;
}
} // namespace

// Qt Test runs the private slots in the order they are declared, with initTestCase once before
// them and each _data slot filling the table for the test of the same name. One server lives
// through the whole class, so what one test changes is there for the next; only the last test
// starts a server of its own.
class TestAuth : public QObject {
  Q_OBJECT

private slots:
  void initTestCase();
  void everyRouteChecksTheKey_data();
  void everyRouteChecksTheKey();
  void theSocketHandshakeChecksTheKey();
  void onlyTheOwnerSeesAndEndsSessions();
  void fieldsNamedTwiceAreRefused_data();
  void fieldsNamedTwiceAreRefused();
  void theBareProtocolStaysForTrustedNetworks();

private:
  std::unique_ptr<ServerFixture> m_server;
  // The tables write these ids as the literals 1 and 2, so Alice has to be created before Bob on a
  // new server.
  qint64 m_alice = 0;
  qint64 m_bob = 0;
};

void TestAuth::initTestCase() {
  // With true the server demands a key: the tables expect 401 for a request without one. The last
  // test passes false and gets 200 for the same kind of request.
  m_server = std::make_unique<ServerFixture>(true);
  m_alice = m_server->createUser(QStringLiteral("Alice"));
  m_bob = m_server->createUser(QStringLiteral("Bob"), QStringLiteral("bobby"));
  // The first message on a new server gets id 1, and the "edit" and "pin" rows name it by that
  // number.
  QCOMPARE(m_server->sendText(m_alice, m_bob, QStringLiteral("hello")), 1);
  // The session rows name alice-phone as the caller's own session. The "register session" row
  // registers it too, but doing it here lets those rows pass when run on their own.
  const HttpAnswer registered = m_server->postJson(
      QStringLiteral("/sessions/register"),
      json::object{{"accountKey", m_server->keyOf(m_alice).toStdString()}, {"sessionId", "alice-phone"}});
  QCOMPARE(registered.status, 200);
}

// The four numbers of a row show which check it expects. A public route answers alike for all
// callers, a route for any valid key gives 200 200 401 401, and a route for one user gives 403 to
// Bob. So 401 means the caller is not known, and 403 means known but not allowed to act for this
// user.
void TestAuth::everyRouteChecksTheKey_data() {
  QTest::addColumn<QByteArray>("method");
  QTest::addColumn<QString>("path");
  QTest::addColumn<QByteArray>("body");
  QTest::addColumn<int>("own");     // Alice's key
  QTest::addColumn<int>("other");   // Bob's key for Alice's request
  QTest::addColumn<int>("missing"); // no header
  QTest::addColumn<int>("garbage"); // a key no account has

  // Alice is user 1, Bob user 2, message 1 goes from Alice to Bob. Rows run in this order, and a
  // row's own-key request runs last, so the later rows see what the earlier ones changed.
  auto row = [](const char *name, const char *method, const char *path, const QByteArray &body, int own, int other,
                int missing, int garbage) {
    QTest::newRow(name) << QByteArray(method) << QString::fromLatin1(path) << body << own << other << missing
                        << garbage;
  };
  const QByteArray aliceKey = QByteArray(63, '0') + '1';
  // Public: the key is in the body, or none is needed.
  row("version", "GET", "/version", {}, 200, 200, 200, 200);
  // The account is named in the body, so even a garbage header leaves the answer at 200. Every row
  // is sent four times, so these routes must also accept the same request again.
  row("ensure", "POST", "/auth/ensure", "{\"accountKey\":\"" + aliceKey + "\"}", 200, 200, 200, 200);
  row("complete profile", "POST", "/auth/complete-profile",
      "{\"accountKey\":\"" + aliceKey + "\",\"firstName\":\"Alice\"}", 200, 200, 200, 200);
  row("register session", "POST", "/sessions/register",
      "{\"accountKey\":\"" + aliceKey + "\",\"sessionId\":\"alice-phone\"}", 200, 200, 200, 200);
  row("avatar file", "GET", "/media/avatars/0123456789abcdef0123456789abcdef.png", {}, 404, 404, 404, 404);
  // Any valid key: other users' public profiles.
  row("user by id", "GET", "/users/by-id/2", {}, 200, 200, 401, 401);
  row("search", "GET", "/users/search?q=bob", {}, 200, 200, 401, 401);
  row("check username", "GET", "/users/check-username?username=alice_a", {}, 200, 200, 401, 401);
  // Only as oneself.
  row("presence ping", "POST", "/presence/ping", "{\"userId\":1}", 200, 403, 401, 401);
  row("session list", "GET", "/sessions?userId=1&sessionId=alice-phone", {}, 200, 403, 401, 401);
  // Alice's own session is accepted and the target "gone" is not found, hence 404. Bob gets 403
  // for the same body, so whether the target exists is not revealed to him.
  row("end a session", "POST", "/sessions/terminate",
      "{\"userId\":1,\"sessionId\":\"alice-phone\",\"targetSessionId\":\"gone\"}", 404, 403, 401, 401);
  row("end the others", "POST", "/sessions/terminate-others", "{\"userId\":1,\"sessionId\":\"alice-phone\"}", 200, 403,
      401, 401);
  row("read privacy", "GET", "/users/privacy?userId=1", {}, 200, 403, 401, 401);
  row("write privacy", "POST", "/users/privacy", "{\"userId\":1,\"showOnlineStatus\":true}", 200, 403, 401, 401);
  row("update profile", "POST", "/users/update-profile", "{\"userId\":1,\"firstName\":\"Alicia\"}", 200, 403, 401,
      401);
  // A body of "{}" is not an upload, so the right key ends in 400. The other three columns show
  // that the key is checked before the body is judged.
  row("upload avatar", "POST", "/users/upload-avatar?userId=1", "{}", 400, 403, 401, 401);
  row("delete avatar", "POST", "/users/delete-avatar?userId=1", {}, 200, 403, 401, 401);
  row("page", "GET", "/messages/dialog?me=1&friend=2&limit=50", {}, 200, 403, 401, 401);
  row("pinned", "GET", "/messages/pinned?me=1&friend=2", {}, 200, 403, 401, 401);
  row("send", "POST", "/messages/send", "{\"senderUserId\":1,\"receiverUserId\":2,\"text\":\"hi\"}", 200, 403, 401,
      401);
  // Works on message 1, so it has to stay above the rows that clear and delete the dialog for both
  // users.
  row("edit", "POST", "/messages/edit", "{\"messageId\":1,\"senderUserId\":1,\"text\":\"hey\"}", 200, 403, 401, 401);
  row("pin", "POST", "/messages/pin", "{\"messageId\":1,\"requesterUserId\":1,\"forBoth\":true}", 200, 403, 401, 401);
  row("unpin", "POST", "/messages/unpin", "{\"requesterUserId\":1,\"peerId\":2,\"forBoth\":true}", 200, 403, 401,
      401);
  // Message 999 does not exist, so this row removes nothing. Bob gets 403 and not 404: the caller
  // is checked before the message is looked up.
  row("delete", "POST", "/messages/delete", "{\"messageId\":999,\"requesterUserId\":1,\"mode\":\"me\"}", 404, 403,
      401, 401);
  // An empty list is valid and deletes nothing, so the row can be repeated without touching
  // message 1.
  row("delete several", "POST", "/messages/delete-bulk",
      "{\"messageIds\":[],\"requesterUserId\":1,\"mode\":\"everyone\"}", 200, 403, 401, 401);
  row("dialog list", "GET", "/dialogs?me=1", {}, 200, 403, 401, 401);
  row("pin dialog", "POST", "/dialogs/pin", "{\"userId\":1,\"dialogUserId\":2}", 200, 403, 401, 401);
  row("unpin dialog", "POST", "/dialogs/unpin", "{\"userId\":1,\"dialogUserId\":2}", 200, 403, 401, 401);
  // The list has to match the pinned dialogs exactly. It is empty because the row before has just
  // unpinned Bob; moved between "pin dialog" and "unpin dialog", this row would be refused.
  row("reorder pins", "POST", "/dialogs/reorder-pins", "{\"userId\":1,\"orderedDialogUserIds\":[]}", 200, 403, 401,
      401);
  // This row and the next wipe the conversation for both sides, so they stay at the end, after the
  // rows that edit, pin and list it.
  row("clear dialog", "POST", "/dialogs/clear", "{\"requesterUserId\":1,\"dialogUserId\":2,\"forBoth\":true}", 200,
      403, 401, 401);
  row("delete dialog", "POST", "/dialogs/delete", "{\"requesterUserId\":1,\"dialogUserId\":2,\"forBoth\":true}", 200,
      403, 401, 401);
}

void TestAuth::everyRouteChecksTheKey() {
  QFETCH(QByteArray, method);
  QFETCH(QString, path);
  QFETCH(QByteArray, body);
  QFETCH(int, own);
  QFETCH(int, other);
  QFETCH(int, missing);
  QFETCH(int, garbage);

  // Pairs each header with its column. The refused attempts come first, so they meet the data
  // before Alice's accepted request has changed or removed it.
  const std::pair<QByteArray, int> attempts[] = {
      {m_server->bearer(m_bob), other}, {QByteArray(), missing}, {kGarbage, garbage}, {m_server->bearer(m_alice), own}};
  for (const auto &[authorization, expected] : attempts) {
    const HttpAnswer answer = m_server->request(method, path, body, authorization);
    // The message names the path, the start of the header and the server's answer, because the row
    // name alone would not tell which of the four attempts failed. The first wrong status ends the
    // row.
    QVERIFY2(answer.status == expected, qPrintable(QStringLiteral("%1 with %2: %3 %4")
                                                        .arg(path, QString::fromLatin1(authorization.left(20)))
                                                        .arg(answer.status)
                                                        .arg(QString::fromUtf8(answer.body))));
    // A refusal has to explain itself in "detail". Successful answers are not held to that.
    if (expected >= 400)
      QVERIFY2(!answer.detail().isEmpty(), answer.body.constData());
  }
}

void TestAuth::theSocketHandshakeChecksTheKey() {
  const quint16 port = m_server->port();
  // 101 means the server agreed to switch to WebSocket. The path names the user whose events are
  // wanted and the header says who asks, so a valid key for another user gives 403 and an unknown
  // or absent one gives 401.
  QCOMPARE(handshakeStatus(port, "/ws/1", m_server->bearer(m_alice)), 101);
  QCOMPARE(handshakeStatus(port, "/ws/1", m_server->bearer(m_bob)), 403);
  QCOMPARE(handshakeStatus(port, "/ws/1", {}), 401);
  QCOMPARE(handshakeStatus(port, "/ws/1", kGarbage), 401);
  // One user has one spelling: the check and the socket read the same id.
  QCOMPARE(handshakeStatus(port, "/ws/01", m_server->bearer(m_alice)), 404);
  // %31 is the digit 1 percent-encoded. A reader that decodes the path would see user 1 and one
  // that takes the raw text would not, so the spelling is refused even with the right key.
  QCOMPARE(handshakeStatus(port, "/ws/%31", m_server->bearer(m_alice)), 404);

  // With the right key the socket hears the user's events; another key hears nothing of them.
  EventSocket alice(port, m_alice, m_server->bearer(m_alice));
  // The socket has to be open before the message is sent, or the event could go out with nobody
  // listening.
  QVERIFY(alice.waitConnected());
  EventSocket intruder(port, m_alice, m_server->bearer(m_bob));
  QVERIFY(!intruder.waitConnected());
  m_server->sendText(m_bob, m_alice, QStringLiteral("for Alice only"));
  QVERIFY(alice.waitFor("message_created"));
}

void TestAuth::onlyTheOwnerSeesAndEndsSessions() {
  const QByteArray key = m_server->keyOf(m_bob);
  for (const char *session : {"bob-phone", "bob-laptop"})
    QCOMPARE(m_server
                 ->postJson(QStringLiteral("/sessions/register"),
                            json::object{{"accountKey", key.toStdString()}, {"sessionId", session}})
                 .status,
             200);
  // The session ids are not handed to anyone else, so they cannot be used to end Bob's sessions.
  QCOMPARE(m_server->get(QStringLiteral("/sessions?userId=2&sessionId=bob-phone"), m_alice).status, 403);
  // The body is correct in every field and both sessions exist, so only the caller can be the
  // reason for the 403. The same body sent by Bob at the end of this test is accepted.
  QCOMPARE(m_server->postJson(QStringLiteral("/sessions/terminate"),
                              json::object{{"userId", m_bob}, {"sessionId", "bob-phone"}, {"targetSessionId", "bob-laptop"}},
                              m_alice)
               .status,
           403);
  const HttpAnswer listed = m_server->get(QStringLiteral("/sessions?userId=2&sessionId=bob-phone"), m_bob);
  QCOMPARE(listed.status, 200);
  // Both sessions are still listed, which shows that Alice's refused request ended neither of
  // them.
  QCOMPARE(listed.object().at("sessions").as_array().size(), 2u);
  QCOMPARE(m_server->postJson(QStringLiteral("/sessions/terminate"),
                              json::object{{"userId", m_bob}, {"sessionId", "bob-phone"}, {"targetSessionId", "bob-laptop"}},
                              m_bob)
               .status,
           200);
}

// Two kinds of refusal: 400 when a field is named twice, and 422 when it is named once but its id
// is not spelled in the one accepted way.
void TestAuth::fieldsNamedTwiceAreRefused_data() {
  QTest::addColumn<QByteArray>("method");
  QTest::addColumn<QString>("path");
  QTest::addColumn<QByteArray>("body");
  QTest::addColumn<int>("status");
  // Alice signs each request; the second value would be the one another reader takes.
  QTest::newRow("JSON key twice") << QByteArray("POST") << QStringLiteral("/messages/send")
                                  << QByteArray("{\"senderUserId\":1,\"receiverUserId\":2,\"text\":\"x\","
                                                "\"senderUserId\":2}")
                                  << 400;
  QTest::newRow("escaped JSON key twice")
      << QByteArray("POST") << QStringLiteral("/presence/ping") << QByteArray("{\"userId\":1,\"user\\u0049d\":2}")
      << 400;
  QTest::newRow("query parameter twice") << QByteArray("GET") << QStringLiteral("/dialogs?me=1&me=2") << QByteArray()
                                         << 400;
  // %65 is the letter e, so "m%65" is "me" again after decoding.
  QTest::newRow("encoded query parameter twice")
      << QByteArray("GET") << QStringLiteral("/dialogs?me=1&m%65=2") << QByteArray() << 400;
  QTest::newRow("id with a leading zero") << QByteArray("GET") << QStringLiteral("/dialogs?me=01") << QByteArray()
                                          << 422;
  // %2B is a plus sign; a bare plus in a query is often read as a space. A lenient number parser
  // would take "+1" for 1.
  QTest::newRow("id with a plus sign") << QByteArray("GET") << QStringLiteral("/dialogs?me=%2B1") << QByteArray()
                                       << 422;
}

void TestAuth::fieldsNamedTwiceAreRefused() {
  QFETCH(QByteArray, method);
  QFETCH(QString, path);
  QFETCH(QByteArray, body);
  QFETCH(int, status);
  // The first value in every row is Alice's own id. Taking just that value would let
  // /dialogs?me=1&me=2 succeed, and taking the last would give 403, so 400 shows that the server
  // chose neither.
  const HttpAnswer answer = m_server->request(method, path, body, m_server->bearer(m_alice));
  QCOMPARE(answer.status, status);
  QVERIFY(!answer.detail().isEmpty());
}

void TestAuth::theBareProtocolStaysForTrustedNetworks() {
  // A separate server with its own users, so the ids start at 1 again and nothing the earlier
  // tests did matters here.
  ServerFixture trusted(false);
  const qint64 alice = trusted.createUser(QStringLiteral("Alice"));
  const qint64 bob = trusted.createUser(QStringLiteral("Bob"));
  QCOMPARE(trusted.get(QStringLiteral("/dialogs?me=1")).status, 200);
  // The key is optional in this mode, but one that is sent still counts: an unknown key gives 401
  // and Bob's key gives 403 for Alice's list, where no key at all gives 200.
  QCOMPARE(trusted.request("GET", QStringLiteral("/dialogs?me=1"), {}, kGarbage).status, 401);
  QCOMPARE(trusted.request("GET", QStringLiteral("/dialogs?me=1"), {}, trusted.bearer(bob)).status, 403);
  QCOMPARE(trusted.request("GET", QStringLiteral("/dialogs?me=1"), {}, trusted.bearer(alice)).status, 200);
  // The realtime handshake follows the same rule as the routes: open without a key, refused with
  // the wrong one.
  QCOMPARE(handshakeStatus(trusted.port(), "/ws/1", {}), 101);
  QCOMPARE(handshakeStatus(trusted.port(), "/ws/1", trusted.bearer(bob)), 403);
}

// Supplies a main() with a core application and no GUI. The server and the sockets need the event
// loop it brings.
QTEST_GUILESS_MAIN(TestAuth)
#include "tst_auth.moc"
