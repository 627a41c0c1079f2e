// What no client can do to the server: framing that would buffer a body past the limit or crash
// the guard, slow heads and idle connections held open, sockets that never read, too many
// sockets or sign-ups, images that unpack into gigabytes, and storage that refuses the side
// writes of a read.

#include "message_service.h"
#include "realtime_hub.h"
#include "server_database.h"
#include "server_fixture.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QWebSocket>
#include <unistd.h>

namespace json = boost::json;

namespace {
// The resident memory of this process (the server runs inside it), in KB.
qint64 residentKb() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly))
    return 0;
  for (const QByteArray &line : status.readAll().split('\n')) {
    if (line.startsWith("VmRSS:"))
      return line.mid(6).trimmed().split(' ').first().toLongLong();
  }
  return 0;
}

// A raw connection to the in-process server; waits run the event loop, never block it.
class Raw {
public:
  explicit Raw(quint16 port) {
    m_socket.connectToHost(QHostAddress::LocalHost, port);
    (void)QTest::qWaitFor([&] { return m_socket.state() == QAbstractSocket::ConnectedState; }, 5000);
  }
  void send(const QByteArray &bytes) { m_socket.write(bytes); }
  // Everything received once `done` holds for it, or after the timeout.
  QByteArray receiveUntil(const std::function<bool(const QByteArray &)> &done, int timeoutMs = 5000) {
    (void)QTest::qWaitFor([&] { return done(m_received += m_socket.readAll()); }, timeoutMs);
    return m_received;
  }
  QByteArray answer() {
    return receiveUntil([](const QByteArray &r) {
      const qsizetype end = r.indexOf("\r\n\r\n");
      if (end < 0)
        return false;
      const qsizetype at = r.indexOf("Content-Length: ");
      const qint64 length = at >= 0 ? r.mid(at + 16, r.indexOf("\r\n", at) - at - 16).toLongLong() : 0;
      return r.size() >= end + 4 + length;
    });
  }
  int status() {
    const QByteArray a = answer();
    return a.startsWith("HTTP/1.1 ") ? a.mid(9, 3).toInt() : 0;
  }
  bool closedWithin(int ms) {
    return QTest::qWaitFor(
        [&] {
          m_received += m_socket.readAll();
          return m_socket.state() == QAbstractSocket::UnconnectedState;
        },
        ms);
  }
  void clear() { m_received.clear(); }
  QTcpSocket &socket() { return m_socket; }

private:
  QTcpSocket m_socket;
  QByteArray m_received;
};

