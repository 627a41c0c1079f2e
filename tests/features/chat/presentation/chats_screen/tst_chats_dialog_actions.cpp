/*
 * Tests of the chat list's dialog actions (pin, unpin, clear, delete), of opening a dialog on
 * desktop and mobile, and of the resizable list panel. Most tests start a screen on a scripted
 * server, call an action, answer the request it puts up, then check what was sent and how the rows
 * changed. Replies are queued by path before the step that needs them. Waits are used where the
 * result depends on a server reply or on deferred deletion, and state that changes at once is
 * compared directly.
 */
#include "app_language.h"
#include "chats_desktop_frame.h"
#include "chats_dialog_actions.h"
#include "chats_screen_controller.h"
#include "chats_screen_fixture.h"
#include "dialog_ordering.h"
#include "ui_request.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// kT1 is a day before kT2, so a row at kT2 sorts above one at kT1. The tests that pick
// dialogs()[0] or [1] depend on this.
const QString kT1 = QStringLiteral("2026-03-10T10:00:00Z");
const QString kT2 = QStringLiteral("2026-03-11T10:00:00Z");

// Stands in for the conversation screen's state: records what the list handed it.
struct OpenedConversations {
  // args grows once per conversation created, while updates grows when the same dialog is chosen
  // again. The difference shows whether a conversation was rebuilt or kept.
  QList<ChatScreenParams> args;
  // QPointer turns null when its object is destroyed, so a test can watch an old conversation go
  // without owning it.
  QList<QPointer<QObject>> states;
  QList<ChatScreenParams> updates;

  // Both closures hold a raw this, so the struct must stay in place and be alive whenever the
  // screen calls them.
  ConversationFactory factory() {
    return [this](const AppContext &, const ChatScreenParams &given, QObject *parent) {
      args.append(given);
      // The parent passed by the screen owns the state; this struct only observes it.
      auto *state = new QObject(parent);
      states.append(state);
      return ConversationHandle{state, [this](const ChatScreenParams &next) { updates.append(next); }};
    };
  }
};

// Builds a reply for /messages/dialog with one message per id, in the given order. hasMore is true
// whatever the ids, so a caller that went on paging would show up as extra requests.
QByteArray pageJson(const QList<qint64> &ids) {
  QByteArray messages;
  for (qint64 id : ids) {
    if (!messages.isEmpty())
      messages += ',';
    // The first arg fills %1 with the id and the second fills %2 with the time, so the two calls
    // can't be swapped.
    messages +=
        QStringLiteral("{\"id\":%1,\"senderUserId\":2,\"receiverUserId\":1,\"text\":\"m\",\"createdAt\":\"%2\"}")
            .arg(id)
            .arg(kT1)
            .toUtf8();
  }
  return "{\"messages\":[" + messages + "],\"hasMore\":true}";
}

// Reduces menu entries to their values, in menu order, so a comparison checks both which entries
// exist and their sequence.
QStringList menuValues(const QVariantList &entries) {
  QStringList values;
  for (const QVariant &entry : entries)
    values.append(entry.toMap().value(QStringLiteral("value")).toString());
  return values;
}

} // namespace

// Qt Test runs each private slot as a test, except init and the _data function. Fixtures are local
// to a test, so nothing carries over but the language singleton.
class TestChatsDialogActions : public QObject {
  Q_OBJECT

private slots:
  // Runs before each test and each data row. Without it, the switch to English in menuEntries
  // would leak into the tests that follow.
  void init() { AppLanguage::instance()->setRussian(); }

  void menuEntries() {
    // The second argument is the signed-in user's id, which is compared with the row's id to spot
    // the dialog with oneself.
    const QVariantList other = ChatsDialogActions::menuEntries(RowBuilder(2), 1);
    QCOMPARE(menuValues(other), (QStringList{"pin", "clear_history", "delete_chat"}));
    QCOMPARE(other[0].toMap().value("label").toString(), QStringLiteral("Закрепить"));
    QCOMPARE(other[2].toMap().value("label").toString(), QStringLiteral("Удалить чат"));
    // Pin position 0 is a real position: the row counts as pinned and is offered unpin. Testing
    // the position for being non-zero would break this.
    QCOMPARE(menuValues(ChatsDialogActions::menuEntries(RowBuilder(2).pinned(0), 1)),
             (QStringList{"unpin", "clear_history", "delete_chat"}));
    // Row 1 seen by user 1 is the dialog with oneself, which can be pinned and cleared but not
    // deleted.
    QCOMPARE(menuValues(ChatsDialogActions::menuEntries(RowBuilder(1), 1)), (QStringList{"pin", "clear_history"}));
    AppLanguage::instance()->setEnglish();
    QCOMPARE(ChatsDialogActions::pinActionLabel(true), QStringLiteral("Unpin"));
    QCOMPARE(ChatsDialogActions::menuEntries(RowBuilder(2), 1)[1].toMap().value("label").toString(),
             QStringLiteral("Clear history"));
  }

