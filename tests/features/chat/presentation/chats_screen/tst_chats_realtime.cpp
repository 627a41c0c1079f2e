/*
 * Checks how realtime events change the dialog list, its models and its timers. Most tests hand an
 * event straight to the screen's ChatsRealtimeHandler, which patches the row concerned at once
 * and, for many event types, also schedules a delayed reload from the server. A message from a
 * peer without a row first looks the user up over HTTP, so those tests wait. Delays run on the
 * fixture's virtual clock and move only with advance(), while HTTP and socket traffic takes real
 * time. The last test sends events through a real socket and ChatRealtimeService, and destroys the
 * screen while a look-up is open.
 */
#include "app_language.h"
#include "chat_realtime_service.h"
#include "chats_realtime_handler.h"
#include "chats_screen_fixture.h"
#include "dialog_ordering.h"
#include "scripted_websocket_server.h"

#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;

namespace {

// One day apart and ascending; the position of a row after an event follows from which of them its
// last message carries.
const QString kT1 = QStringLiteral("2026-03-10T10:00:00Z");
const QString kT2 = QStringLiteral("2026-03-11T10:00:00Z");
const QString kT3 = QStringLiteral("2026-03-12T10:00:00Z");

// The payload must be a JSON object: parse() throws on malformed text and as_object() on another
// kind of value.
ChatRealtimeEvent realtimeEvent(const QString &type, const QByteArray &payload = "{}") {
  return {type, boost::json::parse(payload.toStdString()).as_object()};
}

// Builds the payload of a message event with the fixed id 77. The extra members are pasted in as
// raw JSON, so a test can send a value of the wrong type; they follow a comma and therefore must
// not be empty.
QByteArray message(qint64 sender, qint64 receiver, const QByteArray &extra = "\"text\":\"hello\"",
                   const QString &createdAt = kT3) {
  return QStringLiteral("{\"message\":{\"id\":77,\"senderUserId\":%1,\"receiverUserId\":%2,\"createdAt\":\"%3\",")
             .arg(sender)
             .arg(receiver)
             .arg(createdAt)
             .toUtf8() +
         extra + "}}";
}

// Counts what a model reports, and fails on a reset.
struct ModelWatch {
  // The connections live as long as the model and write to this object, so a watch must not be
  // copied, and the model must send no signals after the watch is gone.
  explicit ModelWatch(QAbstractItemModel *model) {
    QObject::connect(model, &QAbstractItemModel::dataChanged, [this] { ++changes; });
    QObject::connect(model, &QAbstractItemModel::rowsMoved, [this] { ++moves; });
    QObject::connect(model, &QAbstractItemModel::rowsInserted, [this] { ++inserts; });
    QObject::connect(model, &QAbstractItemModel::modelReset, [this] { ++resets; });
  }
  int changes = 0;
  int moves = 0;
  int inserts = 0;
  // Only counted here; a test that rules out resets compares it with 0.
  int resets = 0;
};

} // namespace

class TestChatsRealtime : public QObject {
  Q_OBJECT

  static ChatsRealtimeHandler *handler(ChatsFixture &f) { return f.screen->realtime(); }

private slots:
  // The expected previews contain interface words such as "You:", so the language is fixed before
  // each data row.
  void init() { AppLanguage::instance()->setEnglish(); }