quint32 crc32(const QByteArray &bytes) {
  quint32 crc = 0xFFFFFFFFu;
  for (char c : bytes) {
    crc ^= quint8(c);
    for (int k = 0; k < 8; ++k)
      crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

QByteArray bigEndian(quint32 v) {
  const char bytes[] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
  return QByteArray(bytes, 4);
}

QByteArray pngChunk(const QByteArray &typeAndData) {
  return bigEndian(quint32(typeAndData.size() - 4)) + typeAndData + bigEndian(crc32(typeAndData));
}

// A PNG of a header and nothing else: it claims width × height and holds no pixels.
QByteArray pngHeaderOnly(quint32 width, quint32 height) {
  return QByteArray("\x89PNG\r\n\x1a\n", 8) +
         pngChunk("IHDR" + bigEndian(width) + bigEndian(height) + QByteArray("\x08\x06\x00\x00\x00", 5)) +
         pngChunk("IDAT") + pngChunk("IEND");
}

QByteArray multipartAvatar(const QByteArray &bytes, QByteArray *contentType) {
  *contentType = "multipart/form-data; boundary=zzBOUNDARYzz";
  return "--zzBOUNDARYzz\r\nContent-Disposition: form-data; name=\"file\"; filename=\"avatar.png\"\r\n"
         "Content-Type: image/png\r\n\r\n" +
         bytes + "\r\n--zzBOUNDARYzz--\r\n";
}
} // namespace

class TestLimits : public QObject {
  Q_OBJECT

private slots:
  void hostileFramingIsRefusedBeforeTheBody_data();
  void hostileFramingIsRefusedBeforeTheBody();
  void theOverflowingChunkSizeNoLongerCrashes();
  void headAnswersHaveNoBodyAndTheConnectionGoesOn();
  void slowHeadsAndIdleConnectionsAreClosed();
  void slowConsumersAreClosedAndTheirMemoryFreed();
  void aUserHasAtMostTheSocketLimit();
  void signUpsPerAddressAreLimited();
  void hugeAvatarsAreRefusedFromTheirHeader();
  void aReadIsServedWhenItsReadMarksCannotBeWritten();
  void theOpenFileLimitIsRaisedAtStart();
  void aDatabaseThatCannotBeWrittenStopsTheStart();

private:
  std::unique_ptr<ServerFixture> m_shared; // for the cases that leave nothing behind
};

void TestLimits::hostileFramingIsRefusedBeforeTheBody_data() {
  QTest::addColumn<QByteArray>("head");
  QTest::addColumn<int>("status");
  const QByteArray post = "POST /messages/send HTTP/1.1\r\nHost: x\r\n";
  auto row = [&](const char *name, const QByteArray &headers, int status) {
    QTest::newRow(name) << QByteArray(post + headers + "\r\n") << status;
  };
  row("Transfer-Encoding twice", "Transfer-Encoding: chunked\r\nTransfer-Encoding: chunked\r\n", 400);
  row("Transfer-Encoding list", "Transfer-Encoding: gzip, chunked\r\n", 400);
  row("Transfer-Encoding not chunked", "Transfer-Encoding: identity\r\n", 400);
  row("folded Transfer-Encoding", "Transfer-Encoding:\r\n chunked\r\n", 400);
  row("Content-Length twice, conflicting", "Content-Length: 5\r\nContent-Length: 500000000\r\n", 400);
  row("Content-Length twice, equal", "Content-Length: 5\r\nContent-Length: 5\r\n", 400);
  row("Content-Length as a list", "Content-Length: 5, 5\r\n", 400);
  row("Content-Length with a sign", "Content-Length: +5\r\n", 400);
  row("Content-Length and Transfer-Encoding", "Content-Length: 5\r\nTransfer-Encoding: chunked\r\n", 400);
  row("Content-Length past 64 bits", "Content-Length: 99999999999999999999999999\r\n", 413);
  row("Content-Length past the limit", "Content-Length: 500000000\r\n", 413);
  row("space before the colon", "Content-Length : 5\r\n", 400);
  row("header without a colon", "Content-Length 5\r\n", 400);
  row("bare line feed", "X-A: 1\nContent-Length: 500000000\n", 400);
  row("Authorization twice", "Authorization: Bearer a\r\nAuthorization: Bearer b\r\n", 400);
  row("upgrade with a body", "Upgrade: websocket\r\nConnection: Upgrade\r\nContent-Length: 500000000\r\n", 400);
  const QByteArray chunked = "Transfer-Encoding: chunked\r\n";
  QTest::newRow("chunk size past 64 bits") << QByteArray(post + chunked + "\r\nffffffffffffffffffffff\r\n") << 400;
  QTest::newRow("chunks past the limit") << QByteArray(post + chunked + "\r\n1800001\r\n") << 413;
  QTest::newRow("chunk size not hex") << QByteArray(post + chunked + "\r\nzz\r\n") << 400;
  QTest::newRow("chunk without its CRLF") << QByteArray(post + chunked + "\r\n1\r\nab\r\n") << 400;
  QTest::newRow("malformed request line") << QByteArray("POST  /x HTTP/1.1\r\n\r\n") << 400;
}

void TestLimits::hostileFramingIsRefusedBeforeTheBody() {
  QFETCH(QByteArray, head);
  QFETCH(int, status);
  if (!m_shared)
    m_shared = std::make_unique<ServerFixture>();
  ServerFixture &server = *m_shared;
  const qint64 before = residentKb();
  Raw raw(server.port());
  raw.send(head);
  // Up to 32 MB of a body would follow (never more than 2 MB waiting here); the server must not
  // keep any of it.
  const QByteArray megabyte(1024 * 1024, 'x');
  QElapsedTimer sending;
  sending.start();
  for (int sent = 0;
       sent < 32 && sending.elapsed() < 2000 && raw.socket().state() == QAbstractSocket::ConnectedState;) {
    if (raw.socket().bytesToWrite() < 2 * 1024 * 1024) {
      raw.send(megabyte);
      ++sent;
    }
    QTest::qWait(1);
  }
  QCOMPARE(raw.status(), status);
  QVERIFY(raw.answer().contains("Connection: close"));
  QVERIFY(raw.closedWithin(5000));
  QVERIFY2(residentKb() - before < 24 * 1024, qPrintable(QString::number(residentKb() - before)));
  QCOMPARE(server.get(QStringLiteral("/version")).status, 200);
}

void TestLimits::theOverflowingChunkSizeNoLongerCrashes() {
  // This exact request once overflowed the running total of the chunks and crashed the server.
  ServerFixture server;
  Raw raw(server.port());
  raw.send("POST /messages/send HTTP/1.1\r\nHost: 127.0.0.1\r\nTransfer-Encoding: chunked\r\n\r\n"
           "1\r\nx\r\n7fffffffffffffff\r\n");
  QCOMPARE(raw.status(), 400);
  QCOMPARE(server.get(QStringLiteral("/version")).status, 200);
}

void TestLimits::headAnswersHaveNoBodyAndTheConnectionGoesOn() {
  ServerFixture server;
  const qint64 alice = server.createUser(QStringLiteral("Alice"));
  Raw raw(server.port());
  raw.send("HEAD /version HTTP/1.1\r\nHost: x\r\n\r\n");
  const QByteArray head = raw.receiveUntil([](const QByteArray &r) { return r.contains("\r\n\r\n"); });
  QVERIFY2(head.startsWith("HTTP/1.1 200"), head.constData());
  QVERIFY(head.contains("Content-Length: 22\r\n"));
  QVERIFY(head.endsWith("\r\n\r\n")); // nothing after the headers
  raw.clear();
  raw.send("GET /version HTTP/1.1\r\nHost: x\r\n\r\n");
  const QByteArray get = raw.answer();
  QVERIFY2(get.startsWith("HTTP/1.1 200") && get.endsWith("{\"minVersion\":\"0.1.0\"}"), get.constData());

  // Media says what it is and nothing may guess otherwise.
  QByteArray type;
  const QImage image(8, 8, QImage::Format_ARGB32);
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  const HttpAnswer uploaded =
      server.post(QStringLiteral("/users/upload-avatar?userId=%1").arg(alice), multipartAvatar(png, &type), type);
  QCOMPARE(uploaded.status, 200);
  raw.clear();
  raw.send("GET " + jsonText(uploaded.object().at("avatarUrl")).toLatin1() + " HTTP/1.1\r\nHost: x\r\n\r\n");
  const QByteArray media = raw.answer();
  QVERIFY(media.startsWith("HTTP/1.1 200"));
  QVERIFY(media.contains("Content-Type: image/png\r\n"));
  QVERIFY(media.contains("X-Content-Type-Options: nosniff\r\n"));
}

void TestLimits::slowHeadsAndIdleConnectionsAreClosed() {
  ServerFixture server(false, [](ServerOptions &o) {
    o.headerTimeoutMs = 300;
    o.idleTimeoutMs = 1500;
  });
  // A few dozen connections sending their heads a byte at a time, and some sending nothing.
  std::vector<std::unique_ptr<Raw>> slow;
  for (int i = 0; i < 40; ++i) {
    slow.push_back(std::make_unique<Raw>(server.port()));
    if (i % 2 == 0)
      slow.back()->send("GET /version HTTP/1.1\r\nX-Slow: ");
  }
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < 1500) {
    for (auto &raw : slow) {
      if (raw->socket().state() == QAbstractSocket::ConnectedState)
        raw->send("y");
    }
    QTest::qWait(50);
  }
  for (auto &raw : slow)
    QVERIFY(raw->closedWithin(100));

  // A kept-alive connection is served, then closed once idle; one that keeps talking is not.
  Raw idle(server.port());
  idle.send("GET /version HTTP/1.1\r\nHost: x\r\n\r\n");
  QCOMPARE(idle.status(), 200);
  Raw busy(server.port());
  for (int i = 0; i < 4; ++i) {
    busy.clear();
    busy.send("GET /version HTTP/1.1\r\nHost: x\r\n\r\n");
    QCOMPARE(busy.status(), 200);
    QTest::qWait(250);
  }
  QVERIFY(busy.socket().state() == QAbstractSocket::ConnectedState);
  QVERIFY(idle.closedWithin(4000));
  QCOMPARE(server.get(QStringLiteral("/version")).status, 200);
}

