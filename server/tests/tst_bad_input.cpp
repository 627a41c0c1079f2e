// Every route family refuses bad input with a 4xx and a "detail", and the server keeps answering.

#include "server_fixture.h"

#include <QTcpSocket>
#include <QTest>

namespace json = boost::json;

// One server takes all the bad requests in turn, and each test ends by asking it for /version, so
// a request that brings the server down fails the row that sent it. Refused requests change
// nothing, which lets every row count on the two users and the one message made at the start.
class TestBadInput : public QObject {
  Q_OBJECT

private slots:
  void initTestCase();
  void refusesBadInput_data();
  void refusesBadInput();
  void refusesOversizedBodies_data();
  void refusesOversizedBodies();
  void refusesOversizedChunkedBodyAndHead();

private:
  std::unique_ptr<ServerFixture> m_server;
  qint64 m_alice = 0;
  qint64 m_bob = 0;
  qint64 m_message = 0;
};

void TestBadInput::initTestCase() {
  // The requests below name no signed-in user, yet they are expected to reach the input checks.
  // This server therefore has to run in the mode that accepts requests without a key; otherwise
  // the rows would end in 401.
  m_server = std::make_unique<ServerFixture>();
  m_alice = m_server->createUser(QStringLiteral("Alice"));
  m_bob = m_server->createUser(QStringLiteral("Bob"));
  m_message = m_server->sendText(m_alice, m_bob, QStringLiteral("hello"));
  // The rows carry these ids as literals inside paths and bodies. If one differed, many rows would
  // fail for the wrong reason, so it is checked here: a failure in initTestCase keeps the tests
  // from running at all.
  QCOMPARE(m_alice, 1);
  QCOMPARE(m_bob, 2);
  QCOMPARE(m_message, 1);
}

