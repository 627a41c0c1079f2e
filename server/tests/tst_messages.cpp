// Dialogs and messages: paging, unread and read, edits, deletion, pins, dialog actions, limits.

#include "server_fixture.h"

#include <QTest>

namespace json = boost::json;

// Drives the dialog and message endpoints over HTTP and checks status codes and JSON fields. Each
// test starts from a new ServerFixture with two registered users, built in init() and destroyed in
// cleanup(). State is mostly read back through pageIds() and dialogOf(), and the first of these is
// not passive: loading the newest page also marks that reader's incoming messages as read. The
// order of calls inside a test therefore matters, above all around unread counts.
class TestMessages : public QObject {
  Q_OBJECT

private slots:
  void init();
  // Qt Test calls this after each test function, also after a failed check, so the old server is
  // gone before init() builds the next.
  void cleanup() { m_server.reset(); }

  void pagesOldestFirstByBeforeId();
  void loadingTheNewestPageMarksIncomingAsRead();
  void dialogListCarriesLastMessageUnreadAndPins();
  void editsOnlyBySender();
  void deleteForMeHidesAndForEveryoneRemoves();
  void pinnedMessageIsPerRequesterOrForBoth();
  void dialogPinsAreLimitedAndReorderedExactly();
  void deletedDialogComesBackWithANewMessage();
  void clearedDialogStaysWithoutMessages();
  void acceptsLimitsAndMarkersUnchanged();
  void notesToOneselfAreNeverUnread();

private:
  QList<qint64> pageIds(qint64 me, qint64 peer, const QString &extra = {}, bool *hasMore = nullptr);
  json::object dialogOf(qint64 me, qint64 peer);

  std::unique_ptr<ServerFixture> m_server;
  qint64 m_alice = 0;
  qint64 m_bob = 0;
};

// The order of creation matters: acceptsLimitsAndMarkersUnchanged() posts a raw body with user ids
// 1 and 2 and expects them to be Alice and Bob.
void TestMessages::init() {
  m_server = std::make_unique<ServerFixture>();
  m_alice = m_server->createUser("Alice");
  m_bob = m_server->createUser("Bob");
}

// Returns ids in the order the server sent them. An empty list stands for an empty page as well as
// for a status other than 200; in the second case hasMore keeps its old value.
QList<qint64> TestMessages::pageIds(qint64 me, qint64 peer, const QString &extra, bool *hasMore) {
  // The extra text lands directly behind the number 50, so it has to begin with "&", as in
  // "&before_id=71".
  const HttpAnswer page =
      m_server->get(QStringLiteral("/messages/dialog?me=%1&friend=%2&limit=50%3").arg(me).arg(peer).arg(extra));
  QList<qint64> ids;
  if (page.status != 200)
    return ids;
  for (const auto &m : page.object().at("messages").as_array())
    ids.append(m.as_object().at("id").as_int64());
  if (hasMore)
    *hasMore = page.object().at("hasMore").as_bool();
  return ids;
}

// Finds the row for one peer in the dialog list of "me". An empty object means there is no such
// row; at() throws on it, so tests that expect absence ask empty() instead. Reading the list does
// not mark anything as read.
json::object TestMessages::dialogOf(qint64 me, qint64 peer) {
  const HttpAnswer list = m_server->get(QStringLiteral("/dialogs?me=%1").arg(me));
  for (const auto &d : list.object().at("dialogs").as_array()) {
    if (d.as_object().at("userId").as_int64() == peer)
      return d.as_object();
  }
  return {};
}