  // Every row starts from the same list: 3 at kT2, then 2 at kT1 with the text "old" and 2 unread.
  // "window" is the width that selects the layout, "open" the selected peer or 0 for none, and the
  // other columns describe the list and dialog 2 after the event.
  void newMessagesMoveTheirRow_data() {
    QTest::addColumn<double>("window");
    QTest::addColumn<qint64>("open");
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<QList<qint64>>("ids");
    QTest::addColumn<qint64>("unread");
    QTest::addColumn<QString>("preview");
    QTest::addColumn<QString>("status");
    const QList<qint64> moved{2, 3};
    const QList<qint64> unchanged{3, 2};
    // The 2 unread messages drop to 0, because on desktop the open conversation is visible beside
    // the list.
    QTest::newRow("desktop, the open dialog stays at 0")
        << 1280.0 << qint64(2) << message(2, 1) << moved << qint64(0) << "hello"
        << "";
    // The same selection does not count as reading in the narrow layout: 2 + 1 = 3.
    QTest::newRow("mobile raises it by one") << 600.0 << qint64(2) << message(2, 1) << moved << qint64(3) << "hello"
                                             << "";
    QTest::newRow("desktop, another dialog open")
        << 1280.0 << qint64(3) << message(2, 1) << moved << qint64(3) << "hello"
        << "";
    // My own message from elsewhere moves the row too, clears its count, and gets the status
    // "sent" when the payload names none.
    QTest::newRow("sent from my other device")
        << 1280.0 << qint64(0) << message(1, 2) << moved << qint64(0) << "You: hello"
        << "sent";
    // The status is stored in lower case, whatever case the server uses.
    QTest::newRow("with its status") << 1280.0 << qint64(0) << message(1, 2, "\"text\":\"hi\",\"status\":\"DELIVERED\"")
                                     << moved << qint64(0) << "You: hi"
                                     << "delivered";
    // The message type decides the preview, so the text "x" that comes along is not shown.
    QTest::newRow("a voice message") << 1280.0 << qint64(0)
                                     << message(2, 1,
                                                "\"text\":\"x\",\"messageType\":\"VOICE\",\"voiceDurationMs\":900")
                                     << moved << qint64(3) << "Voice message"
                                     << "";
    // A blank text leaves order, count and preview alone, although the message is newer than both
    // rows.
    QTest::newRow("only spaces change nothing")
        << 1280.0 << qint64(0) << message(2, 1, "\"text\":\"   \"") << unchanged << qint64(2) << "old"
        << "";
    QTest::newRow("a wrong type drops it")
        << 1280.0 << qint64(0) << message(2, 1, "\"text\":5") << unchanged << qint64(2) << "old"
        << "";
    // Without a time the message has no place in the order, so the row is left as it was.
    QTest::newRow("no time drops it") << 1280.0 << qint64(0)
                                      << QByteArray(
                                             "{\"message\":{\"senderUserId\":2,\"receiverUserId\":1,\"text\":\"a\"}}")
                                      << unchanged << qint64(2) << "old"
                                      << "";
  }
  void newMessagesMoveTheirRow() {
    QFETCH(double, window);
    QFETCH(qint64, open);
    QFETCH(QByteArray, payload);
    QFETCH(QList<qint64>, ids);
    QFETCH(qint64, unread);
    QFETCH(QString, preview);
    QFETCH(QString, status);
    ChatsFixture f;
    QVERIFY(f.start(1, {RowBuilder(3).at(kT2), RowBuilder(2).at(kT1).text("old", 2).unread(2)}, window));
    // Selects through redraw() and not through openDialog(), so that the starting count of 2 is
    // still there when the event arrives; the expected 0 and 3 both depend on it.
    if (open)
      f.list()->redraw(ChatsListState::Redraw().withSelection(
          f.list()->dialogs()[DialogOrdering::indexOfUser(f.list()->dialogs(), open)]));
    // Each layout shows a different model: the desktop one splits off the unpinned rows, the
    // mobile one uses the flat list. With no pins in this test, either holds the full list.
    DialogListModel *model = f.screen->isDesktop() ? f.list()->unpinnedModel() : f.list()->dialogsModel();
    ModelWatch watch(model);
    // The peer already has a row, so no look-up is needed and the result can be checked without
    // waiting.
    handler(f)->handleRealtimeEvent(realtimeEvent(QStringLiteral("message_created"), payload));
    QCOMPARE(idsOf(f.list()->dialogs()), ids);
    QCOMPARE(idsOf(model->rows()), ids);
    const DialogRow &row = f.list()->dialogs()[DialogOrdering::indexOfUser(f.list()->dialogs(), 2)];
    QCOMPARE(row->unreadCount(), unread);
    QCOMPARE(
        model->data(model->index(int(DialogOrdering::indexOfUser(model->rows(), 2))), DialogListModel::PreviewTextRole)
            .toString(),
        preview);
    // An empty column means that the status is not checked in this row.
    if (!status.isEmpty())
      QCOMPARE(row->lastMessageStatus(), status);
    // The row is moved within the model. A reset or a fresh insert would make the view rebuild its
    // items.
    QCOMPARE(watch.resets + watch.inserts, 0);
    QVERIFY(handler(f)->syncPending()); // every message of mine schedules the sync, applied or not
    // The changed row is a new object, and the selection has to follow it or the open pane would
    // keep the old data.
    if (open == 2 && f.screen->isDesktop())
      QVERIFY(f.list()->selectedDialog()->isSameObject(row));
  }

