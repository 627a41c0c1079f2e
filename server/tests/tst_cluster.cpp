// Several instances on one PostgreSQL database: what they tell each other, who is taken for
// connected where, and a main connection the database dropped.

#include "cluster_notice.h"
#include "realtime_hub.h"
#include "server_fixture.h"

#include <QElapsedTimer>
#include <QTest>

namespace json = boost::json;

namespace {
using Kind = ClusterRecord::Kind;

ClusterRecord record(Kind kind, qint64 userId = 0, const QByteArray &frame = {}, qint64 row = 0) {
  ClusterRecord r = ClusterRecord::of(kind, userId);
  r.frame = frame;
  r.row = row;
  return r;
}

QByteArray describe(const ClusterRecord &r) {
  return char(r.kind) + QByteArray::number(r.userId) + '|' + QByteArray::number(r.row) + '|' + r.frame;
}

bool waitUntil(const std::function<bool()> &condition, int timeoutMs = 10000) {
  QElapsedTimer timer;
  timer.start();
  while (!condition() && timer.elapsed() < timeoutMs)
    QTest::qWait(10);
  return condition();
}

const json::object &messageOf(const json::object &event) {
  return event.at("message").as_object();
}

// Matches a "presence_updated" that shows `userId` online or offline.
std::function<bool(const json::object &)> presenceOf(qint64 userId, bool online) {
  return [userId, online](const json::object &e) {
    const json::object &user = e.at("user").as_object();
    return user.at("userId").as_int64() == userId && user.at("isOnline").as_bool() == online;
  };
}

// A second instance on the database of `first`.
std::unique_ptr<ServerApp> startSecond(ServerFixture &first, int expiryMs) {
  auto app = std::make_unique<ServerApp>(&first.clock());
  ServerOptions options;
  options.host = QHostAddress(QHostAddress::LocalHost);
  options.port = 0;
  options.databasePath = first.database().location();
  options.mediaDir = first.mediaDir();
  options.allowUnauthenticated = true;
  options.accountsPerMinute = 0;
  options.instanceExpiryMs = expiryMs;
  const QString error = app->start(options);
  if (!error.isEmpty()) {
    qWarning("second instance: %s", qPrintable(error));
    return nullptr;
  }
  return app;
}

// Two instances on one PostgreSQL database, with Alice and Bob signed up. The expiries set how
// often each instance beats and looks at the others (every third of it).
struct Cluster {
  explicit Cluster(int firstExpiryMs, int secondExpiryMs = 30'000)
      : first(false, [firstExpiryMs](ServerOptions &o) { o.instanceExpiryMs = firstExpiryMs; }),
        secondExpiryMs(secondExpiryMs) {}
  bool onPostgres() const { return first.database().isPostgres(); }
  bool start() {
    second = startSecond(first, secondExpiryMs);
    alice = first.createUser("Alice");
    bob = first.createUser("Bob");
    return second != nullptr;
  }

  ServerFixture first;
  int secondExpiryMs;
  std::unique_ptr<ServerApp> second;
  qint64 alice = 0;
  qint64 bob = 0;
};
} // namespace

class TestCluster : public QObject {
  Q_OBJECT

private slots:
  void noticesReadBackAsWritten();
  void unreadableRecordsAreSkipped_data();
  void unreadableRecordsAreSkipped();

