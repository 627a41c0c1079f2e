// Realtime: which socket hears which event, typing relay, presence and its privacy mask.

#include "presence_service.h"
#include "realtime_hub.h"
#include "server_fixture.h"

#include <QElapsedTimer>
#include <QTest>

namespace json = boost::json;

namespace {
// Boost.JSON's at() throws when the key is missing and as_int64() when the value has another kind,
// so a malformed event fails the test instead of reading as 0. Returning qint64 gives both sides
// of QCOMPARE one type.
qint64 intAt(const json::object &o, const char *key) {
  return o.at(key).as_int64();
}
} // namespace

// Each test opens real WebSockets against an in-process server, causes an event through HTTP, a
// frame or a presence call, then checks both who hears it and who does not. waitFor() and
// staysWithout() are used in sequence on the same socket, and later checks rely on earlier waits
// having taken their event. A test that leaves an event unread can therefore upset the next check
// of that type. Sockets are locals of the test, so they are gone before cleanup() drops the
// server.
class TestRealtime : public QObject {
  Q_OBJECT

private slots:
  void init();
  void cleanup();

  void messageEventsReachBothParticipants();
  void deliveredAtOnceOrOnConnect();
  void readStatusReachesTheSender();
  void typingIsRelayedFromTheSocketUserToTheReceiverOnly();
  void unknownUserSocketIsClosed();
  void pinAndDialogEventsReachWhomTheyApplyTo();
  void presenceFollowsSocketsAndPings();
  void hiddenOnlineStatusMasksPresence();
  void profileChangesReachDialogPartners();
  void badFramesKeepTheSocketOpen();

private:
  // Returns null on failure, so callers must check the pointer with QVERIFY before using it.
  std::unique_ptr<EventSocket> connectUser(qint64 userId);

  std::unique_ptr<ServerFixture> m_server;
  qint64 m_alice = 0;
  qint64 m_bob = 0;
};

// Qt Test runs this before every test function, so each one starts with a new server, two users
// and no sockets.
void TestRealtime::init() {
  m_server = std::make_unique<ServerFixture>();
  m_alice = m_server->createUser("Alice", "alice");
  m_bob = m_server->createUser("Bob", "bobby");
}

void TestRealtime::cleanup() {
  m_server.reset();
}

// A finished handshake on the client side does not yet mean that the hub has registered the
// socket. An event sent in that gap would miss it, so the helper also waits for the hub's count to
// rise above the value taken before connecting. This works only while no other socket closes: with
// two open, one joining and one leaving keeps the count at 2, and the helper gives up after 5 s
// with null.
std::unique_ptr<EventSocket> TestRealtime::connectUser(qint64 userId) {
  const int before = m_server->app().hub().socketCount();
  auto socket = std::make_unique<EventSocket>(m_server->port(), userId);
  if (!socket->waitConnected())
    return nullptr;
  QElapsedTimer timer;
  timer.start();
  // qWait() keeps the event loop running between looks, which a plain sleep would block.
  while (m_server->app().hub().socketCount() <= before && timer.elapsed() < 5000)
    QTest::qWait(5);
  // The loop also ends on timeout, so the count decides which of the two happened.
  if (m_server->app().hub().socketCount() <= before)
    return nullptr;
  return socket;
}