  void eventsOfOtherPeopleAreIgnored() {
    ChatsFixture f;
    QVERIFY(f.start(1, {RowBuilder(2).at(kT1)}));
    // Neither 5 nor 6 is the signed-in user 1, so the event touches no row and schedules no
    // reload.
    handler(f)->handleRealtimeEvent(realtimeEvent(QStringLiteral("message_created"), message(5, 6)));
    handler(f)->handleRealtimeEvent(
        realtimeEvent(QStringLiteral("dialog_deleted"), "{\"requesterUserId\":5,\"dialogUserId\":6,\"forBoth\":true}"));
    // This edit does concern me, yet edits schedule no reload; its time, kT3, is not that of the
    // row's last message either, so nothing is patched.
    handler(f)->handleRealtimeEvent(realtimeEvent(QStringLiteral("message_edited"), message(2, 1)));
    QVERIFY(!handler(f)->syncPending());
    QCOMPARE(idsOf(f.list()->dialogs()), QList<qint64>{2});
    // Carries no ids to compare: it stands for the account as a whole and always schedules the
    // reload.
    handler(f)->handleRealtimeEvent(realtimeEvent(QStringLiteral("dialogs_changed")));
    QVERIFY(handler(f)->syncPending());
  }

  void anUnknownPeerIsInsertedInPlace() {
    ChatsFixture f;
    QVERIFY(f.start(1, {RowBuilder(3).at(kT3), RowBuilder(4).at(kT1)}));
    // The handler asks for the name of a peer it has no row for; the reply must be scripted before
    // the event sets off the request.
    f.server.script(QStringLiteral("/users/by-id/9"), ScriptedReply::json("{\"userId\":9,\"firstName\":\"Nina\"}"));
    ModelWatch watch(f.list()->unpinnedModel());
    handler(f)->handleRealtimeEvent(
        realtimeEvent(QStringLiteral("message_created"), message(9, 1, "\"text\":\"hey\"", kT2)));
    // At kT2 the new row belongs between 3 at kT3 and 4 at kT1, so it is neither put on top nor
    // appended.
    QTRY_COMPARE(idsOf(f.list()->dialogs()), (QList<qint64>{3, 9, 4}));
    const DialogRow &row = f.list()->dialogs()[1];
    QCOMPARE(row->firstName(), QStringLiteral("Nina"));
    QCOMPARE(row->unreadCount(), 1);
    QCOMPARE(row->lastMessageText(), QStringLiteral("hey"));
    // One insert and no reset: the existing rows keep their items in the view.
    QCOMPARE(watch.inserts, 1);
    QCOMPARE(watch.resets, 0);

    // A failed lookup gives a placeholder row the next sync fills in.
    f.server.script(QStringLiteral("/users/by-id/8"), ScriptedReply::json("{}", 404));
    handler(f)->handleRealtimeEvent(
        realtimeEvent(QStringLiteral("message_created"), message(8, 1, "\"text\":\"x\"", kT3)));
    QTRY_COMPARE(f.list()->dialogs().size(), 4);
    // Dialogs 3 and 8 both have kT3; the new row comes after the one already there, and above 9 at
    // kT2.
    QCOMPARE(f.list()->dialogs()[1].userId(), 8);
    QCOMPARE(f.list()->dialogsModel()->rows().size(), 0); // desktop: the flat list is not kept up
    QVERIFY(!f.list()->dialogs()[1]->firstName());
  }