// The status tells how far a request got: 400 when the body cannot be read as a JSON object, 422
// when a field is missing, of the wrong type or out of range, 404 when the thing named does not
// exist, and 403 when it exists but this user may not act on it. A row should have one thing
// wrong, so that its status can have one cause.
void TestBadInput::refusesBadInput_data() {
  QTest::addColumn<QByteArray>("method");
  QTest::addColumn<QString>("path");
  QTest::addColumn<QByteArray>("body");
  QTest::addColumn<int>("status");

  // Well formed, 64 hex digits, but it belongs to no account. Rows that use it get past the format
  // check and stop at the lookup with 404.
  const QByteArray key(64, 'b');
  const QByteArray aliceKey = QByteArray(63, '0') + '1';
  auto row = [](const char *name, const char *method, const char *path, const QByteArray &body, int status) {
    QTest::newRow(name) << QByteArray(method) << QString::fromLatin1(path) << body << status;
  };
  // Accounts, sessions, presence, privacy.
  row("ensure: malformed JSON", "POST", "/auth/ensure", "{\"accountKey\": ", 400);
  // Valid JSON, but a list has no fields to read, so it counts as an unreadable body and not as a
  // missing field.
  row("ensure: not an object", "POST", "/auth/ensure", "[1]", 400);
  // The bytes FF and FE never occur in UTF-8, so the text is refused before its fields are looked
  // at.
  row("ensure: invalid UTF-8", "POST", "/auth/ensure", "{\"accountKey\": \"\xff\xfe\"}", 400);
  row("ensure: missing key", "POST", "/auth/ensure", "{}", 422);
  row("ensure: key is a number", "POST", "/auth/ensure", "{\"accountKey\": 5}", 422);
  // One digit short. The next row has the right length but a letter outside a to f, so length and
  // alphabet are each tested alone.
  row("ensure: 63 hex digits", "POST", "/auth/ensure", "{\"accountKey\": \"" + QByteArray(63, 'a') + "\"}", 422);
  row("ensure: not hex", "POST", "/auth/ensure", "{\"accountKey\": \"" + QByteArray(64, 'g') + "\"}", 422);
  // The doubled backslash sends the JSON escape for a line feed, so the key is 64 good digits and
  // a 65th character. A pattern ending in "$" can match just before a final line feed and let this
  // through.
  row("ensure: hex with a line feed", "POST", "/auth/ensure", "{\"accountKey\": \"" + QByteArray(64, 'a') + "\\n\"}",
      422);
  row("complete: unknown account", "POST", "/auth/complete-profile",
      "{\"accountKey\": \"" + key + "\", \"firstName\": \"A\"}", 404);
  // Three spaces are not an empty string, so a check on length alone would accept them.
  row("complete: blank first name", "POST", "/auth/complete-profile",
      "{\"accountKey\": \"" + aliceKey + "\", \"firstName\": \"   \"}", 422);
  row("complete: last name a number", "POST", "/auth/complete-profile",
      "{\"accountKey\": \"" + aliceKey + "\", \"firstName\": \"A\", \"lastName\": 3}", 422);
  // The account is unknown as well, yet the answer is 422: the fields are checked before the
  // account is looked up. The next row supplies the session id and gets the 404.
  row("register: missing sessionId", "POST", "/sessions/register", "{\"accountKey\": \"" + key + "\"}", 422);
  row("register: unknown account", "POST", "/sessions/register",
      "{\"accountKey\": \"" + key + "\", \"sessionId\": \"s\"}", 404);
  row("register: session id too long", "POST", "/sessions/register",
      "{\"accountKey\": \"" + aliceKey + "\", \"sessionId\": \"" + QByteArray(200, 's') + "\"}", 422);
  row("ping: user id as text", "POST", "/presence/ping", "{\"userId\": \"1\"}", 422);
  // 1.0 equals 1 in value but is written as a fraction, and an id has to be written as an integer.
  row("ping: fractional user id", "POST", "/presence/ping", "{\"userId\": 1.0}", 422);
  // Twenty digits do not fit in 64 bits. The number must be refused and not wrapped or rounded
  // into some other id.
  row("ping: huge user id", "POST", "/presence/ping", "{\"userId\": 99999999999999999999}", 422);
  row("ping: unknown user", "POST", "/presence/ping", "{\"userId\": 999}", 404);
  row("sessions: no session id", "GET", "/sessions?userId=1", {}, 422);
  row("sessions: user id not a number", "GET", "/sessions?userId=abc&sessionId=s", {}, 422);
  row("sessions: unknown user", "GET", "/sessions?userId=999&sessionId=s", {}, 404);
  // The caller's own session is checked first: "nope" is not one of user 1's, so the answer is 403
  // and the target is not reported on.
  row("terminate: not a session of the user", "POST", "/sessions/terminate",
      "{\"userId\": 1, \"sessionId\": \"nope\", \"targetSessionId\": \"x\"}", 403);
  row("terminate-others: missing session", "POST", "/sessions/terminate-others", "{\"userId\": 1}", 422);
  row("privacy: missing user", "GET", "/users/privacy", {}, 422);
  row("privacy: flag as text", "POST", "/users/privacy", "{\"userId\": 1, \"showOnlineStatus\": \"false\"}", 422);
  row("privacy: flag as number", "POST", "/users/privacy", "{\"userId\": 1, \"showOnlineStatus\": 0}", 422);
  // Users and avatars.
  row("by-id: not a number", "GET", "/users/by-id/abc", {}, 404);
  // Both by-id rows give 404. An id that is not a number makes the path itself unknown, while the
  // same mistake in a query or a body gives 422.
  row("by-id: unknown", "GET", "/users/by-id/999", {}, 404);
  row("search: no query", "GET", "/users/search", {}, 422);
  row("check-username: no username", "GET", "/users/check-username", {}, 422);
  row("check-username: bad exclusion", "GET", "/users/check-username?username=abcd&excludeUserId=x", {}, 422);
  row("update-profile: unknown user", "POST", "/users/update-profile", "{\"userId\": 999, \"firstName\": \"A\"}", 404);
  row("update-profile: first name too long", "POST", "/users/update-profile",
      "{\"userId\": 1, \"firstName\": \"" + QByteArray(61, 'x') + "\"}", 422);
  row("update-profile: username a number", "POST", "/users/update-profile",
      "{\"userId\": 1, \"firstName\": \"A\", \"username\": 5}", 422);
  row("upload-avatar: not multipart", "POST", "/users/upload-avatar?userId=1", "{}", 400);
  row("upload-avatar: no user id", "POST", "/users/upload-avatar", "{}", 422);
  row("delete-avatar: unknown user", "POST", "/users/delete-avatar?userId=999", {}, 404);
  // %2F is an encoded slash, so the decoded name would lead two directories above the avatars. It
  // has to be answered like any avatar that does not exist.
  row("avatar file: traversal", "GET", "/media/avatars/..%2F..%2Fzentrel.sqlite3", {}, 404);
  // Messages.
  row("send: missing sender", "POST", "/messages/send", "{\"receiverUserId\": 2, \"text\": \"x\"}", 422);
  row("send: unknown receiver", "POST", "/messages/send",
      "{\"senderUserId\": 1, \"receiverUserId\": 999, \"text\": \"x\"}", 404);
  row("send: text a number", "POST", "/messages/send", "{\"senderUserId\": 1, \"receiverUserId\": 2, \"text\": 5}",
      422);
  row("send: text too long", "POST", "/messages/send",
      "{\"senderUserId\": 1, \"receiverUserId\": 2, \"text\": \"" + QByteArray(20001, 'x') + "\"}", 422);
  row("send: blank text", "POST", "/messages/send", "{\"senderUserId\": 1, \"receiverUserId\": 2, \"text\": \" \"}",
      422);
  row("send: unknown type", "POST", "/messages/send",
      "{\"senderUserId\": 1, \"receiverUserId\": 2, \"text\": \"x\", \"messageType\": \"image\"}", 422);
  row("send: voice without audio", "POST", "/messages/send",
      "{\"senderUserId\": 1, \"receiverUserId\": 2, \"messageType\": \"voice\"}", 422);
  row("send: voice not Base64", "POST", "/messages/send",
      "{\"senderUserId\": 1, \"receiverUserId\": 2, \"messageType\": \"voice\", \"voiceBase64\": \"***\"}", 422);
  // "AAAA" is valid Base64 for three bytes, so the audio passes and the duration sent as text is
  // the one fault left.
  row("send: duration as text", "POST", "/messages/send",
      "{\"senderUserId\": 1, \"receiverUserId\": 2, \"messageType\": \"voice\", \"voiceBase64\": \"AAAA\","
      " \"voiceDurationMs\": \"5\"}",
      422);
  // Without a messageType the message counts as text. Audio sent with it is refused and not
  // silently dropped.
  row("send: text with audio", "POST", "/messages/send",
      "{\"senderUserId\": 1, \"receiverUserId\": 2, \"text\": \"x\", \"voiceBase64\": \"AAAA\"}", 422);
  row("edit: unknown message", "POST", "/messages/edit", "{\"messageId\": 999, \"senderUserId\": 1, \"text\": \"y\"}",
      404);
  // User 2 received message 1, so he may see it but not change it: 403, where an unknown message
  // gives 404.
  row("edit: not the sender", "POST", "/messages/edit", "{\"messageId\": 1, \"senderUserId\": 2, \"text\": \"y\"}",
      403);
  row("edit: empty text", "POST", "/messages/edit", "{\"messageId\": 1, \"senderUserId\": 1, \"text\": \"\"}", 422);
  row("delete: unknown mode", "POST", "/messages/delete",
      "{\"messageId\": 1, \"requesterUserId\": 1, \"mode\": \"all\"}", 422);
  row("delete: no mode", "POST", "/messages/delete", "{\"messageId\": 1, \"requesterUserId\": 1}", 422);
  row("delete: unknown message", "POST", "/messages/delete",
      "{\"messageId\": 999, \"requesterUserId\": 1, \"mode\": \"me\"}", 404);
  row("delete-bulk: ids not a list", "POST", "/messages/delete-bulk",
      "{\"messageIds\": 1, \"requesterUserId\": 1, \"mode\": \"me\"}", 422);
  row("delete-bulk: ids as text", "POST", "/messages/delete-bulk",
      "{\"messageIds\": [\"1\"], \"requesterUserId\": 1, \"mode\": \"me\"}", 422);
  row("pin: unknown message", "POST", "/messages/pin",
      "{\"messageId\": 999, \"requesterUserId\": 1, \"forBoth\": true}", 404);
  row("pin: flag as text", "POST", "/messages/pin", "{\"messageId\": 1, \"requesterUserId\": 1, \"forBoth\": \"yes\"}",
      422);
  row("unpin: unknown peer", "POST", "/messages/unpin", "{\"requesterUserId\": 1, \"peerId\": 999, \"forBoth\": true}",
      404);
  row("page: no me", "GET", "/messages/dialog?friend=2&limit=50", {}, 422);
  row("page: friend not a number", "GET", "/messages/dialog?me=1&friend=abc&limit=50", {}, 422);
  row("page: bad before_id", "GET", "/messages/dialog?me=1&friend=2&limit=50&before_id=x", {}, 422);
  row("page: zero limit", "GET", "/messages/dialog?me=1&friend=2&limit=0", {}, 422);
  row("page: unknown friend", "GET", "/messages/dialog?me=1&friend=999&limit=50", {}, 404);
  row("pinned: unknown user", "GET", "/messages/pinned?me=999&friend=1", {}, 404);
  // Dialogs.
  row("dialogs: no me", "GET", "/dialogs", {}, 422);
  row("dialogs: unknown me", "GET", "/dialogs?me=999", {}, 404);
  row("delete dialog: missing peer", "POST", "/dialogs/delete", "{\"requesterUserId\": 1, \"forBoth\": false}", 422);
  row("delete dialog: flag as number", "POST", "/dialogs/delete",
      "{\"requesterUserId\": 1, \"dialogUserId\": 2, \"forBoth\": 1}", 422);
  row("clear dialog: unknown peer", "POST", "/dialogs/clear",
      "{\"requesterUserId\": 1, \"dialogUserId\": 999, \"forBoth\": false}", 404);
  // User 2 exists but has no conversation with himself, so the 404 is about the dialog and not the
  // user.
  row("pin dialog: no such dialog", "POST", "/dialogs/pin", "{\"userId\": 2, \"dialogUserId\": 2}", 404);
  // User 1 has pinned nothing, so a list naming user 2 is not the set of pinned dialogs.
  row("reorder: not the pinned set", "POST", "/dialogs/reorder-pins", "{\"userId\": 1, \"orderedDialogUserIds\": [2]}",
      422);
  row("reorder: missing list", "POST", "/dialogs/reorder-pins", "{\"userId\": 1}", 422);
  // Paths and methods.
  row("unknown path", "GET", "/nope", {}, 404);
  row("wrong method", "GET", "/messages/send", {}, 405);
  // The path is a real one, but a plain GET does not ask for the switch to WebSocket, hence 400
  // and not 404.
  row("websocket path without upgrade", "GET", "/ws/1", {}, 400);
}