void TestMessages::pagesOldestFirstByBeforeId() {
  QList<qint64> sent;
  // Even numbers go from Bob to Alice and odd ones back, so a page must merge both directions.
  // With 50 per page, 120 messages split into 50, 50 and 20.
  for (int i = 0; i < 120; ++i)
    sent.append(m_server->sendText(i % 2 ? m_alice : m_bob, i % 2 ? m_bob : m_alice, QStringLiteral("m%1").arg(i)));
  bool hasMore = false;
  const QList<qint64> newest = pageIds(m_alice, m_bob, {}, &hasMore);
  // The first page holds the newest 50, indexes 70 to 119, with the oldest of them in front.
  QCOMPARE(newest, sent.mid(70));
  QVERIFY(hasMore);
  // before_id is exclusive: given the id at index 70, the next page ends at index 69 and starts at
  // index 20.
  const QList<qint64> older = pageIds(m_alice, m_bob, QStringLiteral("&before_id=%1").arg(newest.first()), &hasMore);
  QCOMPARE(older, sent.mid(20, 50));
  QVERIFY(hasMore);
  const QList<qint64> oldest = pageIds(m_alice, m_bob, QStringLiteral("&before_id=%1").arg(older.first()), &hasMore);
  QCOMPARE(oldest, sent.mid(0, 20));
  // The last page has only indexes 0 to 19, and nothing older remains.
  QVERIFY(!hasMore);

  // Asked for directly because pageIds() drops everything but the ids, while here the types of the
  // fields are checked.
  const HttpAnswer page =
      m_server->get(QStringLiteral("/messages/dialog?me=%1&friend=%2&limit=50").arg(m_bob).arg(m_alice));
  const auto &m = page.object().at("messages").as_array().back().as_object();
  for (const char *k : {"id", "senderUserId", "receiverUserId"})
    QVERIFY2(m.at(k).is_int64(), k);
  for (const char *k : {"text", "createdAt", "messageType", "status"})
    QVERIFY2(m.at(k).is_string(), k);
  // The key must be present with a null value; at() would throw if a text message simply left it
  // out.
  QVERIFY(m.at("voiceBase64").is_null());
}

void TestMessages::loadingTheNewestPageMarksIncomingAsRead() {
  const qint64 first = m_server->sendText(m_alice, m_bob, "one");
  m_server->sendText(m_alice, m_bob, "two");
  // Nobody has loaded a page yet, so both messages count for Bob and Alice still sees her last one
  // as "sent".
  QCOMPARE(dialogOf(m_bob, m_alice).at("unreadCount").as_int64(), 2);
  QCOMPARE(jsonText(dialogOf(m_alice, m_bob).at("lastMessageStatus")), QStringLiteral("sent"));

  // Paging older history or the sender's own look reads nothing.
  pageIds(m_bob, m_alice, QStringLiteral("&before_id=%1").arg(first + 1));
  // Alice is the sender of both messages, so even her newest page leaves Bob's count at 2.
  pageIds(m_alice, m_bob);
  QCOMPARE(dialogOf(m_bob, m_alice).at("unreadCount").as_int64(), 2);

  // The same reader as before, but now without before_id: this is the request that marks both
  // messages as read.
  pageIds(m_bob, m_alice);
  QCOMPARE(dialogOf(m_bob, m_alice).at("unreadCount").as_int64(), 0);
  const json::object aliceView = dialogOf(m_alice, m_bob);
  QCOMPARE(jsonText(aliceView.at("lastMessageStatus")), QStringLiteral("read"));
  const HttpAnswer page =
      m_server->get(QStringLiteral("/messages/dialog?me=%1&friend=%2&limit=50").arg(m_alice).arg(m_bob));
  for (const auto &m : page.object().at("messages").as_array()) {
    // No separate delivery call was made, so reading must fill in deliveredAt along with readAt.
    QVERIFY(m.as_object().at("readAt").is_string());
    QVERIFY(m.as_object().at("deliveredAt").is_string());
  }
}

void TestMessages::dialogListCarriesLastMessageUnreadAndPins() {
  const qint64 carol = m_server->createUser("Carol");
  m_server->sendText(m_bob, m_alice, "from bob");
  m_server->sendText(carol, m_alice, "from carol 1");
  m_server->sendText(carol, m_alice, "from carol 2");
  // Bob's message is the oldest of the three, so only the pin can put his dialog ahead of Carol's.
  QCOMPARE(m_server->postJson("/dialogs/pin", {{"userId", m_alice}, {"dialogUserId", m_bob}}).status, 200);

  const HttpAnswer list = m_server->get(QStringLiteral("/dialogs?me=%1").arg(m_alice));
  const auto &dialogs = list.object().at("dialogs").as_array();
  QCOMPARE(dialogs.size(), size_t(2));
  const auto &pinned = dialogs[0].as_object();
  QCOMPARE(pinned.at("userId").as_int64(), m_bob);
  QCOMPARE(pinned.at("isPinned").as_bool(), true);
  QCOMPARE(pinned.at("pinOrder").as_int64(), 0);
  const auto &row = dialogs[1].as_object();
  QCOMPARE(row.at("userId").as_int64(), carol);
  QCOMPARE(jsonText(row.at("lastMessageText")), QStringLiteral("from carol 2"));
  QCOMPARE(jsonText(row.at("lastMessageType")), QStringLiteral("text"));
  QCOMPARE(row.at("lastMessageSenderId").as_int64(), carol);
  // Counted per dialog: Carol's two messages, without the one from Bob.
  QCOMPARE(row.at("unreadCount").as_int64(), 2);
  QCOMPARE(row.at("isPinned").as_bool(), false);
  // Null and not 0, because 0 is the first place among the pinned dialogs.
  QVERIFY(row.at("pinOrder").is_null());
  QVERIFY(row.at("lastMessageAt").is_string());
  QVERIFY(!row.contains("accountKey"));
  QCOMPARE(jsonText(row.at("firstName")), QStringLiteral("Carol"));
}