  void aNewMessageRevivesADeletedOrClearedDialog() {
    ChatsFixture f;
    QVERIFY(f.start(1, {RowBuilder(3).at(kT1)}));
    // Dialog 2 was deleted and has no row; 3 has one, but is marked as cleared and read. The two
    // events below therefore take different ways, one through a look-up and one directly.
    f.list()->removedDialogIds().insert(2);
    f.list()->clearedDialogIds().insert(3);
    f.list()->readDialogIds().insert(3);
    f.server.script(QStringLiteral("/users/by-id/2"), ScriptedReply::json("{\"userId\":2}"));
    handler(f)->handleRealtimeEvent(realtimeEvent(QStringLiteral("message_created"), message(2, 1)));
    handler(f)->handleRealtimeEvent(
        realtimeEvent(QStringLiteral("message_created"), message(3, 1, "\"text\":\"b\"", kT2)));
    QTRY_COMPARE(idsOf(f.list()->dialogs()), (QList<qint64>{2, 3}));
    // A new message lifts the marks. If they stayed, the next merge would hide 2 again and blank
    // 3.
    QVERIFY(f.list()->removedDialogIds().isEmpty() && f.list()->clearedDialogIds().isEmpty());
    QVERIFY(!f.list()->readDialogIds().contains(3)); // incoming while not open: counted again
    QCOMPARE(f.list()->dialogs()[1]->unreadCount(), 1);
    // Runs such a merge with the server's list, and both dialogs survive it.
    f.list()->applyDialogs({RowBuilder(2).at(kT3), RowBuilder(3).at(kT2).unread(1)});
    QCOMPARE(idsOf(f.list()->dialogs()), (QList<qint64>{2, 3}));
  }

  void oneRowPerPeerWhenALookupIsOvertaken() {
    ChatsFixture f;
    QVERIFY(f.start(1, {RowBuilder(3).at(kT1)}));
    // Keeps the look-up open long enough for a reload to bring the same dialog first.
    f.server.script(QStringLiteral("/users/by-id/2"), ScriptedReply::hold());
    handler(f)->handleRealtimeEvent(
        realtimeEvent(QStringLiteral("message_created"), message(2, 1, "\"text\":\"new\"", kT3)));
    QTRY_COMPARE(f.server.heldCount(), 1);
    // A reload brings the dialog (with the server's count) while the lookup runs.
    f.list()->applyDialogs({RowBuilder(2).at(kT2).text("older", 2).unread(4), RowBuilder(3).at(kT1)});
    // The late answer has to find the row that has appeared meanwhile and update it; inserting
    // without a second check would show dialog 2 twice.
    f.server.answerHeld(ScriptedReply::json("{\"userId\":2}"));
    QTRY_COMPARE(f.list()->dialogs()[0]->lastMessageText(), QStringLiteral("new"));
    QCOMPARE(idsOf(f.list()->dialogs()), (QList<qint64>{2, 3}));
    // Still 4 and not 5: the row came from the server with its count, and the message that waited
    // for the look-up does not raise it again.
    QCOMPARE(f.list()->dialogs()[0]->unreadCount(), 4);
  }

  void aBurstOfEventsReloadsOnceAfterTheLast() {
    ChatsFixture f;
    QVERIFY(f.start(1, {RowBuilder(2).at(kT1)}));
    const int before = f.requestsTo(QStringLiteral("/dialogs"));
    // Answers any reload, however many are sent, so that a surplus one shows in the count instead
    // of failing.
    f.server.setDefaultReply(ChatsFixture::dialogs({RowBuilder(2).at(kT1)}));
    // Each event restarts the 900 ms delay. The clock advances 80 ms after each, the last one
    // included, so the 819 ms that follow make 899 ms since the last event and 1619 ms since the
    // first. A delay counted from the first event would have run out long before.
    for (int i = 0; i < 10; ++i) {
      handler(f)->handleRealtimeEvent(
          realtimeEvent(QStringLiteral("message_deleted"), "{\"messageId\":1,\"senderUserId\":1}"));
      f.t.clock.advance(80ms);
    }
    f.t.clock.advance(899ms - 80ms);
    // The virtual clock does not drive the network; this short real wait lets a request sent too
    // early reach the server before the count is compared.
    QTest::qWait(60);
    QCOMPARE(f.requestsTo(QStringLiteral("/dialogs")), before);
    f.t.clock.advance(1ms);
    QTRY_COMPARE(f.requestsTo(QStringLiteral("/dialogs")), before + 1);

    // A status change waits 1200 ms.
    handler(f)->handleRealtimeEvent(realtimeEvent(QStringLiteral("message_status_changed"),
                                                  "{\"senderUserId\":1,\"receiverUserId\":2,\"status\":\"read\"}"));
    f.t.clock.advance(1199ms);
    QTest::qWait(60);
    QCOMPARE(f.requestsTo(QStringLiteral("/dialogs")), before + 1);
    f.t.clock.advance(1ms);
    QTRY_COMPARE(f.requestsTo(QStringLiteral("/dialogs")), before + 2);
  }