void TestRealtime::messageEventsReachBothParticipants() {
  auto alice = connectUser(m_alice);
  // A second socket for the same user shows that events go to each of a user's connections, not
  // just to one.
  auto aliceSecond = connectUser(m_alice);
  auto bob = connectUser(m_bob);
  const qint64 carol = m_server->createUser("Carol");
  auto carolSocket = connectUser(carol);
  QVERIFY(alice && aliceSecond && bob && carolSocket);

  const qint64 id = m_server->sendText(m_alice, m_bob, "hi");
  for (EventSocket *s : {alice.get(), aliceSecond.get(), bob.get()}) {
    const auto created = s->waitFor("message_created");
    QVERIFY(created);
    const auto &m = created->at("message").as_object();
    QCOMPARE(intAt(m, "id"), id);
    QCOMPARE(intAt(m, "senderUserId"), m_alice);
    QCOMPARE(intAt(m, "receiverUserId"), m_bob);
    QCOMPARE(jsonText(m.at("text")), QStringLiteral("hi"));
  }

  QCOMPARE(m_server->postJson("/messages/edit", {{"messageId", id}, {"senderUserId", m_alice}, {"text", "hey"}}).status,
           200);
  // The predicate ties the wait to the new text, so an edit event still carrying "hi" would not
  // satisfy it.
  QVERIFY(bob->waitFor("message_edited", [](const json::object &e) {
    return jsonText(e.at("message").as_object().at("text")) == QStringLiteral("hey");
  }));
  QVERIFY(alice->waitFor("message_edited"));

  // Mode "me" removes the message for the requester alone, so Bob's sockets hear of it and Alice's
  // must not.
  QCOMPARE(
      m_server->postJson("/messages/delete", {{"messageId", id}, {"requesterUserId", m_bob}, {"mode", "me"}}).status,
      200);
  const auto deletedForBob = bob->waitFor("message_deleted");
  QVERIFY(deletedForBob);
  QCOMPARE(intAt(*deletedForBob, "messageId"), id);
  QVERIFY(alice->staysWithout("message_deleted"));

  // The roles are swapped here: Bob sends and Alice, the receiver, deletes for everyone. The event
  // must still name the message's own sender and receiver, not the person who asked for the
  // deletion.
  const qint64 second = m_server->sendText(m_bob, m_alice, "again");
  QVERIFY(alice->waitFor("message_created"));
  QCOMPARE(
      m_server
          ->postJson("/messages/delete", {{"messageId", second}, {"requesterUserId", m_alice}, {"mode", "everyone"}})
          .status,
      200);
  for (EventSocket *s : {alice.get(), bob.get()}) {
    const auto deleted =
        s->waitFor("message_deleted", [second](const json::object &e) { return intAt(e, "messageId") == second; });
    QVERIFY(deleted);
    QCOMPARE(intAt(*deleted, "senderUserId"), m_bob);
    QCOMPARE(intAt(*deleted, "receiverUserId"), m_alice);
  }
  // Checked last, so that it covers both messages sent above: Carol takes part in neither.
  QVERIFY(carolSocket->staysWithout("message_created", 100));
}

void TestRealtime::deliveredAtOnceOrOnConnect() {
  auto alice = connectUser(m_alice);
  QVERIFY(alice);
  // Bob is away: the message stays "sent" until he connects.
  const qint64 early = m_server->sendText(m_alice, m_bob, "while away");
  const auto created = alice->waitFor("message_created");
  QVERIFY(created);
  QCOMPARE(jsonText(created->at("message").as_object().at("status")), QStringLiteral("sent"));

  auto bob = connectUser(m_bob);
  QVERIFY(bob);
  // Bob's connecting is the only trigger here: no request is made between opening his socket and
  // the status change.
  const auto delivered = alice->waitFor("message_status_changed");
  QVERIFY(delivered);
  QCOMPARE(intAt(*delivered, "messageId"), early);
  QCOMPARE(jsonText(delivered->at("status")), QStringLiteral("delivered"));
  QVERIFY(delivered->at("deliveredAt").is_string());
  QCOMPARE(intAt(*delivered, "senderUserId"), m_alice);
  QCOMPARE(intAt(*delivered, "receiverUserId"), m_bob);
  // The receiver hears the status change too. Reading it here also shows that Bob's socket is told
  // about a message that was sent before it existed.
  QVERIFY(bob->waitFor("message_status_changed"));

  // Bob is connected now: delivered at once.
  m_server->sendText(m_alice, m_bob, "now");
  const auto now = alice->waitFor("message_created");
  QVERIFY(now);
  QCOMPARE(jsonText(now->at("message").as_object().at("status")), QStringLiteral("delivered"));
}

void TestRealtime::readStatusReachesTheSender() {
  auto alice = connectUser(m_alice);
  auto bob = connectUser(m_bob);
  QVERIFY(alice && bob);
  const qint64 id = m_server->sendText(m_alice, m_bob, "read me");
  QVERIFY(alice->waitFor("message_created"));
  // Loading the dialog as Bob is what marks Alice's message as read, so this GET changes state.
  // "me" is the reader and "friend" the sender who gets told.
  QCOMPARE(m_server->get(QStringLiteral("/messages/dialog?me=%1&friend=%2&limit=50").arg(m_bob).arg(m_alice)).status,
           200);
  const auto read = alice->waitFor("message_status_changed");
  QVERIFY(read);
  QCOMPARE(intAt(*read, "messageId"), id);
  QCOMPARE(jsonText(read->at("status")), QStringLiteral("read"));
  QVERIFY(read->at("readAt").is_string());
  QVERIFY(bob->waitFor("message_status_changed"));
  // Loading again changes nothing and says nothing.
  m_server->get(QStringLiteral("/messages/dialog?me=%1&friend=%2&limit=50").arg(m_bob).arg(m_alice));
  // This holds only because the "read" event was already taken by the wait above.
  QVERIFY(alice->staysWithout("message_status_changed"));
}