void TestMessages::editsOnlyBySender() {
  const qint64 id = m_server->sendText(m_alice, m_bob, "helo");
  // Bob takes part in the dialog and can see the message, so the answer is 403 and not the 404
  // used for messages hidden from the requester.
  QCOMPARE(
      m_server->postJson("/messages/edit", {{"messageId", id}, {"senderUserId", m_bob}, {"text", "hacked"}}).status,
      403);
  const HttpAnswer edited =
      m_server->postJson("/messages/edit", {{"messageId", id}, {"senderUserId", m_alice}, {"text", "hello"}});
  QCOMPARE(edited.status, 200);
  const auto &m = edited.object().at("message").as_object();
  QCOMPARE(jsonText(m.at("text")), QStringLiteral("hello"));
  QVERIFY(m.at("editedAt").is_string());
}

void TestMessages::deleteForMeHidesAndForEveryoneRemoves() {
  const qint64 a = m_server->sendText(m_alice, m_bob, "a");
  const qint64 b = m_server->sendText(m_alice, m_bob, "b");
  const qint64 c = m_server->sendText(m_bob, m_alice, "c");
  QCOMPARE(
      m_server->postJson("/messages/delete", {{"messageId", a}, {"requesterUserId", m_bob}, {"mode", "me"}}).status,
      200);
  // The extra parentheses keep the commas inside the braces from splitting the macro's arguments.
  QCOMPARE(pageIds(m_bob, m_alice), (QList<qint64>{b, c}));
  QCOMPARE(pageIds(m_alice, m_bob), (QList<qint64>{a, b, c}));
  // Hidden for Bob, so Bob cannot act on it any more; Alice still can.
  QCOMPARE(
      m_server->postJson("/messages/pin", {{"messageId", a}, {"requesterUserId", m_bob}, {"forBoth", false}}).status,
      404);

  // Either participant may delete for both.
  QCOMPARE(m_server
               ->postJson("/messages/delete-bulk",
                          {{"messageIds", {b, c, b}}, {"requesterUserId", m_bob}, {"mode", "everyone"}})
               .status,
           200);
  // The list named b twice and was still accepted. It also mixed senders: b is Alice's and c is
  // Bob's. Only a is left, and Bob had already hidden that one for himself.
  QCOMPARE(pageIds(m_alice, m_bob), (QList<qint64>{a}));
  QCOMPARE(pageIds(m_bob, m_alice), QList<qint64>{});
  // A stranger sees nothing to delete.
  const qint64 eve = m_server->createUser("Eve");
  QCOMPARE(
      m_server->postJson("/messages/delete", {{"messageId", a}, {"requesterUserId", eve}, {"mode", "everyone"}}).status,
      404);
  // Deleting a list with one unknown id changes nothing.
  QCOMPARE(m_server
               ->postJson("/messages/delete-bulk",
                          {{"messageIds", {a, 9999}}, {"requesterUserId", m_alice}, {"mode", "everyone"}})
               .status,
           404);
  // The list held the valid id a next to 9999; a is still there, so the ids are checked before
  // anything is deleted.
  QCOMPARE(pageIds(m_alice, m_bob), (QList<qint64>{a}));
}