  // The row starts with the status "sent", so "sent" as the expected value means that the event
  // changed nothing.
  void statusChangesPatchOnlyMyLastMessage_data() {
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<qint64>("lastSender");
    QTest::addColumn<QString>("expected");
    QTest::newRow("my last message is read")
        << QByteArray("{\"senderUserId\":1,\"receiverUserId\":2,\"status\":\"READ\"}") << qint64(1) << "read";
    QTest::newRow("the peer's last message: nothing")
        << QByteArray("{\"senderUserId\":2,\"receiverUserId\":1,\"status\":\"read\"}") << qint64(2) << "sent";
    // A null does not count as present, and the next known key is used.
    QTest::newRow("the first present key")
        << QByteArray("{\"senderUserId\":1,\"receiverUserId\":2,\"status\":null,\"deliveryStatus\":\"delivered\"}")
        << qint64(1) << "delivered";
    QTest::newRow("from the message object")
        << QByteArray("{\"message\":{\"id\":5,\"senderUserId\":1,\"receiverUserId\":2,\"messageStatus\":\"Read\"}}")
        << qint64(1) << "read";
    // Once there is a message object, the ids are taken from it alone. It has none here, so the
    // matching ids outside do not help and nothing is patched.
    QTest::newRow("the message object's ids win")
        << QByteArray("{\"senderUserId\":1,\"receiverUserId\":2,\"status\":\"read\",\"message\":{\"id\":5}}")
        << qint64(1) << "sent";
    QTest::newRow("an empty status") << QByteArray("{\"senderUserId\":1,\"receiverUserId\":2,\"status\":\"\"}")
                                     << qint64(1) << "sent";
  }
  void statusChangesPatchOnlyMyLastMessage() {
    QFETCH(QByteArray, payload);
    QFETCH(qint64, lastSender);
    QFETCH(QString, expected);
    ChatsFixture f;
    QVERIFY(f.start(1, {RowBuilder(2).at(kT2).text("a", lastSender).status("sent"), RowBuilder(3).at(kT1)}));
    // Gives the screen a selection, so the test can compare the open dialog with its row.
    f.screen->openDialog(2);
    ModelWatch watch(f.list()->unpinnedModel());
    handler(f)->handleRealtimeEvent(realtimeEvent(QStringLiteral("message_status_changed"), payload));
    QCOMPARE(f.list()->dialogs()[0]->lastMessageStatus(), expected);
    QCOMPARE((*f.list()->selectedDialog())->lastMessageStatus(), expected);
    // A status that was applied is reported as one changed row, one that was ignored as none, so
    // the view redraws no more than needed.
    QCOMPARE(watch.changes, expected == "sent" ? 0 : 1);
    QCOMPARE(watch.resets + watch.moves, 0);
  }

  // An edit belongs to the preview when its sender and its time both match the row's last message;
  // the rows below break one condition at a time.
  void anEditOfTheLastMessageShowsInThePreview_data() {
    QTest::addColumn<qint64>("lastSender");
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<QString>("preview");
    QTest::newRow("the peer's last message")
        << qint64(2) << message(2, 1, "\"text\":\"fixed\"", kT2) << "fixed";
    // The new text is trimmed before it is shown, and the prefix for my own messages stays.
    QTest::newRow("my last message") << qint64(1) << message(1, 2, "\"text\":\" fixed \"", kT2) << "You: fixed";
    // The times are compared as moments and not as strings: the added fraction and "+00:00" in
    // place of "Z" name the same instant.
    QTest::newRow("the same moment written otherwise")
        << qint64(2) << message(2, 1, "\"text\":\"fixed\"", QStringLiteral("2026-03-11T10:00:00.000000+00:00"))
        << "fixed";
    QTest::newRow("an older message") << qint64(2) << message(2, 1, "\"text\":\"fixed\"", kT1) << "old";
    QTest::newRow("the same time, the other sender")
        << qint64(1) << message(2, 1, "\"text\":\"fixed\"", kT2) << "You: old";
    QTest::newRow("a text of the wrong type") << qint64(2) << message(2, 1, "\"text\":5", kT2) << "old";
  }

