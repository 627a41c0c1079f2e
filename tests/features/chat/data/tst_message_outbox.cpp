/*
 * Runs a message outbox against a scripted HTTP server and checks what it sends, what it keeps on
 * disk and how each waiting entry is marked. Each test scripts replies, queues drafts with `add`,
 * which starts sending by itself, waits for the flush to end, then compares requests, entries and
 * the file. Replies must be scripted before the call that triggers the request, and the tests
 * count on sends beyond the script being accepted. A second `flush` stands for the moment the
 * connection is back.
 */
#include "message_outbox.h"
#include "outbox_file.h"
#include "scripted_http_server.h"
#include "test_context.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;

namespace {

constexpr qint64 kOwn = 17;
constexpr qint64 kPeer = 42;

// `second` is padded to two digits, so 1 gives "12:00:01.000000Z"; values over 59 would not be a
// valid time.
MessageOutbox::Draft textDraft(const QString &text, int second = 0) {
  MessageOutbox::Draft draft;
  draft.text = text;
  draft.createdAt = QStringLiteral("2026-03-14T12:00:%1.000000Z").arg(second, 2, 10, QLatin1Char('0'));
  return draft;
}

// The receiver is whichever side did not send. The minute comes from the id, so id 8 is stamped
// 12:08 and higher ids look later, but only below 60, where the minute wraps.
QJsonObject serverMessage(qint64 id, qint64 sender, const QString &text) {
  return {{"id", id},
          {"senderUserId", sender},
          {"receiverUserId", sender == kOwn ? kPeer : kOwn},
          {"text", text},
          {"createdAt", QStringLiteral("2026-03-14T12:%1:00.000Z").arg(id % 60, 2, 10, QLatin1Char('0'))}};
}

// `hasMore` is false, so the page given is the whole dialog and no older page is announced.
ScriptedReply page(const QJsonArray &messages) {
  return ScriptedReply::json(
      QJsonDocument(QJsonObject{{"messages", messages}, {"hasMore", false}}).toJson(QJsonDocument::Compact));
}

// The echoed text is "x" whatever was sent, so a delivery must be recognised from the answer to
// its own request, not by comparing words.
ScriptedReply sent(qint64 id) {
  return ScriptedReply::json(QJsonDocument(QJsonObject{{"message", serverMessage(id, kOwn, "x")}}).toJson());
}

// An account's outbox against a scripted server, in the test's own data folder.
struct OutboxFixture {
  // Declaration order matters: the context needs the server's base URL, and the reference needs
  // the context. Destruction runs the other way, so the server outlives the outbox that talks to
  // it.
  ScriptedHttpServer http;
  TestContext t{http.baseUrl()};
  MessageOutbox &outbox = t.outbox;

  QString filePath() const { return t.dataDir.path() + QLatin1Char('/') + OutboxFile::fileName(kOwn); }
  // Counts requests, not deliveries: refused, failed and held tries are listed too, and a retry
  // shows up a second time.
  QStringList sentTexts() const {
    QStringList texts;
    for (const RecordedRequest &r : http.requests())
      if (r.path == QLatin1String("/messages/send"))
        texts << QJsonDocument::fromJson(r.body).object().value("text").toString();
    return texts;
  }
  // Keeps the event loop running while it waits, up to 10 s of real time. It returns false on
  // timeout, so callers wrap it in `QVERIFY`.
  bool idle() {
    return QTest::qWaitFor([&] { return !outbox.isFlushing(kOwn); }, 10000);
  }
  QList<OutboxEntry::State> states() {
    QList<OutboxEntry::State> out;
    for (const OutboxEntry &e : outbox.entries(kOwn, kPeer))
      out << e.state;
    return out;
  }
};

} // namespace