void TestMessages::pinnedMessageIsPerRequesterOrForBoth() {
  const qint64 id = m_server->sendText(m_alice, m_bob, "pin me");
  // The deduced return type is a plain value, so the result is a copy that stays valid after the
  // response is destroyed.
  auto pinnedFor = [&](qint64 me, qint64 peer) {
    return m_server->get(QStringLiteral("/messages/pinned?me=%1&friend=%2").arg(me).arg(peer)).object().at("messageId");
  };
  // Without a pin the request still answers with a messageId key, set to null.
  QVERIFY(pinnedFor(m_alice, m_bob).is_null());
  QCOMPARE(
      m_server->postJson("/messages/pin", {{"messageId", id}, {"requesterUserId", m_alice}, {"forBoth", false}}).status,
      200);
  QCOMPARE(pinnedFor(m_alice, m_bob).as_int64(), id);
  QVERIFY(pinnedFor(m_bob, m_alice).is_null());
  // Alice has already pinned this message for herself; Bob's pin for both must succeed on top of
  // that.
  QCOMPARE(
      m_server->postJson("/messages/pin", {{"messageId", id}, {"requesterUserId", m_bob}, {"forBoth", true}}).status,
      200);
  QCOMPARE(pinnedFor(m_alice, m_bob).as_int64(), id);
  QCOMPARE(pinnedFor(m_bob, m_alice).as_int64(), id);
  // Unpinning names the peer, not the message, and Alice can remove for both a pin that Bob set.
  QCOMPARE(m_server->postJson("/messages/unpin", {{"requesterUserId", m_alice}, {"peerId", m_bob}, {"forBoth", true}})
               .status,
           200);
  QVERIFY(pinnedFor(m_alice, m_bob).is_null());
  QVERIFY(pinnedFor(m_bob, m_alice).is_null());
  // A pin of a message deleted for everyone goes with it.
  QCOMPARE(
      m_server->postJson("/messages/pin", {{"messageId", id}, {"requesterUserId", m_bob}, {"forBoth", true}}).status,
      200);
  QCOMPARE(
      m_server->postJson("/messages/delete", {{"messageId", id}, {"requesterUserId", m_alice}, {"mode", "everyone"}})
          .status,
      200);
  QVERIFY(pinnedFor(m_bob, m_alice).is_null());
}

void TestMessages::dialogPinsAreLimitedAndReorderedExactly() {
  QList<qint64> peers;
  // One peer more than the limit of ten. The message gives each of them a dialog with Alice;
  // peers[10] is kept as the extra one.
  for (int i = 0; i < 11; ++i) {
    peers.append(m_server->createUser(QStringLiteral("Peer%1").arg(i)));
    m_server->sendText(peers.last(), m_alice, "hi");
  }
  for (int i = 0; i < 10; ++i)
    QCOMPARE(m_server->postJson("/dialogs/pin", {{"userId", m_alice}, {"dialogUserId", peers[i]}}).status, 200);
  const HttpAnswer eleventh = m_server->postJson("/dialogs/pin", {{"userId", m_alice}, {"dialogUserId", peers[10]}});
  QCOMPARE(eleventh.status, 409);
  QVERIFY(!eleventh.detail().isEmpty());
  // Pinning an already pinned dialog is not an eleventh pin.
  QCOMPARE(m_server->postJson("/dialogs/pin", {{"userId", m_alice}, {"dialogUserId", peers[0]}}).status, 200);

  json::array reversed;
  for (int i = 9; i >= 0; --i)
    reversed.push_back(peers[i]);
  // Reversed order is peers[9] down to peers[0], so dropping the last leaves nine ids without
  // peers[0].
  json::array missingOne = reversed;
  missingOne.pop_back();
  // Ten ids again, but peers[10] is not pinned, so a matching count is not enough.
  json::array withStranger = missingOne;
  withStranger.push_back(peers[10]);
  // Also ten ids, all of them pinned, but peers[9] appears twice and peers[0] is missing. The list
  // must name each pinned dialog exactly once.
  json::array duplicated = missingOne;
  duplicated.push_back(peers[9]);
  for (const json::array &bad : {missingOne, withStranger, duplicated})
    QCOMPARE(m_server->postJson("/dialogs/reorder-pins", {{"userId", m_alice}, {"orderedDialogUserIds", bad}}).status,
             422);
  QCOMPARE(
      m_server->postJson("/dialogs/reorder-pins", {{"userId", m_alice}, {"orderedDialogUserIds", reversed}}).status,
      200);
  const HttpAnswer list = m_server->get(QStringLiteral("/dialogs?me=%1").arg(m_alice));
  const auto &dialogs = list.object().at("dialogs").as_array();
  QCOMPARE(dialogs[0].as_object().at("userId").as_int64(), peers[9]);
  QCOMPARE(dialogs[9].as_object().at("userId").as_int64(), peers[0]);
  // pinOrder follows the position in the submitted list, counted from 0, so the tenth entry has 9.
  QCOMPARE(dialogs[9].as_object().at("pinOrder").as_int64(), 9);

  // Unpinning frees a place: ten pins become nine, and peers[10], refused before with 409, now
  // fits.
  QCOMPARE(m_server->postJson("/dialogs/unpin", {{"userId", m_alice}, {"dialogUserId", peers[3]}}).status, 200);
  QCOMPARE(m_server->postJson("/dialogs/pin", {{"userId", m_alice}, {"dialogUserId", peers[10]}}).status, 200);
}