  void theMenuPinsThroughTheServer() {
    ChatsFixture f;
    QVERIFY(f.start(1, {RowBuilder(2).at(kT1)}));
    f.screen->showDialogActions(2, 40, 50);
    UiRequest *menu = f.screen->activeRequest();
    QVERIFY(menu);
    QCOMPARE(menu->kind(), QStringLiteral("dialogActions"));
    QCOMPARE(menu->data().value("x").toDouble(), 40.0);
    // Queued before the menu is answered, because pinning is followed by a fetch of the list, and
    // this reply is what carries the pinned row.
    f.server.script(QStringLiteral("/dialogs"), ChatsFixture::dialogs({RowBuilder(2).at(kT1).pinned(0)}));
    menu->resolve(QStringLiteral("pin"));
    QTRY_VERIFY(f.list()->dialogs()[0]->isPinned());
    QVERIFY(!f.screen->activeRequest());
    // The pin is expected next to last, with the list fetch after it.
    const RecordedRequest &pin = f.server.requests()[f.server.requestCount() - 2];
    QCOMPARE(pin.path, QStringLiteral("/dialogs/pin"));
    QCOMPARE(QString::fromUtf8(pin.body), QStringLiteral("{\"userId\":1,\"dialogUserId\":2}"));

    // No menu for search results.
    f.server.script(QStringLiteral("/users/search"), ChatsFixture::users({RowBuilder(2)}));
    f.screen->setSearchText(QStringLiteral("x"));
    // Dialog 2 is still in the list, and the search reply has not been waited for: having search
    // text is enough to suppress the menu.
    f.screen->showDialogActions(2, 0, 0);
    QVERIFY(!f.screen->activeRequest());
  }

  void atMostTenPinnedDialogs() {
    ChatsFixture f;
    QList<UserProfile> rows;
    for (int i = 0; i < 10; ++i)
      rows.append(RowBuilder(10 + i).pinned(i));
    // The eleventh row is the unpinned one. Pinned rows sort first, so last() below is this row
    // and first() is a pinned one.
    rows.append(RowBuilder(30).at(kT1));
    QVERIFY(f.start(1, rows));
    // Drops the requests made while starting, so the count of 0 below covers just the refused pin.
    f.server.clearRequests();
    ChatsDialogActions *actions = f.screen->actions();
    actions->setDialogPinned(f.list()->dialogs().last(), true);
    // A request that must not happen can't be waited for, so the test gives a stray one 100 ms to
    // appear.
    QTest::qWait(100);
    QCOMPARE(f.server.requestCount(), 0);
    // The limit blocks pinning only; unpinning at ten still reaches the server.
    actions->setDialogPinned(f.list()->dialogs().first(), false);
    QTRY_COMPARE(f.requestsTo(QStringLiteral("/dialogs/unpin")), 1);
  }