void TestRealtime::typingIsRelayedFromTheSocketUserToTheReceiverOnly() {
  auto alice = connectUser(m_alice);
  auto bob = connectUser(m_bob);
  const qint64 carol = m_server->createUser("Carol");
  auto carolSocket = connectUser(carol);
  QVERIFY(alice && bob && carolSocket);

  // A frame claiming another sender still speaks for the socket's own user.
  alice->sendText(QStringLiteral("{\"type\":\"typing\",\"receiverUserId\":%1,\"isTyping\":true,\"senderUserId\":%2}")
                      .arg(m_bob)
                      .arg(carol));
  // The frame named Carol as sender, but the relayed event must carry Alice's id, which belongs to
  // the socket it came from.
  const auto typing = bob->waitFor("typing_updated");
  QVERIFY(typing);
  QCOMPARE(intAt(*typing, "senderUserId"), m_alice);
  QCOMPARE(intAt(*typing, "receiverUserId"), m_bob);
  QCOMPARE(typing->at("isTyping").as_bool(), true);
  alice->sendText(QStringLiteral("{\"type\":\"typing\",\"receiverUserId\":%1,\"isTyping\":false}").arg(m_bob));
  const auto stopped = bob->waitFor("typing_updated");
  QVERIFY(stopped);
  QCOMPARE(stopped->at("isTyping").as_bool(), false);
  // The sender gets no echo, and Carol hears nothing even though the first frame named her.
  QVERIFY(alice->staysWithout("typing_updated", 100));
  QVERIFY(carolSocket->staysWithout("typing_updated", 100));
}

void TestRealtime::unknownUserSocketIsClosed() {
  // Three ways to name nobody: a well-formed id without a user, a path part that is not a number,
  // and a negative number.
  for (const QString &path : {QStringLiteral("/ws/999"), QStringLiteral("/ws/abc"), QStringLiteral("/ws/-1")}) {
    QWebSocket socket;
    socket.open(QUrl(QStringLiteral("ws://127.0.0.1:%1%2").arg(m_server->port()).arg(path)));
    QTRY_COMPARE_WITH_TIMEOUT(socket.state(), QAbstractSocket::UnconnectedState, 5000);
  }
  // Refused sockets must not stay counted in the hub, and the server must go on answering HTTP
  // afterwards.
  QCOMPARE(m_server->app().hub().socketCount(), 0);
  QCOMPARE(m_server->get(QStringLiteral("/version")).status, 200);
}