void TestMessages::deletedDialogComesBackWithANewMessage() {
  m_server->sendText(m_alice, m_bob, "one");
  QCOMPARE(
      m_server->postJson("/dialogs/delete", {{"requesterUserId", m_bob}, {"dialogUserId", m_alice}, {"forBoth", false}})
          .status,
      200);
  // Deleting for one side removes the row and the messages from Bob's view only.
  QVERIFY(dialogOf(m_bob, m_alice).empty());
  QVERIFY(!dialogOf(m_alice, m_bob).empty());
  QCOMPARE(pageIds(m_alice, m_bob).size(), 1);
  QCOMPARE(pageIds(m_bob, m_alice).size(), 0);

  const qint64 two = m_server->sendText(m_alice, m_bob, "two");
  // The dialog returns with the new message alone; "one" stays hidden from Bob.
  QCOMPARE(pageIds(m_bob, m_alice), QList<qint64>{two});
  QCOMPARE(dialogOf(m_bob, m_alice).at("unreadCount").as_int64(), 0); // read by loading the page above

  QCOMPARE(
      m_server->postJson("/dialogs/delete", {{"requesterUserId", m_bob}, {"dialogUserId", m_alice}, {"forBoth", true}})
          .status,
      200);
  QVERIFY(dialogOf(m_bob, m_alice).empty());
  QVERIFY(dialogOf(m_alice, m_bob).empty());
  QCOMPARE(pageIds(m_alice, m_bob).size(), 0);
}

void TestMessages::clearedDialogStaysWithoutMessages() {
  m_server->sendText(m_alice, m_bob, "one");
  const qint64 pinned = m_server->sendText(m_bob, m_alice, "two");
  // Pinned for both, so that the clear below can show whose pin it removes.
  QCOMPARE(m_server->postJson("/messages/pin", {{"messageId", pinned}, {"requesterUserId", m_alice}, {"forBoth", true}})
               .status,
           200);
  QCOMPARE(
      m_server->postJson("/dialogs/clear", {{"requesterUserId", m_alice}, {"dialogUserId", m_bob}, {"forBoth", false}})
          .status,
      200);
  // Unlike a deleted dialog, a cleared one keeps its row, with a null last message and nothing
  // unread.
  const json::object cleared = dialogOf(m_alice, m_bob);
  QVERIFY(!cleared.empty());
  QVERIFY(cleared.at("lastMessageText").is_null());
  QCOMPARE(cleared.at("unreadCount").as_int64(), 0);
  QCOMPARE(pageIds(m_bob, m_alice).size(), 2);
  // Alice's pin goes together with her messages, while Bob keeps both his messages and the pin.
  QVERIFY(m_server->get(QStringLiteral("/messages/pinned?me=%1&friend=%2").arg(m_alice).arg(m_bob))
              .object()
              .at("messageId")
              .is_null());
  QCOMPARE(m_server->get(QStringLiteral("/messages/pinned?me=%1&friend=%2").arg(m_bob).arg(m_alice))
               .object()
               .at("messageId")
               .as_int64(),
           pinned);

  QCOMPARE(
      m_server->postJson("/dialogs/clear", {{"requesterUserId", m_bob}, {"dialogUserId", m_alice}, {"forBoth", true}})
          .status,
      200);
  QCOMPARE(pageIds(m_bob, m_alice).size(), 0);
  // Even a clear for both leaves the row in each user's list.
  QVERIFY(!dialogOf(m_bob, m_alice).empty());
  QVERIFY(!dialogOf(m_alice, m_bob).empty());
}