  // When the server refuses a delete for one side, the action falls back to fetching a page of the
  // dialog's messages and deleting each with mode "me". The row goes once that has succeeded.
  void aRejectedOneSidedDeleteDeletesTheNewestPage() {
    ChatsFixture f;
    QVERIFY(f.start(1, {RowBuilder(2).at(kT2), RowBuilder(3).at(kT1)}));
    f.server.clearRequests();
    f.server.script(QStringLiteral("/dialogs/delete"), ScriptedReply::json("{\"detail\":\"no\"}", 400));
    f.server.script(QStringLiteral("/messages/dialog"), ScriptedReply::json(pageJson({31, 32, 33})));
    f.screen->actions()->deleteDialog(f.list()->dialogs()[0]);
    UiRequest *confirm = f.screen->activeRequest();
    QVERIFY(confirm);
    QCOMPARE(confirm->kind(), QStringLiteral("dialogConfirmation"));
    QCOMPARE(confirm->data().value("isDelete").toBool(), true);
    confirm->resolve(QVariantMap{{"confirmed", true}, {"forBoth", false}});
    QTRY_COMPARE(idsOf(f.list()->dialogs()), QList<qint64>{3});

    QStringList trail;
    for (const RecordedRequest &request : f.server.requests())
      trail.append(request.path + (request.body.isEmpty() ? QString() : " " + QString::fromUtf8(request.body)));
    // The exact trail fixes the order: refused delete, one page, then messages 31, 32, 33 in page
    // order. A single page is fetched although the reply says hasMore.
    QCOMPARE(trail, (QStringList{
                        "/dialogs/delete {\"requesterUserId\":1,\"dialogUserId\":2,\"forBoth\":false}",
                        "/messages/dialog",
                        "/messages/delete {\"messageId\":31,\"requesterUserId\":1,\"mode\":\"me\"}",
                        "/messages/delete {\"messageId\":32,\"requesterUserId\":1,\"mode\":\"me\"}",
                        "/messages/delete {\"messageId\":33,\"requesterUserId\":1,\"mode\":\"me\"}",
                    }));
    QCOMPARE(f.server.requests()[1].queryKeys(), (QStringList{"me", "friend", "limit"}));
    // A later server list that still has it keeps it hidden.
    f.list()->applyDialogs({RowBuilder(2).at(kT2), RowBuilder(3).at(kT1)});
    QCOMPARE(idsOf(f.list()->dialogs()), QList<qint64>{3});
  }

  void failedDeletesLeaveTheRow() {
    ChatsFixture f;
    QVERIFY(f.start(1, {RowBuilder(2).at(kT2)}));
    ChatsDialogActions *actions = f.screen->actions();
    // For both sides: no fallback.
    f.server.script(QStringLiteral("/dialogs/delete"), ScriptedReply::json("{}", 400));
    actions->deleteDialog(f.list()->dialogs()[0]);
    // The answer has no "confirmed" key and the delete still goes out; refusing is expressed by
    // dismiss, as in the last part of this test.
    f.screen->activeRequest()->resolve(QVariantMap{{"forBoth", true}});
    QTRY_COMPARE(f.requestsTo(QStringLiteral("/dialogs/delete")), 1);
    // Leaves time for a wrongly started fallback to reach the server before its absence is
    // checked.
    QTest::qWait(100);
    QCOMPARE(f.requestsTo(QStringLiteral("/messages/dialog")), 0);
    // The fallback stops at its first failure.
    f.server.script(QStringLiteral("/dialogs/delete"), ScriptedReply::json("{}", 400));
    f.server.script(QStringLiteral("/messages/dialog"), ScriptedReply::json(pageJson({41, 42})));
    f.server.script(QStringLiteral("/messages/delete"), ScriptedReply::json("{}", 404));
    actions->deleteDialog(f.list()->dialogs()[0]);
    f.screen->activeRequest()->resolve(QVariantMap{{"forBoth", false}});
    QTRY_COMPARE(f.requestsTo(QStringLiteral("/messages/delete")), 1);
    // Dismissed: nothing is sent.
    actions->deleteDialog(f.list()->dialogs()[0]);
    f.screen->activeRequest()->dismiss();
    QTest::qWait(100);
    // The two are the confirmed attempts above; the dismissed one adds none.
    QCOMPARE(f.requestsTo(QStringLiteral("/dialogs/delete")), 2);
    QCOMPARE(idsOf(f.list()->dialogs()), QList<qint64>{2});
  }

  void clearingEmptiesTheRowUntilANewMessage() {
    ChatsFixture f;
    QVERIFY(f.start(1, {RowBuilder(2).at(kT2).text("hi").unread(5), RowBuilder(3).at(kT1)}));
    f.screen->actions()->clearDialogHistory(f.list()->dialogs()[0]);
    QCOMPARE(f.screen->activeRequest()->data().value("isDelete").toBool(), false);
    f.screen->activeRequest()->resolve(QVariantMap{{"forBoth", true}});
    // Clearing keeps the row but removes its time, so dialog 2 drops below dialog 3, which still
    // has one.
    QTRY_COMPARE(idsOf(f.list()->dialogs()), (QList<qint64>{3, 2}));
    const DialogRow cleared = f.list()->dialogs()[1];
    QVERIFY(!cleared->lastMessageAt() && !cleared->lastMessageText());
    QCOMPARE(cleared->unreadCount(), 0);
    QCOMPARE(QString::fromUtf8(f.server.last().body),
             QStringLiteral("{\"requesterUserId\":1,\"dialogUserId\":2,\"forBoth\":true}"));
    QVERIFY(f.list()->clearedDialogIds().contains(2) && f.list()->readDialogIds().contains(2));
    // The server row repeats the old message with the same time, kT2. Since it is not newer than
    // the clearing, the remembered ids keep the text empty and the unread count at 0.
    f.list()->applyDialogs({RowBuilder(2).at(kT2).text("hi").unread(5), RowBuilder(3).at(kT1)});
    QVERIFY(!f.list()->dialogs()[1]->lastMessageText());
    QCOMPARE(f.list()->dialogs()[1]->unreadCount(), 0);
  }