void TestRealtime::pinAndDialogEventsReachWhomTheyApplyTo() {
  auto alice = connectUser(m_alice);
  auto bob = connectUser(m_bob);
  QVERIFY(alice && bob);
  const qint64 id = m_server->sendText(m_alice, m_bob, "pin");
  QVERIFY(bob->waitFor("message_created"));

  // A pin with forBoth false belongs to Bob alone. The event's sender and receiver are those of
  // the message, so Alice appears as sender although Bob did the pinning.
  m_server->postJson("/messages/pin", {{"messageId", id}, {"requesterUserId", m_bob}, {"forBoth", false}});
  const auto pinned = bob->waitFor("message_pinned");
  QVERIFY(pinned);
  QCOMPARE(intAt(*pinned, "messageId"), id);
  QCOMPARE(intAt(*pinned, "senderUserId"), m_alice);
  QCOMPARE(intAt(*pinned, "receiverUserId"), m_bob);
  QVERIFY(alice->staysWithout("message_pinned"));
  // Unpinning names the dialog by peer, not by message. With forBoth true Alice is told as well,
  // though the pin was set for Bob only.
  m_server->postJson("/messages/unpin", {{"requesterUserId", m_bob}, {"peerId", m_alice}, {"forBoth", true}});
  QVERIFY(alice->waitFor("message_unpinned"));
  QVERIFY(bob->waitFor("message_unpinned"));

  // Pinning a dialog orders one user's own list, so the other participant hears nothing.
  m_server->postJson("/dialogs/pin", {{"userId", m_alice}, {"dialogUserId", m_bob}});
  QVERIFY(alice->waitFor("dialogs_changed"));
  QVERIFY(bob->staysWithout("dialogs_changed", 100));

  // Clearing for one side comes before deleting for both, so the silence on Bob's socket is
  // checked while the dialog still exists for him.
  m_server->postJson("/dialogs/clear", {{"requesterUserId", m_alice}, {"dialogUserId", m_bob}, {"forBoth", false}});
  const auto cleared = alice->waitFor("dialog_cleared");
  QVERIFY(cleared);
  QCOMPARE(intAt(*cleared, "requesterUserId"), m_alice);
  QCOMPARE(intAt(*cleared, "dialogUserId"), m_bob);
  QCOMPARE(cleared->at("forBoth").as_bool(), false);
  QVERIFY(bob->staysWithout("dialog_cleared"));
  m_server->postJson("/dialogs/delete", {{"requesterUserId", m_alice}, {"dialogUserId", m_bob}, {"forBoth", true}});
  QVERIFY(alice->waitFor("dialog_deleted"));
  const auto deleted = bob->waitFor("dialog_deleted");
  QVERIFY(deleted);
  QCOMPARE(deleted->at("forBoth").as_bool(), true);
}