void TestBadInput::refusesBadInput() {
  QFETCH(QByteArray, method);
  QFETCH(QString, path);
  QFETCH(QByteArray, body);
  QFETCH(int, status);

  // The table holds GET and POST rows only. The GET rows have an empty body, so nothing is lost by
  // not passing it on.
  const HttpAnswer answer = method == "GET" ? m_server->get(path) : m_server->post(path, body);
  QCOMPARE(answer.status, status);
  QVERIFY2(!answer.detail().isEmpty(), answer.body.constData());
  // A prefix test, so a charset after the media type is allowed.
  QVERIFY(answer.contentType.startsWith("application/json"));
  QCOMPARE(m_server->get(QStringLiteral("/version")).status, 200);
}

void TestBadInput::refusesOversizedBodies_data() {
  QTest::addColumn<QString>("path");
  QTest::addColumn<qint64>("size");
  QTest::addColumn<int>("status");
  // Just under the limit the body is read and refused for what it is; over it, unread.
  QTest::newRow("24 MB of junk") << QStringLiteral("/messages/send") << qint64(24 * 1024 * 1024) << 400;
  // The limit itself is still allowed: 24 * 1024 * 1024 is 25165824 bytes, which are read and fail
  // as JSON with 400. One byte more, 25165825, gives 413.
  QTest::newRow("24 MB + 1") << QStringLiteral("/messages/send") << qint64(24 * 1024 * 1024 + 1) << 413;
  // User 1 exists, so size is the only ground for refusal, and the upload route is shown to have
  // the same answer to it as the JSON routes.
  QTest::newRow("40 MB avatar") << QStringLiteral("/users/upload-avatar?userId=1") << qint64(40 * 1024 * 1024) << 413;
}