  void anEditOfTheLastMessageShowsInThePreview() {
    QFETCH(qint64, lastSender);
    QFETCH(QByteArray, payload);
    QFETCH(QString, preview);
    ChatsFixture f;
    QVERIFY(f.start(1, {RowBuilder(2).at(kT2).text("old", lastSender), RowBuilder(3).at(kT1).text("other", 3)}));
    f.screen->openDialog(2);
    DialogListModel *model = f.list()->unpinnedModel();
    ModelWatch watch(model);
    handler(f)->handleRealtimeEvent(realtimeEvent(QStringLiteral("message_edited"), payload));
    QCOMPARE(model->data(model->index(0), DialogListModel::PreviewTextRole).toString(), preview);
    QCOMPARE(model->data(model->index(1), DialogListModel::PreviewTextRole).toString(), QStringLiteral("other"));
    // Derived from the expected preview: one that still ends in "old" means an ignored edit, which
    // must send no change signal.
    const bool edited = !preview.endsWith(QLatin1String("old"));
    QCOMPARE(watch.changes, edited ? 1 : 0);
    QCOMPARE(watch.resets + watch.moves + watch.inserts, 0);
    // Holds for ignored edits too: row and selection show the same text either way.
    QCOMPARE((*f.list()->selectedDialog())->lastMessageText(), f.list()->dialogs()[0]->lastMessageText());
  }

  void typingMarksExpire() {
    ChatsFixture f;
    QVERIFY(f.start(1, {RowBuilder(2).at(kT1)}));
    ModelWatch watch(f.list()->unpinnedModel());
    // The flag is pasted in as raw JSON, which lets a test send null as well as true.
    const auto typing = [&](const QByteArray &flag, qint64 receiver = 1) {
      handler(f)->handleRealtimeEvent(realtimeEvent(
          QStringLiteral("typing_updated"), QStringLiteral("{\"senderUserId\":2,\"receiverUserId\":%1,\"isTyping\":%2}")
                                                .arg(receiver)
                                                .arg(QString::fromUtf8(flag))
                                                .toUtf8()));
    };
    const auto typingShown = [&] {
      return f.list()
          ->unpinnedModel()
          ->data(f.list()->unpinnedModel()->index(0), DialogListModel::IsTypingRole)
          .toBool();
    };
    typing("true");
    QVERIFY(typingShown());
    f.t.clock.advance(2000ms);
    // Marked at 0 ms and refreshed at 2000 ms, the mark runs out at 5000 ms: it still shows at
    // 4999 and is gone one millisecond later. Without the refresh it would have ended at 3000.
    typing("true"); // refreshed: 3 s from now
    // The refresh only moves the end of the mark; the row looks the same, so there is no second
    // signal.
    QCOMPARE(watch.changes, 1);
    f.t.clock.advance(2999ms);
    QVERIFY(typingShown());
    f.t.clock.advance(1ms);
    QVERIFY(!typingShown());
    QCOMPARE(watch.changes, 2);

    typing("true");
    typing("null"); // null means false
    QVERIFY(!typingShown());
    typing("true", 5); // not to me
    QVERIFY(!typingShown());
    typing("true");
    handler(f)->handleRealtimeEvent(
        realtimeEvent(QStringLiteral("message_created"), message(2, 1))); // a message ends it
    QVERIFY(!f.list()->isUserTyping(2));
    // The message stops the typing timer together with the mark; a timer left running would be
    // counted here as a second one.
    QCOMPARE(f.t.clock.activeTimerCount(), 1); // only the sync; no typing timer left
  }