void TestMessages::acceptsLimitsAndMarkersUnchanged() {
  // Reply and forward markers are part of the text and come back byte for byte.
  // JSON escapes in the body: a line feed after each marker, an accented letter, an emoji.
  const QByteArray body = "{\"senderUserId\":1,\"receiverUserId\":2,\"text\":\"[[zentrel_forward:eyJzZW5kZXJMYWJlbCI6"
                          "IllvdSJ9]]\\n[[zentrel_reply:e30=]]\\nbody \\u00e9\\ud83d\\ude00\",\"messageType\":\"text\","
                          "\"voiceBase64\":null,\"voiceDurationMs\":null}";
  // Sent as raw bytes so that the escapes reach the server's JSON parser exactly as written.
  const HttpAnswer sent = m_server->post("/messages/send", body);
  QCOMPARE(sent.status, 200);
  const QString stored = jsonText(sent.object().at("message").as_object().at("text"));
  // The emoji is one character outside the 16-bit range, so it takes a surrogate pair of two
  // QChars here.
  const QString expected =
      QStringLiteral("[[zentrel_forward:eyJzZW5kZXJMYWJlbCI6IllvdSJ9]]\n[[zentrel_reply:e30=]]\nbody ") + QChar(0xE9) +
      QChar(0xD83D) + QChar(0xDE00);
  QCOMPARE(stored, expected);
  QCOMPARE(pageIds(m_bob, m_alice).size(), 1);

  const QString longest(20000, QChar(0x4F60)); // 20,000 UTF-16 units, 60,000 UTF-8 bytes
  // Exactly at the limit. The text has 60,000 bytes in UTF-8 and is accepted, so the limit of
  // 20,000 does not count bytes.
  QCOMPARE(m_server
               ->postJson("/messages/send", {{"senderUserId", m_alice},
                                             {"receiverUserId", m_bob},
                                             {"text", longest.toStdString()},
                                             {"messageType", "text"}})
               .status,
           200);
  // One character more, 20,001, is refused.
  QCOMPARE(m_server
               ->postJson("/messages/send", {{"senderUserId", m_alice},
                                             {"receiverUserId", m_bob},
                                             {"text", (longest + QLatin1Char('x')).toStdString()}})
               .status,
           422);

  // Voice: up to 16 MB of Base64; a forwarded voice keeps its marker as text.
  const std::string voice(16 * 1024 * 1024, 'A');
  // Exactly 16,777,216 characters. The length is a multiple of four, so it is valid Base64 without
  // padding.
  const HttpAnswer voiceSent = m_server->postJson("/messages/send", {{"senderUserId", m_alice},
                                                                     {"receiverUserId", m_bob},
                                                                     {"text", nullptr},
                                                                     {"messageType", "voice"},
                                                                     {"voiceBase64", voice},
                                                                     {"voiceDurationMs", 1500}});
  QCOMPARE(voiceSent.status, 200);
  const auto &v = voiceSent.object().at("message").as_object();
  QCOMPARE(jsonText(v.at("messageType")), QStringLiteral("voice"));
  QCOMPARE(v.at("voiceDurationMs").as_int64(), 1500);
  QCOMPARE(jsonText(v.at("text")), QString());
  // Four more characters keep the Base64 well formed, so size is the only reason to refuse it.
  // Oversized voice gives 413, while overlong text gives 422.
  QCOMPARE(m_server
               ->postJson("/messages/send", {{"senderUserId", m_alice},
                                             {"receiverUserId", m_bob},
                                             {"messageType", "voice"},
                                             {"voiceBase64", voice + "AAAA"}})
               .status,
           413);
  // The refused voice carried no duration, so 1500 shows that the accepted one is still the last
  // message.
  const json::object row = dialogOf(m_bob, m_alice);
  QCOMPARE(jsonText(row.at("lastMessageType")), QStringLiteral("voice"));
  QCOMPARE(row.at("lastMessageVoiceDurationMs").as_int64(), 1500);
}

void TestMessages::notesToOneselfAreNeverUnread() {
  m_server->sendText(m_alice, m_alice, "note");
  const json::object self = dialogOf(m_alice, m_alice);
  // No page has been loaded before this, so a note to oneself must count as read from the moment
  // it is sent.
  QCOMPARE(self.at("unreadCount").as_int64(), 0);
  QCOMPARE(jsonText(self.at("lastMessageStatus")), QStringLiteral("read"));
  // Id 1 is the note, the first message on this test's new server. Sender and receiver are the
  // same user, so mode "me" empties the whole dialog.
  QCOMPARE(
      m_server->postJson("/messages/delete", {{"messageId", 1}, {"requesterUserId", m_alice}, {"mode", "me"}}).status,
      200);
  QCOMPARE(pageIds(m_alice, m_alice).size(), 0);
}

// Runs the tests on a QCoreApplication, without the GUI module. The moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestMessages)
#include "tst_messages.moc"