void TestLimits::slowConsumersAreClosedAndTheirMemoryFreed() {
  ServerFixture server(false, [](ServerOptions &o) { o.socketQueueBytes = 256 * 1024; });
  const qint64 alice = server.createUser(QStringLiteral("Alice"));
  const qint64 bob = server.createUser(QStringLiteral("Bob"));
  // Bob's stalled device completes the handshake and then takes nothing off its socket; his
  // other device reads as usual.
  Raw stalled(server.port());
  stalled.send("GET /ws/" + QByteArray::number(bob) +
               " HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
               "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n");
  QVERIFY(stalled.receiveUntil([](const QByteArray &r) { return r.contains("\r\n\r\n"); }).startsWith("HTTP/1.1 101"));
  stalled.socket().setReadBufferSize(1);
  EventSocket reading(server.port(), bob);
  QVERIFY(reading.waitConnected());
  QTRY_COMPARE(server.app().hub().socketCount(bob), 2);

  const qint64 before = residentKb();
  const QByteArray voice = QByteArray(768 * 1024, '\0').toBase64(); // 1 MB of Base64 a message
  int sent = 0;
  for (; sent < 48 && server.app().hub().socketCount(bob) == 2; ++sent) {
    const HttpAnswer answer =
        server.postJson(QStringLiteral("/messages/send"), json::object{{"senderUserId", alice},
                                                                       {"receiverUserId", bob},
                                                                       {"messageType", "voice"},
                                                                       {"voiceBase64", voice.toStdString()},
                                                                       {"voiceDurationMs", 1000}});
    QCOMPARE(answer.status, 200);
    reading.events().clear();
  }
  QTRY_COMPARE(server.app().hub().socketCount(bob), 1);
  QVERIFY2(sent < 48, "the stalled socket was never closed");
  QCOMPARE(reading.socket().state(), QAbstractSocket::ConnectedState);
  server.sendText(alice, bob, QStringLiteral("still here"));
  QVERIFY(reading.waitFor("message_created"));
  QVERIFY2(residentKb() - before < 64 * 1024, qPrintable(QString::number(residentKb() - before)));
}