void TestRealtime::presenceFollowsSocketsAndPings() {
  // Presence goes to dialog partners, so this message must come first: without a shared dialog Bob
  // would have no reason to hear about Alice.
  m_server->sendText(m_alice, m_bob, "so they share a dialog");
  auto bob = connectUser(m_bob);
  QVERIFY(bob);
  // Users also get events about their own presence, so waits on Bob's socket need this filter to
  // skip his.
  auto isAlice = [this](const json::object &e) { return intAt(e.at("user").as_object(), "userId") == m_alice; };

  // Alice has no socket yet, so the ping alone brings her online.
  QCOMPARE(m_server->postJson("/presence/ping", {{"userId", m_alice}}).status, 200);
  auto online = bob->waitFor("presence_updated", isAlice);
  QVERIFY(online);
  QCOMPARE(online->at("user").as_object().at("isOnline").as_bool(), true);
  QCOMPARE(m_server->get(QStringLiteral("/users/by-id/%1").arg(m_alice)).object().at("isOnline").as_bool(), true);

  // 30 s after the last ping Alice is offline again.
  m_server->clock().advance(29'000);
  m_server->app().presence().sweep();
  QVERIFY(bob->staysWithout("presence_updated", 100, isAlice));
  m_server->clock().advance(2'000);
  m_server->app().presence().sweep();
  auto offline = bob->waitFor("presence_updated", isAlice);
  QVERIFY(offline);
  QCOMPARE(offline->at("user").as_object().at("isOnline").as_bool(), false);
  QVERIFY(offline->at("user").as_object().at("lastSeenAt").is_string());

  // An open socket keeps her online however long it stays quiet.
  auto alice = connectUser(m_alice);
  QVERIFY(alice);
  // Takes the event for her coming online, so that the wait after the close reads the offline one.
  QVERIFY(bob->waitFor("presence_updated", isAlice));
  m_server->clock().advance(120'000);
  m_server->app().presence().sweep();
  QVERIFY(m_server->app().presence().isOnline(m_alice));
  // Her last ping is 29 + 2 + 120 = 151 s old by now, so only the socket keeps her online. Closing
  // it must take her offline without another sweep.
  alice->socket().close();
  offline = bob->waitFor("presence_updated", isAlice);
  QVERIFY(offline);
  QCOMPARE(offline->at("user").as_object().at("isOnline").as_bool(), false);
}

void TestRealtime::hiddenOnlineStatusMasksPresence() {
  m_server->sendText(m_alice, m_bob, "hi");
  auto bob = connectUser(m_bob);
  QVERIFY(bob);
  // The setting is changed before Alice connects, so her arrival is already masked. Bob learns of
  // the change as a profile event.
  QCOMPARE(m_server->postJson("/users/privacy", {{"userId", m_alice}, {"showOnlineStatus", false}}).status, 200);
  const auto changed = bob->waitFor("profile_updated");
  QVERIFY(changed);
  QCOMPARE(changed->at("user").as_object().at("showOnlineStatus").as_bool(), false);

  auto alice = connectUser(m_alice);
  QVERIFY(alice);
  QVERIFY(alice->waitFor("presence_updated")); // she still sees her own presence
  QVERIFY(bob->staysWithout("presence_updated", 300, [this](const json::object &e) {
    return intAt(e.at("user").as_object(), "userId") == m_alice;
  }));
  // Alice is connected at this point, so the false and null below come from the mask and not from
  // her being away. The same mask must hold in the user summary and in Bob's dialog list.
  const auto summary = m_server->get(QStringLiteral("/users/by-id/%1").arg(m_alice)).object();
  QCOMPARE(summary.at("isOnline").as_bool(), false);
  QVERIFY(summary.at("lastSeenAt").is_null());
  const HttpAnswer list = m_server->get(QStringLiteral("/dialogs?me=%1").arg(m_bob));
  // Alice is Bob's only dialog partner, so row 0 is hers.
  const auto &row = list.object().at("dialogs").as_array().at(0).as_object();
  QCOMPARE(row.at("isOnline").as_bool(), false);
  QVERIFY(row.at("lastSeenAt").is_null());
}

void TestRealtime::profileChangesReachDialogPartners() {
  const qint64 carol = m_server->createUser("Carol");
  // The message makes Bob a dialog partner of Alice. Carol has no dialog with her and serves as
  // the counter-check.
  m_server->sendText(m_bob, m_alice, "hi");
  auto bob = connectUser(m_bob);
  auto carolSocket = connectUser(carol);
  QVERIFY(bob && carolSocket);
  QCOMPARE(m_server
               ->postJson("/users/update-profile",
                          {{"userId", m_alice}, {"firstName", "Alicia"}, {"lastName", "Lee"}, {"username", "alicia"}})
               .status,
           200);
  const auto updated = bob->waitFor("profile_updated");
  QVERIFY(updated);
  const auto &user = updated->at("user").as_object();
  QCOMPARE(intAt(user, "userId"), m_alice);
  QCOMPARE(jsonText(user.at("firstName")), QStringLiteral("Alicia"));
  QCOMPARE(jsonText(user.at("username")), QStringLiteral("alicia"));
  // The event goes to other users, so the account key must not be part of it.
  QVERIFY(!user.contains("accountKey"));
  QVERIFY(carolSocket->staysWithout("profile_updated", 100));
}

void TestRealtime::badFramesKeepTheSocketOpen() {
  auto alice = connectUser(m_alice);
  auto bob = connectUser(m_bob);
  QVERIFY(alice && bob);
  // The frames fail at different stages: not JSON, not an object, no type, missing fields, an id
  // given as a string, an unknown receiver, an unknown type and a bare word. Nothing is awaited
  // after them. The check is the valid frame sent at the end, which travels on the same socket and
  // so arrives after all of them.
  for (const char *frame :
       {"not json", "[1,2]", "{}", "{\"type\":\"typing\"}", "{\"type\":\"typing\",\"receiverUserId\":\"2\"}",
        "{\"type\":\"typing\",\"receiverUserId\":999,\"isTyping\":true}", "{\"type\":\"other\"}", "ping"})
    alice->sendText(QString::fromLatin1(frame));
  // An oversized frame ends only that socket.
  auto spare = connectUser(m_alice);
  QVERIFY(spare);
  // 100 * 1024 ASCII characters make 102,400 bytes of payload in UTF-8.
  spare->sendText(QString(100 * 1024, QLatin1Char('x')));
  QTRY_COMPARE_WITH_TIMEOUT(spare->socket().state(), QAbstractSocket::UnconnectedState, 5000);

  alice->sendText(QStringLiteral("{\"type\":\"typing\",\"receiverUserId\":%1,\"isTyping\":true}").arg(m_bob));
  QVERIFY(bob->waitFor("typing_updated"));
  QCOMPARE(alice->socket().state(), QAbstractSocket::ConnectedState);
}

// Supplies main() with a QCoreApplication: the sockets need an event loop but no display. The moc
// file is included below because the Q_OBJECT class lives in this source file.
QTEST_GUILESS_MAIN(TestRealtime)
#include "tst_realtime.moc"