  void deliveredTicksFollowSocketsOnTheOtherInstance();
  void anInstanceLeavingInGoodOrderIsHeardAtOnce();
  void anInstanceTakenForGoneTakesItsUsersAlong();
  void anInstanceBackFromAStallAnnouncesItsUsersAgain();
  void aDroppedMainConnectionComesBackWithoutHealthChecks();

private:
  std::unique_ptr<EventSocket> connectTo(ServerApp &app, qint64 userId);
  // Alice and Bob in a dialog, so each hears of the other's presence; Alice's socket on the first
  // instance, Bob's on the second.
  std::pair<std::unique_ptr<EventSocket>, std::unique_ptr<EventSocket>> connectPartners(Cluster &c);
};

std::unique_ptr<EventSocket> TestCluster::connectTo(ServerApp &app, qint64 userId) {
  auto socket = std::make_unique<EventSocket>(app.port(), userId);
  if (!socket->waitConnected() || !waitUntil([&] { return app.hub().hasLocalSockets(userId); }))
    return nullptr;
  return socket;
}

std::pair<std::unique_ptr<EventSocket>, std::unique_ptr<EventSocket>> TestCluster::connectPartners(Cluster &c) {
  c.first.sendText(c.alice, c.bob, QStringLiteral("hello"));
  return {connectTo(c.first.app(), c.alice), connectTo(*c.second, c.bob)};
}

void TestCluster::noticesReadBackAsWritten() {
  const QList<ClusterRecord> records{
      record(Kind::Frame, 7, R"({"type":"message_created","text":"a b @ + - ~ !"})"),
      record(Kind::StoredFrame, 8, {}, 123456789),
      record(Kind::Holds, 9),
      record(Kind::Releases, 9),
      record(Kind::Alive),
      record(Kind::Leaving),
      record(Kind::Frame, 922337203685477580, "x"),
  };
  QByteArray payload = "0123456789abcdef0123456789abcdef";
  for (const ClusterRecord &r : records)
    payload += '\n' + r.line();
  const auto notice = readClusterNotice(payload);
  QVERIFY(notice);
  QCOMPARE(notice->instance, QByteArray("0123456789abcdef0123456789abcdef"));
  QCOMPARE(notice->records.size(), records.size());
  for (qsizetype i = 0; i < records.size(); ++i)
    QCOMPARE(describe(notice->records[i]), describe(records[i]));
  // An instance that has nothing to say yet still names itself.
  QVERIFY(readClusterNotice("abc") && readClusterNotice("abc")->records.isEmpty());
}

void TestCluster::unreadableRecordsAreSkipped_data() {
  QTest::addColumn<QByteArray>("payload");
  QTest::addColumn<QByteArrayList>("read"); // describe() of each record kept; "refused" for none
  const QByteArray ok = "+5|0|";
  QTest::newRow("no instance") << QByteArray("\n+5") << QByteArrayList{"refused"};
  QTest::newRow("empty") << QByteArray() << QByteArrayList{"refused"};
  QTest::newRow("instance id too long") << QByteArray(65, 'a') + "\n+5" << QByteArrayList{"refused"};
  QTest::newRow("unknown kind") << QByteArray("i\nZ5\n+5") << QByteArrayList{ok};
  QTest::newRow("empty line") << QByteArray("i\n\n+5\n") << QByteArrayList{ok};
  QTest::newRow("user not a number") << QByteArray("i\n+5x\n+x\n+5") << QByteArrayList{ok};
  QTest::newRow("user zero, signed or padded") << QByteArray("i\n+0\n+-5\n++5\n+05\n+5") << QByteArrayList{ok};
  QTest::newRow("user past 64 bits") << QByteArray("i\n+99999999999999999999\n+5") << QByteArrayList{ok};
  QTest::newRow("frame without user") << QByteArray("i\nF {}\nF5\n+5") << QByteArrayList{ok};
  QTest::newRow("frame empty") << QByteArray("i\nF5 \n+5") << QByteArrayList{ok};
  QTest::newRow("stored frame, bad row") << QByteArray("i\nS5 x\nS5 0\nS5 \n+5") << QByteArrayList{ok};
  QTest::newRow("heartbeat with a tail") << QByteArray("i\n~x\n!!\n+5") << QByteArrayList{ok};
}

void TestCluster::unreadableRecordsAreSkipped() {
  QFETCH(QByteArray, payload);
  QFETCH(QByteArrayList, read);
  const auto notice = readClusterNotice(payload);
  QByteArrayList got;
  if (!notice)
    got.append("refused");
  else
    for (const ClusterRecord &r : notice->records)
      got.append(describe(r));
  QCOMPARE(got, read);
}

void TestCluster::deliveredTicksFollowSocketsOnTheOtherInstance() {
  Cluster c(30'000);
  if (!c.onPostgres())
    QSKIP("several instances share a PostgreSQL database");
  QVERIFY(c.start());
  auto aliceSocket = connectTo(c.first.app(), c.alice);
  QVERIFY(aliceSocket);

  for (int round = 0; round < 2; ++round) {
    // Bob on the other instance: delivered at once, and his socket there hears it.
    auto bobSocket = connectTo(*c.second, c.bob);
    QVERIFY(bobSocket);
    QVERIFY(waitUntil([&] { return c.first.app().hub().isConnected(c.bob); }));
    const qint64 id = c.first.sendText(c.alice, c.bob, QStringLiteral("there %1").arg(round));
    const auto heard = bobSocket->waitFor(
        "message_created", [&](const json::object &e) { return messageOf(e).at("id").as_int64() == id; });
    QVERIFY(heard);
    QCOMPARE(jsonText(messageOf(*heard).at("status")), QStringLiteral("delivered"));

    // Bob gone from there: the first instance hears it, and the next message waits for him.
    bobSocket.reset();
    QVERIFY(waitUntil([&] { return !c.second->hub().hasLocalSockets(c.bob); }));
    QVERIFY(waitUntil([&] { return !c.first.app().hub().isConnected(c.bob); }, 3000));
    const qint64 later = c.first.sendText(c.alice, c.bob, QStringLiteral("away %1").arg(round));
    const auto own = aliceSocket->waitFor(
        "message_created", [&](const json::object &e) { return messageOf(e).at("id").as_int64() == later; });
    QVERIFY(own);
    QCOMPARE(jsonText(messageOf(*own).at("status")), QStringLiteral("sent"));
  }
}

void TestCluster::anInstanceLeavingInGoodOrderIsHeardAtOnce() {
  Cluster c(30'000);
  if (!c.onPostgres())
    QSKIP("several instances share a PostgreSQL database");
  QVERIFY(c.start());
  auto bobSocket = connectTo(*c.second, c.bob);
  QVERIFY(bobSocket);
  QVERIFY(waitUntil([&] { return c.first.app().hub().isConnected(c.bob); }));
  // Its sockets close without a word each; it says it is leaving, long before its expiry.
  c.second.reset();
  QVERIFY(waitUntil([&] { return !c.first.app().hub().isConnected(c.bob); }, 3000));
}

void TestCluster::anInstanceTakenForGoneTakesItsUsersAlong() {
  // The first instance looks every 200 ms; the second one would beat again only after 10 s.
  Cluster c(600);
  if (!c.onPostgres())
    QSKIP("several instances share a PostgreSQL database");
  QVERIFY(c.start());
  auto [aliceSocket, bobSocket] = connectPartners(c);
  QVERIFY(aliceSocket && bobSocket);
  QVERIFY(waitUntil([&] { return c.first.app().hub().isConnected(c.bob); }));
  QVERIFY(aliceSocket->waitFor("presence_updated", presenceOf(c.bob, true)));
  // The second instance falls silent (a stall, a kill): its heartbeat is long past. Although it
  // spoke a moment ago, the first instance takes its users for gone and tells Bob's partners.
  QVERIFY(c.first.database().execute(QStringLiteral("UPDATE server_instances SET heartbeat_ms = 0")));
  QVERIFY(c.second->hub().hasLocalSockets(c.bob));
  QVERIFY(aliceSocket->waitFor("presence_updated", presenceOf(c.bob, false), 3000));
  QVERIFY(!c.first.app().hub().isConnected(c.bob));
}

void TestCluster::anInstanceBackFromAStallAnnouncesItsUsersAgain() {
  // The second instance beats every 200 ms.
  Cluster c(30'000, 600);
  if (!c.onPostgres())
    QSKIP("several instances share a PostgreSQL database");
  QVERIFY(c.start());
  auto [aliceSocket, bobSocket] = connectPartners(c);
  QVERIFY(aliceSocket && bobSocket);
  QVERIFY(aliceSocket->waitFor("presence_updated", presenceOf(c.bob, true)));
  // As when another instance took them for gone after a stall past the expiry and told everyone
  // their users had gone: their rows are away. Each joins again at its next beat, and Bob, still
  // connected there, is announced online again.
  QVERIFY(c.first.database().execute(QStringLiteral("DELETE FROM server_instances")));
  QVERIFY(aliceSocket->waitFor("presence_updated", presenceOf(c.bob, true), 3000));
  QVERIFY(waitUntil([&] { return c.first.app().hub().isConnected(c.bob); }));
}

void TestCluster::aDroppedMainConnectionComesBackWithoutHealthChecks() {
  // Heartbeat every 200 ms.
  ServerFixture server(false, [](ServerOptions &o) { o.instanceExpiryMs = 600; });
  if (!server.database().isPostgres())
    QSKIP("an SQLite file has no connection to drop");
  const qint64 alice = server.createUser("Alice");
  const qint64 bob = server.createUser("Bob");
  // As when the database server restarts: every connection of the instance is cut.
  QVERIFY(server.database().execute(
      QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = current_database()"
                     " AND pid <> pg_backend_pid()")));
  const json::object send{{"senderUserId", alice}, {"receiverUserId", bob},  {"text", "after the cut"},
                          {"messageType", "text"}, {"voiceBase64", nullptr}, {"voiceDurationMs", nullptr}};
  // No request here ever reaches /health.
  QVERIFY(waitUntil([&] { return server.postJson(QStringLiteral("/messages/send"), send).status == 200; }, 5000));
}

QTEST_GUILESS_MAIN(TestCluster)
#include "tst_cluster.moc"