void TestBadInput::refusesOversizedBodies() {
  QFETCH(QString, path);
  QFETCH(qint64, size);
  QFETCH(int, status);
  const HttpAnswer answer = m_server->post(path, QByteArray(size, 'x'));
  QCOMPARE(answer.status, status);
  QVERIFY(!answer.detail().isEmpty());
  QCOMPARE(m_server->get(QStringLiteral("/version")).status, 200);
}

void TestBadInput::refusesOversizedChunkedBodyAndHead() {
  // A chunked upload has no length up front; it is cut off once its chunks pass the limit.
  QTcpSocket socket;
  socket.connectToHost(QHostAddress::LocalHost, m_server->port());
  // Blocking is possible here although the server shares this thread: the system completes the
  // connection for a listening port before the server accepts it.
  QVERIFY(socket.waitForConnected(5000));
  socket.write("POST /messages/send HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n");
  const QByteArray chunk(1024 * 1024, 'x');
  QByteArray received;
  // Thirty chunks of 1 MB pass the 24 MB limit with room to spare. The loop stops as soon as a
  // response head arrives, and no closing zero-length chunk is ever sent, so the answer has to
  // come while the body is still unfinished.
  for (int i = 0; i < 30 && !received.contains("\r\n\r\n"); ++i) {
    // A chunk is its length in hex, CRLF, the data and CRLF. For 1048576 bytes the length line
    // reads 100000.
    socket.write(QByteArray::number(chunk.size(), 16) + "\r\n" + chunk + "\r\n");
    // This hands the data to the system but does not run the server. The short qWait after it
    // does: without that the server would read nothing during the loop and could not refuse the
    // upload.
    socket.waitForBytesWritten(1000);
    QTest::qWait(1);
    received += socket.readAll();
  }
  // The loop may end with just the response head read, so this waits for the closing brace of the
  // JSON body as well.
  QTRY_VERIFY((received += socket.readAll()).contains("}"));
  QVERIFY2(received.startsWith("HTTP/1.1 413"), received.left(100).constData());

  QTcpSocket head;
  head.connectToHost(QHostAddress::LocalHost, m_server->port());
  QVERIFY(head.waitForConnected(5000));
  // The header line is never finished, so the server cannot wait for the end of the head. It has
  // to give up once 70 KB have come in, with 431, the status for header fields that are too large.
  head.write("GET /version HTTP/1.1\r\nHost: x\r\nX-Filler: " + QByteArray(70 * 1024, 'y'));
  QByteArray headAnswer;
  QTRY_VERIFY((headAnswer += head.readAll()).contains("}"));
  QVERIFY2(headAnswer.startsWith("HTTP/1.1 431"), headAnswer.left(100).constData());

  // Both connections were broken off in the middle of a request, and the server must still serve a
  // new one.
  QCOMPARE(m_server->get(QStringLiteral("/version")).status, 200);
}

QTEST_GUILESS_MAIN(TestBadInput)
#include "tst_bad_input.moc"