  void presencePatchesOnlyWhatChanged() {
    ChatsFixture f;
    QVERIFY(f.start(1, {RowBuilder(2).names("Ann", "Lee").at(kT1).online(true).unread(3)}));
    // Puts the same user into the search results too, because a profile event has to reach both
    // lists.
    f.server.script(QStringLiteral("/users/search"),
                    ChatsFixture::users({RowBuilder(2).names("Ann", "Lee").online(true)}));
    f.screen->setSearchText(QStringLiteral("ann"));
    QTRY_COMPARE(f.list()->searchResults().size(), 1);
    QSignalSpy changed(f.list(), &ChatsListState::dialogsChanged);
    ModelWatch watch(f.list()->unpinnedModel());
    const QByteArray same = "{\"user\":{\"userId\":2,\"firstName\":\"Ann\",\"lastName\":\"Lee\",\"isOnline\":true,"
                            "\"lastSeenAt\":\"2026-03-14T11:00:00Z\"}}";
    // The last-seen time is the only new value, and it is ignored while the user is online, so
    // neither the list nor the model signals.
    handler(f)->handleRealtimeEvent(realtimeEvent(QStringLiteral("presence_updated"), same));
    QCOMPARE(changed.size(), 0);
    QCOMPARE(watch.changes, 0);

    // The event replaces the profile part of the row as a whole: the missing last name is removed,
    // while the unread count, which belongs to the dialog, is kept.
    handler(f)->handleRealtimeEvent(realtimeEvent(
        QStringLiteral("profile_updated"), "{\"user\":{\"userId\":2,\"firstName\":\"Anna\",\"isOnline\":false}}"));
    QCOMPARE(changed.size(), 1);
    QCOMPARE(watch.changes, 1);
    const DialogRow &row = f.list()->dialogs()[0];
    QCOMPARE(row->firstName(), QStringLiteral("Anna"));
    QVERIFY(!row->lastName());       // an absent value replaces a present one
    QCOMPARE(row->unreadCount(), 3); // dialog fields stay
    QCOMPARE(f.list()->searchResults()[0]->firstName(), QStringLiteral("Anna"));

    // A missing user id, a name of the wrong type and a user that is no object: each event is
    // dropped whole, and the signal count stays at 1.
    for (const QByteArray &bad : {QByteArray("{\"user\":{\"firstName\":\"X\"}}"),
                                  QByteArray("{\"user\":{\"userId\":2,\"firstName\":7}}"), QByteArray("{\"user\":3}")})
      handler(f)->handleRealtimeEvent(realtimeEvent(QStringLiteral("profile_updated"), bad));
    QCOMPARE(changed.size(), 1);
  }

  void listensToTheServiceWhileItLives() {
    ScriptedWebSocketServer sockets;
    ChatsFixture f;
    ChatRealtimeService service(&f.t.clock, sockets.api());
    // Set before start(), so the screen finds the service in its context when it is built.
    f.t.context.realtime = &service;
    QVERIFY(f.start(1, {RowBuilder(2).at(kT1), RowBuilder(3).at(kT2)}));
    service.connect(1);
    QTRY_VERIFY(sockets.isOpen(0));
    // message() returns {"message":{...}}; mid(1) cuts off its opening brace, so that the type can
    // be put in front within one object.
    sockets.send(0, QString::fromUtf8("{\"type\":\"message_created\"," + message(2, 1).mid(1)));
    QTRY_COMPARE(idsOf(f.list()->dialogs()), (QList<qint64>{2, 3}));

    // After the screen is gone, events and a pending lookup find nothing to touch.
    f.server.script(QStringLiteral("/users/by-id/9"), ScriptedReply::hold());
    sockets.send(0, QString::fromUtf8("{\"type\":\"message_created\"," + message(9, 1).mid(1)));
    QTRY_COMPARE(f.server.heldCount(), 1);
    // Destroys the screen while its look-up for dialog 9 is still unanswered.
    f.screen.reset();
    // The service's keep-alive and the held look-up's receive time-out only.
    QCOMPARE(f.t.clock.activeTimerCount(), 2);
    const int requests = f.server.requestCount();
    // The service outlives the screen and still receives this event, but the dead handler must no
    // longer be connected to it.
    sockets.send(0, QString::fromUtf8("{\"type\":\"message_created\"," + message(2, 1).mid(1)));
    f.server.answerHeld(ScriptedReply::json("{\"userId\":9}"));
    QTRY_COMPARE(f.server.heldCount(), 0);
    QTest::qWait(100);
    // Nothing was scheduled or asked for on the dead screen's behalf.
    QCOMPARE(f.t.clock.activeTimerCount(), 1);
    // Longer than both reload delays, 900 and 1200 ms, so a reload that was still scheduled would
    // have been sent by now.
    f.t.clock.advance(std::chrono::seconds(2));
    QTest::qWait(50);
    QCOMPARE(f.server.requestCount(), requests);
  }
};

QTEST_GUILESS_MAIN(TestChatsRealtime)
#include "tst_chats_realtime.moc"