  // The answer asks for both sides, yet the body sent must say forBoth false when the peer is the
  // user.
  void theDialogWithOneselfIsClearedOnlyForMe() {
    ChatsFixture f;
    QVERIFY(f.start(1, {RowBuilder(1).at(kT1)}));
    f.screen->actions()->clearDialogHistory(f.list()->dialogs()[0]);
    QCOMPARE(f.screen->activeRequest()->data().value("isSelf").toBool(), true);
    f.screen->activeRequest()->resolve(QVariantMap{{"forBoth", true}});
    QTRY_COMPARE(f.requestsTo(QStringLiteral("/dialogs/clear")), 1);
    QCOMPARE(ChatsFixture::bodyOf(f.server.last()).at("forBoth").as_bool(), false);
  }

  void deletingOrClearingTheOpenDialogRestartsThePane() {
    ChatsFixture f;
    OpenedConversations opened;
    QVERIFY(f.start(1, {RowBuilder(2).names("Ann").at(kT2), RowBuilder(3).at(kT1)}, 1280, opened.factory()));
    f.screen->openDialog(2);
    QCOMPARE(opened.args.size(), 1);
    // The key joins the peer id and a counter. Clearing the open dialog moves it from 2:0 to 2:1,
    // which makes the screen build a new conversation although the peer is unchanged.
    QCOMPARE(f.screen->conversationKey(), QStringLiteral("2:0"));
    QObject *first = f.screen->conversation();

    f.screen->actions()->clearDialogHistory(f.list()->dialogs()[0]);
    f.screen->activeRequest()->resolve(QVariantMap{{"forBoth", false}});
    QTRY_COMPARE(f.screen->conversationKey(), QStringLiteral("2:1"));
    QCOMPARE(opened.args.size(), 2); // a fresh conversation for the same peer
    QCOMPARE(opened.args[1].peerUserId, 2);
    QVERIFY(f.screen->conversation() != first);
    // The old state is destroyed some time after the new one is in place, hence the wait.
    QTRY_VERIFY(!opened.states[0]);

    // Index 1, because the cleared dialog 2 has sunk below dialog 3.
    f.screen->actions()->deleteDialog(f.list()->dialogs()[1]);
    f.screen->activeRequest()->resolve(QVariantMap{{"forBoth", false}});
    QTRY_VERIFY(!f.screen->hasSelection());
    QVERIFY(!f.screen->conversation()); // the placeholder
    QCOMPARE(f.list()->conversationGeneration(), 2);
  }

  void openingADialogOnDesktop() {
    ChatsFixture f;
    OpenedConversations opened;
    ChatsScreenController controller;
    QVERIFY(f.start(1, {RowBuilder(2).names("Ann").at(kT2).unread(4), RowBuilder(3).at(kT1)}, 1280, opened.factory(),
                    &controller));
    QVERIFY(controller.isAttached());
    f.screen->openDialog(2);
    // Checked without waiting: opening zeroes the count locally, before any server answer.
    QCOMPARE(f.list()->dialogs()[0]->unreadCount(), 0);
    QVERIFY(f.list()->readDialogIds().contains(2));
    QCOMPARE(f.screen->selectedUserIdOrZero(), 2);
    QCOMPARE(opened.args[0].title, QStringLiteral("Ann"));
    QVERIFY(opened.args[0].desktopMode);
    // The first opening carries no count at all; choosing the dialog again then counts 1, 2 and so
    // on.
    QVERIFY(!opened.args[0].reopenCount);

    f.screen->openDialog(2); // chosen again: the same conversation hears of it
    QCOMPARE(opened.args.size(), 1);
    QCOMPARE(opened.updates.size(), 1);
    QCOMPARE(opened.updates[0].peerUserId, 2);
    QCOMPARE(opened.updates[0].reopenCount, 1);
    f.screen->openDialog(2);
    QCOMPARE(opened.updates.last().reopenCount, 2);

    opened.args[0].onOpenDialog(*f.list()->dialogs()[1]); // the conversation opens another dialog
    QCOMPARE(f.screen->selectedUserIdOrZero(), 3);
    QCOMPARE(opened.args.size(), 2);
    opened.args[1].onClose();
    QVERIFY(!f.screen->hasSelection());
    // closeDialog reports whether it closed something, so with no dialog open it returns false.
    QVERIFY(!controller.closeDialog());
    f.screen->openDialog(2);
    QVERIFY(controller.closeDialog());
    QVERIFY(!f.screen->conversation());
    // Destroying the screen must detach the controller, which can outlive it and must then answer
    // false.
    f.screen.reset();
    QVERIFY(!controller.isAttached());
    QVERIFY(!controller.closeDialog());
  }