void TestLimits::aUserHasAtMostTheSocketLimit() {
  ServerFixture server(false, [](ServerOptions &o) { o.socketsPerUser = 3; });
  const qint64 alice = server.createUser(QStringLiteral("Alice"));
  std::vector<std::unique_ptr<EventSocket>> sockets;
  for (int i = 0; i < 4; ++i) {
    sockets.push_back(std::make_unique<EventSocket>(server.port(), alice));
    QVERIFY(sockets.back()->waitConnected());
    QTRY_COMPARE(server.app().hub().socketCount(alice), std::min(i + 1, 3));
  }
  // The oldest went; the newest three hear the user's events.
  QTRY_COMPARE(sockets.front()->socket().state(), QAbstractSocket::UnconnectedState);
  server.sendText(alice, alice, QStringLiteral("note"));
  for (size_t i = 1; i < sockets.size(); ++i)
    QVERIFY(sockets[i]->waitFor("message_created"));
}

void TestLimits::signUpsPerAddressAreLimited() {
  ServerFixture server(true, [](ServerOptions &o) { o.accountsPerMinute = 3; });
  auto ensure = [&](int seed) {
    return server
        .postJson(
            QStringLiteral("/auth/ensure"),
            json::object{{"accountKey", QString::number(seed).rightJustified(64, QLatin1Char('0')).toStdString()}})
        .status;
  };
  QCOMPARE(ensure(1), 200);
  QCOMPARE(ensure(2), 200);
  QCOMPARE(ensure(3), 200);
  QCOMPARE(ensure(4), 429);
  QCOMPARE(ensure(1), 200); // signing in to an existing account is no sign-up
  server.clock().advance(61'000);
  QCOMPARE(ensure(4), 200);
}

void TestLimits::hugeAvatarsAreRefusedFromTheirHeader() {
  ServerFixture server;
  const qint64 alice = server.createUser(QStringLiteral("Alice"));
  QByteArray type;
  for (const auto &[width, height] : {std::pair(8192u, 8192u), std::pair(8192u, 4096u), std::pair(4097u, 4096u)}) {
    const HttpAnswer answer = server.post(QStringLiteral("/users/upload-avatar?userId=%1").arg(alice),
                                          multipartAvatar(pngHeaderOnly(width, height), &type), type);
    QCOMPARE(answer.status, 422);
    QVERIFY(answer.detail().contains(QLatin1String("megapixels")));
  }
  // Within the limit the header passes and the missing pixels are what is refused.
  const HttpAnswer small = server.post(QStringLiteral("/users/upload-avatar?userId=%1").arg(alice),
                                       multipartAvatar(pngHeaderOnly(64, 64), &type), type);
  QCOMPARE(small.status, 422);
  QVERIFY(small.detail().contains(QLatin1String("decoded")));
}

void TestLimits::aReadIsServedWhenItsReadMarksCannotBeWritten() {
  ServerFixture server;
  const qint64 alice = server.createUser(QStringLiteral("Alice"));
  const qint64 bob = server.createUser(QStringLiteral("Bob"));
  server.sendText(alice, bob, QStringLiteral("one"));
  server.sendText(alice, bob, QStringLiteral("two"));
  EventSocket aliceSocket(server.port(), alice);
  QVERIFY(aliceSocket.waitConnected());
  // The disk refuses exactly the read marks, as a full disk would.
  ServerDatabase &db = server.app().database();
  const bool postgres = db.engine() == SqlEngine::Postgres;
  if (postgres) {
    db.execute(QStringLiteral("CREATE FUNCTION refuse_read_marks() RETURNS trigger LANGUAGE plpgsql AS"
                              " $$ BEGIN RAISE EXCEPTION 'could not extend file: No space left on device'; END $$"));
    db.execute(QStringLiteral("CREATE TRIGGER refuse_read_marks BEFORE UPDATE OF read_at ON messages"
                              " FOR EACH ROW EXECUTE FUNCTION refuse_read_marks()"));
  } else {
    db.execute(QStringLiteral("CREATE TEMP TRIGGER refuse_read_marks BEFORE UPDATE OF read_at ON messages"
                              " BEGIN SELECT RAISE(FAIL, 'database or disk is full'); END"));
  }
  const HttpAnswer page = server.get(QStringLiteral("/messages/dialog?me=%1&friend=%2&limit=50").arg(bob).arg(alice));
  QCOMPARE(page.status, 200);
  QCOMPARE(page.object().at("messages").as_array().size(), 2u);
  QVERIFY(aliceSocket.staysWithout("message_status_changed", 300,
                                   [](const json::object &e) { return jsonText(e.at("status")) == "read"; }));
  // A message that comes after the read is not marked by it.
  server.sendText(alice, bob, QStringLiteral("three"));

  db.execute(postgres ? QStringLiteral("DROP TRIGGER refuse_read_marks ON messages")
                      : QStringLiteral("DROP TRIGGER temp.refuse_read_marks"));
  for (int i = 0; i < 2; ++i)
    QVERIFY(aliceSocket.waitFor(
        "message_status_changed", [](const json::object &e) { return jsonText(e.at("status")) == "read"; }, 5000));
  const HttpAnswer later = server.get(QStringLiteral("/dialogs?me=%1").arg(bob));
  QCOMPARE(later.object().at("dialogs").as_array()[0].as_object().at("unreadCount").as_int64(), 1);
}

void TestLimits::theOpenFileLimitIsRaisedAtStart() {
  QTemporaryDir dir;
  QProcess server;
  server.start(QStringLiteral("prlimit"),
               {QStringLiteral("--nofile=256:4096"), QStringLiteral(ZENTREL_SERVER_BINARY), QStringLiteral("--listen"),
                QStringLiteral("127.0.0.1:0"), QStringLiteral("--database"),
                QStringLiteral("sqlite:") + dir.filePath(QStringLiteral("db.sqlite3"))});
  QVERIFY(server.waitForStarted(5000));
  QByteArray out;
  QTRY_VERIFY_WITH_TIMEOUT((out += server.readAllStandardOutput()).contains("listening"), 10000);
  QFile limits(QStringLiteral("/proc/%1/limits").arg(server.processId()));
  QVERIFY(limits.open(QIODevice::ReadOnly));
  const QByteArray text = limits.readAll();
  const qsizetype at = text.indexOf("Max open files");
  QVERIFY(at >= 0);
  QCOMPARE(text.mid(at, text.indexOf('\n', at) - at).simplified(), QByteArray("Max open files 4096 4096 files"));
  server.kill();
  server.waitForFinished(5000);
}

void TestLimits::aDatabaseThatCannotBeWrittenStopsTheStart() {
  QTemporaryDir dir;
  if (TestDatabase::postgresWanted()) {
    // A database that takes reads only (a hot standby, or one set so) with the schema in place.
    const TestDatabase database(dir.path());
    {
      ServerDatabase db;
      QVERIFY(db.open(database.location()).isEmpty());
    }
    QVERIFY(TestDatabase::administer(
        QStringLiteral("ALTER DATABASE %1 SET default_transaction_read_only = on").arg(database.name())));
    QProcess server;
    server.start(QStringLiteral(ZENTREL_SERVER_BINARY),
                 {QStringLiteral("--listen"), QStringLiteral("127.0.0.1:0"), QStringLiteral("--media-dir"), dir.path(),
                  QStringLiteral("--database"), database.argument()});
    QVERIFY(server.waitForFinished(10000));
    QVERIFY(server.exitCode() != 0);
    const QByteArray error = server.readAllStandardError();
    QCOMPARE(error.count('\n'), 1);
    QVERIFY2(error.startsWith("zentrel-server: cannot open the database: cannot write"), error.constData());
    return;
  }
  const QString path = dir.filePath(QStringLiteral("db.sqlite3"));
  {
    ServerDatabase db;
    QVERIFY(db.open(path).isEmpty());
  }
  // Only the file is read-only: the folder takes SQLite's side files, so opening and reading
  // work, and only a write would fail. Root writes any file, so the server runs as nobody there.
  QFile::setPermissions(dir.path(), QFileDevice::Permissions(0x7777));
  QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
  // A copy of the server in the open folder, so nobody can run it wherever the build lives.
  const QString binary = dir.filePath(QStringLiteral("zentrel-server"));
  QVERIFY(QFile::copy(QStringLiteral(ZENTREL_SERVER_BINARY), binary));
  QFile::setPermissions(binary, QFileDevice::Permissions(0x5555));
  QStringList command{binary, QStringLiteral("--listen"), QStringLiteral("127.0.0.1:0"), QStringLiteral("--database"),
                      QStringLiteral("sqlite:") + path};
  QString program = command.takeFirst();
  if (getuid() == 0) {
    command.prepend(program);
    command = QStringList{QStringLiteral("-u"), QStringLiteral("nobody"), QStringLiteral("--")} + command;
    program = QStringLiteral("runuser");
  }
  QProcess server;
  server.start(program, command);
  QVERIFY(QTest::qWaitFor([&] { return server.state() == QProcess::NotRunning; }, 10000));
  QVERIFY(server.exitCode() != 0);
  const QByteArray error = server.readAllStandardError();
  QCOMPARE(error.count('\n'), 1);
  QVERIFY2(error.startsWith("zentrel-server: cannot open the database: cannot write"), error.constData());
}

QTEST_GUILESS_MAIN(TestLimits)
#include "tst_limits.moc"