class TestMessageOutbox : public QObject {
  Q_OBJECT

private slots:
  void writtenDownFirstAndTakenOutWhenTheServerHasIt() {
    OutboxFixture f;
    // The held reply keeps the send open, which gives the test time to read the file before any
    // answer exists.
    f.http.script("/messages/send", ScriptedReply::hold());
    QSignalSpy delivered(&f.outbox, &MessageOutbox::delivered);
    const QList<OutboxEntry> added = f.outbox.add(kOwn, kPeer, {textDraft("hello")}, 7);
    QCOMPARE(added.size(), 1);
    // Local ids are negative and count down from -1, so they can't be mistaken for the positive
    // server ids used here.
    QCOMPARE(added[0].localId, -1);
    // On disk, private, before the server has seen it; the try is marked as under way.
    QTRY_COMPARE(f.http.heldCount(), 1);
    QFile file(f.filePath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The mask 0x0077 covers the group and other bits of Qt's permission flags; all must be clear.
    QCOMPARE(file.permissions() & 0x0077, QFileDevice::Permissions());
    const std::optional<QList<OutboxEntry>> stored = OutboxFile::decode(kOwn, file.readAll());
    QVERIFY(stored && stored->size() == 1);
    QCOMPARE(stored->at(0).text, std::optional<QString>(QStringLiteral("hello")));
    QVERIFY(stored->at(0).unanswered);
    QCOMPARE(QJsonDocument::fromJson(f.http.last().body).object().value("text").toString(), QStringLiteral("hello"));

    f.http.answerHeld(sent(8));
    QTRY_COMPARE(delivered.size(), 1);
    QVERIFY(f.outbox.entries(kOwn, kPeer).isEmpty());
    QVERIFY(!QFile::exists(f.filePath())); // nothing waits: no file
  }

  void aFailureMarksWhatIsLeftAndTheNextFlushSendsItInOrder() {
    OutboxFixture f;
    f.http.script("/messages/send", sent(8));
    f.http.script("/messages/send", ScriptedReply::json("{\"detail\":\"down\"}", 503));
    f.outbox.add(kOwn, kPeer, {textDraft("one"), textDraft("two"), textDraft("three")}, 7);
    f.outbox.add(kOwn, kPeer + 1, {textDraft("elsewhere")}, 0);
    QVERIFY(f.idle());
    QCOMPARE(f.sentTexts(), (QStringList{"one", "two"}));
    QCOMPARE(f.states(), (QList<OutboxEntry::State>{OutboxEntry::State::Failed, OutboxEntry::State::Failed}));
    // "elsewhere" was never tried, yet it is marked too: one 503 stops the flush for every dialog
    // of the account.
    QVERIFY(f.outbox.hasFailed(kOwn, kPeer) && f.outbox.hasFailed(kOwn, kPeer + 1));

    // Back: "two" got no answer it could trust, so its dialog is read first; it is not there.
    f.http.script("/messages/dialog", page({serverMessage(8, kOwn, "one")}));
    f.outbox.flush(kOwn);
    QVERIFY(f.idle());
    QCOMPARE(f.sentTexts(), (QStringList{"one", "two", "two", "three", "elsewhere"}));
    QVERIFY(f.outbox.entries(kOwn, kPeer).isEmpty() && f.outbox.entries(kOwn, kPeer + 1).isEmpty());
  }

  // The entry is queued with 7 as its `afterId`. A message counts as its copy only if its id is
  // above 7, its sender is the account and its text is equal: own id 9 matches, own id 5 is too
  // old, and id 9 from the peer has the wrong sender.
  void aLostAnswerIsNeverSentTwice_data() {
    QTest::addColumn<QJsonArray>("newestPage"); // the dialog as the server holds it afterwards
    QTest::addColumn<int>("sends");
    QTest::newRow("the server has it") << QJsonArray{serverMessage(7, kPeer, "ok"), serverMessage(9, kOwn, "ok")} << 1;
    QTest::newRow("the server does not") << QJsonArray{serverMessage(7, kPeer, "ok")} << 2;
    // The same words sent before it was queued are an older message, not its copy.
    QTest::newRow("only an older copy") << QJsonArray{serverMessage(5, kOwn, "ok"), serverMessage(7, kPeer, "hm")} << 2;
    QTest::newRow("same words from the peer") << QJsonArray{serverMessage(9, kPeer, "ok")} << 2;
  }
  void aLostAnswerIsNeverSentTwice() {
    QFETCH(QJsonArray, newestPage);
    QFETCH(int, sends);
    OutboxFixture f;
    f.http.script("/messages/send", ScriptedReply::hold());
    f.outbox.add(kOwn, kPeer, {textDraft("ok")}, 7);
    // The request must have arrived before the clock moves, or the 15 s would pass before there is
    // a try to time out.
    QTRY_COMPARE(f.http.heldCount(), 1);
    // The server takes the request and never answers: after 15 s the try counts as failed.
    f.t.clock.advance(15s);
    QVERIFY(f.idle());
    QCOMPARE(f.states(), QList<OutboxEntry::State>{OutboxEntry::State::Failed});

    f.http.script("/messages/dialog", page(newestPage));
    f.outbox.flush(kOwn);
    QVERIFY(f.idle());
    // The total includes the first, unanswered try, so 1 means nothing was resent and 2 means one
    // resend.
    QCOMPARE(f.sentTexts().size(), sends);
    QVERIFY(f.outbox.entries(kOwn, kPeer).isEmpty());
  }

  void twoEqualTextsWithLostAnswersEachFindTheirOwnCopy() {
    OutboxFixture f;
    f.http.script("/messages/send", ScriptedReply::json("{}", 502));
    f.outbox.add(kOwn, kPeer, {textDraft("ok")}, 7);
    f.outbox.add(kOwn, kPeer, {textDraft("ok", 1)}, 7);
    QVERIFY(f.idle());
    // Only the first reached the server; the one copy stands for it alone.
    f.http.script("/messages/dialog", page({serverMessage(8, kOwn, "ok")}));
    f.outbox.flush(kOwn);
    QVERIFY(f.idle());
    // One send fewer would mean message 8 stood for both entries; one more, that it was not
    // recognised for the first.
    QCOMPARE(f.sentTexts(), (QStringList{"ok", "ok"}));
    QVERIFY(f.outbox.entries(kOwn, kPeer).isEmpty());
  }

  void equalTextsFromALastSessionMatchTheirCopiesInOrder() {
    // Two tries of the same words went out last time and neither answer came; the server holds
    // both, and lists its newest first.
    OutboxFixture f;
    OutboxEntry first;
    first.localId = -1;
    first.group = 1;
    first.receiverUserId = kPeer;
    first.text = QStringLiteral("ok");
    first.createdAt = textDraft("ok").createdAt;
    first.afterId = 7;
    first.state = OutboxEntry::State::Failed;
    first.unanswered = true;
    // Text, `createdAt` and `afterId` stay equal, so only the local id and group tell the two
    // apart.
    OutboxEntry second = first;
    second.localId = -2;
    second.group = 2;
    // The outbox object already exists here, but it reads an account's file on first use, so
    // saving has to come before the `flush`.
    QVERIFY(OutboxFile(f.t.platform.appDirectories.get(), kOwn).save({first, second}));
    for (int i = 0; i < 2; ++i)
      f.http.script("/messages/dialog", page({serverMessage(9, kOwn, "ok"), serverMessage(8, kOwn, "ok")}));
    f.outbox.flush(kOwn);
    QVERIFY(f.idle());
    // Ids 8 and 9 must cover one entry each. If both entries claimed the same copy, or one found
    // none, an "ok" would be sent again and appear here.
    QCOMPARE(f.sentTexts(), QStringList());
    QVERIFY(f.outbox.entries(kOwn, kPeer).isEmpty());
  }

  void aRefusalWaitsForTheUser() {
    OutboxFixture f;
    f.http.script("/messages/send", sent(8));
    f.http.script("/messages/send", ScriptedReply::json("{\"detail\":\"Message text is empty\"}", 422));
    f.outbox.add(kOwn, kPeer, {textDraft("first"), textDraft("second"), textDraft("third")}, 7);
    f.outbox.add(kOwn, kPeer, {textDraft("next message")}, 7);
    QVERIFY(f.idle());
    // The refused part and the rest of its text wait; the next message went on.
    QCOMPARE(f.sentTexts(), (QStringList{"first", "second", "next message"}));
    QCOMPARE(f.states(), (QList<OutboxEntry::State>{OutboxEntry::State::Refused, OutboxEntry::State::Refused}));
    // Unlike a failed entry, a refused one is not picked up by `flush`, however often it runs.
    for (int i = 0; i < 3; ++i) {
      f.outbox.flush(kOwn);
      QVERIFY(f.idle());
    }
    QCOMPARE(f.sentTexts().size(), 3);

    // Only the last entry's id is passed, yet "second" goes out as well: `resend` takes the whole
    // text, in order.
    f.outbox.resend(kOwn, f.outbox.entries(kOwn, kPeer).last().localId);
    QVERIFY(f.idle());
    QCOMPARE(f.sentTexts().mid(3), (QStringList{"second", "third"}));
    QVERIFY(f.outbox.entries(kOwn, kPeer).isEmpty());
  }

  void discardDropsTheWholeText() {
    OutboxFixture f;
    f.http.script("/messages/send", ScriptedReply::json("{}", 422));
    f.outbox.add(kOwn, kPeer, {textDraft("a"), textDraft("b")}, 7);
    QVERIFY(f.idle());
    // -2 is "b"; "a", with id -1, leaves with it because both came from one `add`.
    f.outbox.discard(kOwn, -2);
    QVERIFY(f.outbox.entries(kOwn, kPeer).isEmpty());
    QVERIFY(!QFile::exists(f.filePath()));
  }

  void whatWaitsOutlivesTheProcess() {
    OutboxFixture f;
    f.http.script("/messages/send", ScriptedReply::json("{}", 503));
    f.outbox.add(kOwn, kPeer, {textDraft("kept"), textDraft("and this")}, 7);
    QVERIFY(f.idle());
    // The next start reads them back as they were, and numbers new ones below them.
    MessageOutbox later(f.t.context);
    const QList<OutboxEntry> back = later.entries(kOwn, kPeer);
    QCOMPARE(back, f.outbox.entries(kOwn, kPeer));
    f.http.script("/messages/send", ScriptedReply::json("{}", 503));
    // The stored entries hold -1 and -2, so the new one must get -3; starting again at -1 would
    // give two entries the same id.
    QCOMPARE(later.add(kOwn, kPeer, {textDraft("new")}, 7).first().localId, -3);
    QTRY_VERIFY(!later.isFlushing(kOwn));
  }

  void anUnreadableFileIsSetAsideNotOverwritten() {
    OutboxFixture f;
    {
      // The inner block closes the file, so its content is written out before the outbox reads it.
      // The JSON is well formed, but a text `localId` makes it undecodable.
      QFile file(f.filePath());
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write("{\"version\":1,\"senderUserId\":17,\"entries\":[{\"localId\":\"x\"}]}");
    }
    QVERIFY(f.outbox.entries(kOwn, kPeer).isEmpty());
    QVERIFY(QFile::exists(f.filePath() + QStringLiteral(".unreadable")));
    f.http.script("/messages/send", ScriptedReply::json("{}", 503));
    // The 503 keeps "fresh" waiting, so a new file is written under the normal name while the one
    // set aside must keep its content.
    f.outbox.add(kOwn, kPeer, {textDraft("fresh")}, 7);
    QVERIFY(f.idle());
    QCOMPARE(f.outbox.entries(kOwn, kPeer).size(), 1);
    QFile aside(f.filePath() + QStringLiteral(".unreadable"));
    QVERIFY(aside.open(QIODevice::ReadOnly));
    QVERIFY(aside.readAll().contains("\"localId\":\"x\""));
  }
};

// The guiless main still provides an event loop, which the waits and network replies need. The moc
// include belongs here because the `Q_OBJECT` class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestMessageOutbox)
#include "tst_message_outbox.moc"