  void aConversationWithoutAnUpdateHearsThroughItsProperties() {
    ChatsFixture f;
    QList<QPointer<QObject>> states;
    ConversationFactory factory = [&](const AppContext &, const ChatScreenParams &, QObject *parent) {
      auto *state = new QObject(parent);
      states.append(state);
      // With an empty update function, the screen writes the new parameters onto the state object
      // as properties. A plain QObject keeps unknown names as dynamic properties, so property()
      // can read them back.
      return ConversationHandle{state, {}};
    };
    QVERIFY(f.start(1, {RowBuilder(2).names("Ann").at(kT1)}, 1280, factory));
    f.screen->openDialog(2);
    f.screen->openDialog(2);
    QCOMPARE(states.size(), 1);
    QCOMPARE(states[0]->property("reopenCount").toInt(), 1);
    QCOMPARE(states[0]->property("title").toString(), QStringLiteral("Ann"));
  }

  void openingADialogOnMobilePushesAPage() {
    ChatsFixture f;
    OpenedConversations opened;
    QVERIFY(f.start(1, {RowBuilder(2).at(kT2).unread(4)}, 600, opened.factory()));
    QVERIFY(!f.screen->isDesktop());
    // Taken before opening, so the test can tell that opening adds no list fetch and closing adds
    // exactly one.
    const int reloads = f.requestsTo(QStringLiteral("/dialogs"));
    f.screen->openDialog(2);
    // At 600 px the dialog is a pushed page, held in mobileConversation, and the desktop selection
    // stays empty.
    QVERIFY(!f.screen->hasSelection());
    QCOMPARE(f.list()->dialogs()[0]->unreadCount(), 0);
    QVERIFY(f.screen->mobileConversation());
    QVERIFY(!opened.args[0].desktopMode);
    QCOMPARE(f.requestsTo(QStringLiteral("/dialogs")), reloads);
    f.server.script(QStringLiteral("/dialogs"), ChatsFixture::dialogs({RowBuilder(2).at(kT2)}));
    opened.args[0].onClose(); // the page is closed: the list reloads
    QVERIFY(!f.screen->mobileConversation());
    QTRY_COMPARE(f.requestsTo(QStringLiteral("/dialogs")), reloads + 1);
  }

  void theRailButtonRunsTheHomeAction() {
    TestContext t;
    int toggled = 0;
    ChatsScreenState withAction(t.context, nullptr, [&] { ++toggled; });
    withAction.triggerDesktopMenuButton();
    QCOMPARE(toggled, 1);
    ChatsScreenState without(t.context);
    without.triggerDesktopMenuButton(); // nothing to run

    // Rebuilt with another controller: the old one lets go, the new one closes this screen.
    ChatsScreenController first;
    ChatsScreenController second;
    without.setController(&first);
    QVERIFY(first.isAttached());
    without.setController(&second);
    QVERIFY(!first.isAttached() && second.isAttached());
    QVERIFY(!second.closeDialog()); // nothing open
  }

  // Each row starts at width 380 and applies its drags in order. The overshoot column is how far
  // the drags have gone below the 320 minimum since the last growth.
  void resizesAndCollapses_data() {
    QTest::addColumn<QList<double>>("drags");
    QTest::addColumn<double>("window");
    QTest::addColumn<double>("width"); // the panel width shown
    QTest::addColumn<bool>("collapsed");
    QTest::addColumn<double>("overshoot");
    QTest::newRow("stored 380 in a 1000 px window") << QList<double>{} << 1000.0 << 380.0 << false << 0.0;
    // 380 + 400 = 780, cut to half of 1000.
    QTest::newRow("limited to half the window") << QList<double>{400} << 1000.0 << 500.0 << false << 0.0;
    // 380 - 50 = 330, then 310 is held at 320 with 10 left over.
    QTest::newRow("stops at the minimum") << QList<double>{-50, -20} << 1280.0 << 320.0 << false << 10.0;
    QTest::newRow("16 px past it collapses") << QList<double>{-50, -20, -6} << 1280.0 << 84.0 << true << 0.0;
    // The first drag lands exactly on 320, then 5 + 5 + 5 + 1 reaches 16, so small steps must be
    // summed.
    QTest::newRow("in small steps too") << QList<double>{-60, -5, -5, -5, -1} << 1280.0 << 84.0 << true << 0.0;
    // The overshoot of 10 is dropped when the panel grows to 325; the last drag then passes the
    // minimum by 1. Without the reset it would collapse.
    QTest::newRow("growing again resets it") << QList<double>{-60, -10, 5, -6} << 1280.0 << 320.0 << false << 1.0;
    QTest::newRow("left on the column does nothing") << QList<double>{-80, -10} << 1280.0 << 84.0 << true << 0.0;
    // The first drag goes 20 past the minimum and collapses the list. Any move right then jumps to
    // 320 rather than adding to 84.
    QTest::newRow("right on the column expands to 320") << QList<double>{-80, 1} << 1280.0 << 320.0 << false << 0.0;
  }
  void resizesAndCollapses() {
    QFETCH(QList<double>, drags);
    QFETCH(double, window);
    QFETCH(double, width);
    QFETCH(bool, collapsed);
    QFETCH(double, overshoot);
    ChatsDesktopFrame frame;
    for (double dx : drags)
      frame.handleDesktopListResize(dx, ChatsDesktopFrame::maxListWidth(window));
    QCOMPARE(frame.listWidth(window), width);
    QCOMPARE(frame.desktopListCollapsed(), collapsed);
    QCOMPARE(frame.collapseDragAccumulator(), overshoot);
    // The handle follows the shown width, collapsed or not: 380 gives 444.5 and 84 gives 148.5.
    QCOMPARE(frame.handleX(window), width + 70 - 5.5);
  }

  void theCollapsedSearchButtonExpandsForASearch() {
    ChatsFixture f;
    QVERIFY(f.start(1, {RowBuilder(2).names("Ann").at(kT1)}));
    ChatsDesktopFrame *frame = f.screen->desktopFrame();
    // One drag is enough: 380 - 100 is 40 below the minimum, well past the 16 that collapses it.
    f.screen->handleDesktopListResize(-100);
    QVERIFY(frame->desktopListCollapsed());

    // The spy must exist before the call, as the signal is counted straight after it.
    QSignalSpy focus(f.screen.get(), &ChatsScreenState::focusSearchRequested);
    f.screen->expandCollapsedSearch();
    QCOMPARE(focus.size(), 1);
    QVERIFY(!frame->desktopListCollapsed() && frame->searchExpandedFromCollapsed());
    QCOMPARE(frame->listWidth(1280), 320.0);
    f.screen->setSearchFocused(true);
    f.screen->setSearchFocused(false); // left empty: collapses again
    QVERIFY(frame->desktopListCollapsed() && !frame->searchExpandedFromCollapsed());

    // Typing a name and opening a result collapses it too.
    f.screen->expandCollapsedSearch();
    f.screen->setSearchFocused(true);
    f.server.script(QStringLiteral("/users/search"), ChatsFixture::users({RowBuilder(7).names("Bob")}));
    f.screen->setSearchText(QStringLiteral("bo"));
    QTRY_COMPARE(f.list()->searchResults().size(), 1);
    // Opening a result ends the search: the text is cleared, and the list returns to the collapsed
    // state it was expanded from.
    f.screen->openSearchResult(7);
    QVERIFY(frame->desktopListCollapsed());
    QCOMPARE(f.screen->searchText(), QString());
    QVERIFY(!f.screen->isSearching());
    QCOMPARE(f.screen->selectedUserIdOrZero(), 7);

    // Widened by hand, it stays open.
    f.screen->expandCollapsedSearch();
    // A manual drag makes the expansion permanent, so losing focus with an empty field no longer
    // collapses the list.
    f.screen->handleDesktopListResize(30);
    f.screen->setSearchFocused(true);
    f.screen->setSearchFocused(false);
    QVERIFY(!frame->desktopListCollapsed());
  }
};

// Runs on a QCoreApplication: these tests need an event loop but no windows.
QTEST_GUILESS_MAIN(TestChatsDialogActions)
#include "tst_chats_dialog_actions.moc"
