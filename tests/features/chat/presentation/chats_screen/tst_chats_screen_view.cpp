/*
 * Drives the chats screen from outside, with real mouse and key events on a live QML view, and
 * checks what it shows and which requests it sends. Each test builds a fixture with scripted
 * server replies, loads ChatsScreen over the fixture's screen state, then polls with QTRY macros
 * because bindings, replies and animations land in later event loop turns. Timeouts that belong to
 * the app run on the fixture's clock, which a test moves by hand. Time zone, language and
 * accessibility are process-wide, so the set-up slots fix the first two and the accessibility test
 * is declared last, as QTest runs slots in declaration order.
 */
#include "accessibility_walk.h"
#include "app_language.h"
#include "caret_blink.h"
#include "chat_realtime_service.h"
#include "chats_desktop_frame.h"
#include "chats_realtime_handler.h"
#include "chats_screen_fixture.h"
#include "message_outbox.h"
#include "scripted_websocket_server.h"
#include "task_outcome.h"
#include "view_harness.h"

#include <QFont>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>

#include <ctime>

namespace {

// With the zone set in initTestCase(), 06:05 UTC reads 09:05, and the list shows it as a time. The
// other stamp is days older and shows as the date 10.03.
const QString kToday = QStringLiteral("2026-03-14T06:05:00Z");
const QString kEarlier = QStringLiteral("2026-03-10T18:30:00Z");

// One row for each way a dialog can be titled and previewed. The tests start with user id 1, so
// row 1 is the dialog with oneself; row 2 has a full name and a pin, row 3 a first name, row 4
// only a username and row 5 nothing but its id. The number after a text or voice message is its
// sender, which is why row 2 reads as written by the user. Tests rely on these ids, on 2 being the
// only pinned row and on the unread counts 3 and 120.
QList<UserProfile> sampleDialogs() {
  return {
      RowBuilder(1).at(kEarlier).text(QStringLiteral("note to self"), 1),
      RowBuilder(2)
          .names(QStringLiteral("Anna"), QStringLiteral("Petrova"))
          .pinned(0)
          .at(kToday)
          .text(QStringLiteral("See you at nine"), 1)
          .status(QStringLiteral("read"))
          .online(true),
      RowBuilder(3)
          .names(QStringLiteral("Boris"))
          .at(kToday)
          .text(QStringLiteral("Did you get the files?"), 3)
          .unread(3),
      RowBuilder(4).username(QStringLiteral("cosmo")).at(kEarlier).voice(4).unread(120),
      RowBuilder(5).at(kEarlier).text(QStringLiteral("[[zentrel_forward:e30=]]\nForwarded news"), 5),
  };
}

// QTest wants whole window coordinates, while an item's width and height are in its own, so the
// middle is mapped to the scene first. The point is a snapshot: take it again if the item has
// moved.
QPoint centreOf(QQuickItem *item) {
  return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
}

} // namespace

// Holds no fields, so tests share nothing through the object. In every test the harness is
// declared after the fixture and so is destroyed before it, since the view works on a raw pointer
// to the state that the fixture owns.
class TestChatsScreenView : public QObject {
  Q_OBJECT

  static QQuickItem *inWindow(ViewHarness &h, const QString &name) { return findItem(h.view()->contentItem(), name); }

  // Collects texts depth first in child order, so a caller may compare the result with an ordered
  // list. A null or hidden item gives an empty list, and a hidden parent cuts off its whole
  // subtree.
  static QStringList textsIn(QQuickItem *item) {
    QStringList out;
    if (!item || !item->isVisible())
      return out;
    // Icons in this font are text items too, and their glyph names would otherwise turn up among
    // the labels. The class is matched by name because QQuickText is private to Qt Quick.
    if (item->inherits("QQuickText") &&
        item->property("font").value<QFont>().family() != QStringLiteral("Material Icons")) {
      const QString text = item->property("text").toString();
      if (!text.isEmpty())
        out << text;
    }
    for (QQuickItem *child : item->childItems())
      out << textsIn(child);
    return out;
  }

  // How many visible items of this name are below `root` (the row has one avatar per layout).
  static int visibleNamed(QQuickItem *root, const QString &name) {
    // The root itself counts as well. It must not be null, unlike in textsIn(), so callers wait
    // for the row to exist first.
    int n = root->objectName() == name && root->isVisible() ? 1 : 0;
    for (QQuickItem *child : root->childItems())
      n += visibleNamed(child, name);
    return n;
  }

private slots:
  void initTestCase() {
    // Must come before any time is formatted, or the expected 09:05 would depend on the machine.
    // tzset() makes the C library take up the changed variable.
    qputenv("TZ", "Europe/Moscow");
    tzset();
  }
  // Runs before every test, because the language is a singleton and desktopFrameInBothLanguages()
  // leaves it in English.
  void init() { AppLanguage::instance()->setRussian(); }

  void aLostConnectionIsShownAndTheListReloadsOnReturn() {
    ScriptedWebSocketServer sockets;
    ChatsFixture f;
    ChatRealtimeService service(&f.t.clock, sockets.api());
    // The service goes into the context before start(), so that the screen state is made with it.
    // It borrows the fixture's clock and is therefore declared after the fixture.
    f.t.context.realtime = &service;
    QVERIFY(f.start(1, {RowBuilder(2).names(QStringLiteral("Vera")).online(true).at(kEarlier).text("hi", 2)}));
    ViewHarness h(QSize(1280, 720));
    QVERIFY(h.load("Chat", "ChatsScreen", f.screen.get()));
    startTask(service.connect(1));
    QTRY_COMPARE(service.state(), ChatRealtimeService::State::Open);
    QTRY_VERIFY(h.find("dialog-item-2"));
    QQuickItem *line = h.find("connectingLine");
    QVERIFY(line && !line->isVisible());
    // Looks the row up anew on each call, as a reload may replace the item. Exactly one visible
    // dot is expected, even if the row holds one per layout.
    const auto veraOnline = [&] { return visibleNamed(h.find("dialog-item-2"), QStringLiteral("presenceDot")) == 1; };
    QVERIFY(veraOnline());

    // The server goes away: after 2 s the list says so, and nobody shows as online.
    sockets.refuseConnections();
    // Refusing comes before the abort, so that no reconnect can succeed in between and the service
    // stays in Waiting.
    sockets.abort(0);
    QTRY_COMPARE(service.state(), ChatRealtimeService::State::Waiting);
    // Pins the delay from both sides: at 1999 ms the line is still hidden, and one more
    // millisecond makes the full 2 s.
    f.t.clock.advance(std::chrono::milliseconds(1999));
    QVERIFY(!line->isVisible());
    f.t.clock.advance(std::chrono::milliseconds(1));
    QTRY_VERIFY(line->isVisible());
    QCOMPARE(line->property("text").toString(), QStringLiteral("Соединение..."));
    QTRY_VERIFY(!veraOnline());
    h.savePng(QStringLiteral("chats_connecting_ru"));

    // Back: one reload brings what arrived meanwhile.
    const int reloads = f.requestsTo(QStringLiteral("/dialogs"));
    // The reply has to be in place before connections are accepted, since the reload follows the
    // reconnect. Boris is new in it, so his row proves that the list came from this reply.
    f.server.script(QStringLiteral("/dialogs"),
                    ChatsFixture::dialogs({RowBuilder(2).names(QStringLiteral("Vera")).online(true).at(kEarlier),
                                           RowBuilder(3).names(QStringLiteral("Boris")).at(kEarlier).text("pss", 3)}));
    QVERIFY(sockets.acceptConnections());
    // The next connection attempt waits on the fixture's clock, so accepting connections alone
    // would not bring the service back.
    f.t.clock.advance(std::chrono::seconds(2));
    QTRY_COMPARE(service.state(), ChatRealtimeService::State::Open);
    QTRY_VERIFY(h.find("dialog-item-3"));
    // Counted against the number taken before the return: exactly one more request, not one per
    // event.
    QCOMPARE(f.requestsTo(QStringLiteral("/dialogs")), reloads + 1);
    QVERIFY(!line->isVisible());
    QTRY_VERIFY(veraOnline());
    // Warnings from the QML engine fail the test and are printed as its message, so a broken
    // binding is noticed even when the checks above pass.
    QVERIFY2(h.warnings().isEmpty(), qPrintable(h.warnings().join("\n")));
    startTask(service.disconnect());
  }

  void aDialogWithAMessageNotSentIsMarked() {
    ChatsFixture f;
    QVERIFY(f.start(1, {RowBuilder(2).names(QStringLiteral("Vera")).at(kEarlier).text("hi", 2)}));
    ViewHarness h(QSize(1280, 720));
    QVERIFY(h.load("Chat", "ChatsScreen", f.screen.get()));
    QTRY_VERIFY(h.find("dialog-item-2"));
    const auto marked = [&] { return visibleNamed(h.find("dialog-item-2"), QStringLiteral("dialogSendFailed")) == 1; };
    QVERIFY(!marked());

    MessageOutbox::Draft draft;
    draft.text = QStringLiteral("are you there?");
    draft.createdAt = kEarlier;
    // Both replies are set before add(), which sets the sending off. The 503 leaves the draft
    // unsent, and that is what marks the row.
    f.server.script(QStringLiteral("/messages/dialog"), ScriptedReply::json("{\"messages\":[]}"));
    f.server.script(QStringLiteral("/messages/send"), ScriptedReply::json("{\"detail\":\"busy\"}", 503));
    f.t.outbox.add(1, 2, {draft}, std::nullopt);
    QTRY_VERIFY(marked());
    h.savePng(QStringLiteral("chats_unsent_mark"));

    // Sent on the next try: the mark goes.
    f.server.script(QStringLiteral("/messages/dialog"), ScriptedReply::json("{\"messages\":[]}"));
    // Retries for user 1, the same id that add() got first; the 2 there is the dialog.
    f.t.outbox.flush(1);
    QTRY_VERIFY(!marked());
    QVERIFY2(h.warnings().isEmpty(), qPrintable(h.warnings().join("\n")));
  }

  void desktopFrameInBothLanguages() {
    ChatsFixture f;
    QVERIFY(f.start(1, sampleDialogs()));
    ViewHarness h(QSize(1280, 720));
    QVERIFY(h.load("Chat", "ChatsScreen", f.screen.get()));
    QTRY_VERIFY(f.screen->isDesktop());
    QVERIFY(h.find("desktopFrame"));
    QTRY_VERIFY(h.find("pinned-dialog-2"));
    const QStringList texts = h.visibleTexts();
    // Each text stands for one case of sampleDialogs(): 120 unread is capped to 99+ while 3 stays
    // 3, a missing name falls back to @cosmo and then to ID 5, and the user's own message gets a
    // prefix. The match is on whole strings, so "Forwarded news" also proves that the marker line
    // before it is not shown.
    for (const QString &text : {QStringLiteral("Избранное"), QStringLiteral("Anna Petrova"),
                                QStringLiteral("Вы: See you at nine"), QStringLiteral("09:05"), QStringLiteral("10.03"),
                                QStringLiteral("3"), QStringLiteral("99+"), QStringLiteral("Голосовое сообщение"),
                                QStringLiteral("@cosmo"), QStringLiteral("ID 5"), QStringLiteral("Forwarded news"),
                                QStringLiteral("note to self"), QStringLiteral("Выберите, кому хотели бы написать")})
      QVERIFY2(texts.contains(text), qPrintable(text));
    // Both rows contain the mark and only its visibility differs, so the check is on isVisible()
    // and not on whether the item exists.
    QVERIFY(findItem(h.find("dialog-item-5"), "forwardMark")->isVisible());
    QVERIFY(!findItem(h.find("dialog-item-3"), "forwardMark")->isVisible());
    QCOMPARE(h.find("listPanel")->width(), 380.0);
    // 380 + 70 - 5.5 puts the handle at 444.5, so its place depends on the list width checked
    // above.
    QCOMPARE(h.find("resizeHandle")->x(), 380.0 + 70 - 5.5);
    QTest::qWait(50);
    h.savePng(QStringLiteral("chats_desktop_ru"));

    // Switched while the view is up: the texts have to change in place, without loading the screen
    // again. The snapshot is taken only after the first English title has appeared.
    AppLanguage::instance()->setEnglish();
    QTRY_VERIFY(h.visibleTexts().contains(QStringLiteral("Saved Messages")));
    const QStringList english = h.visibleTexts();
    for (const QString &text : {QStringLiteral("You: See you at nine"), QStringLiteral("Voice message"),
                                QStringLiteral("Choose who you want to message")})
      QVERIFY2(english.contains(text), qPrintable(text));
    QVERIFY(h.find("searchField")->property("placeholderText").toString() == QStringLiteral("Search"));
    h.savePng(QStringLiteral("chats_desktop_en"));
    QVERIFY2(h.warnings().isEmpty(), qPrintable(h.warnings().join("\n")));
  }

  void rightClickOpensTheMenuOnDesktopOnly() {
    ChatsFixture f;
    QVERIFY(f.start(1, sampleDialogs()));
    ViewHarness h(QSize(1280, 720));
    QVERIFY(h.load("Chat", "ChatsScreen", f.screen.get()));
    QTRY_VERIFY(h.find("dialog-item-3"));
    QQuickItem *row = h.find("dialog-item-3");
    QTest::mouseClick(h.view(), Qt::RightButton, Qt::NoModifier, centreOf(row));
    // The lookup is repeated on each poll and the first half guards against null, because the menu
    // may not exist yet when polling starts.
    QTRY_VERIFY(inWindow(h, "dialogActionsMenu") && inWindow(h, "dialogActionsMenu")->isVisible());
    const QStringList entries = textsIn(inWindow(h, "dialogActionsMenu"));
    // Compared as a whole and in order, so an added or moved entry fails here. Row 3 is not
    // pinned, hence the entry that pins it.
    QCOMPARE(entries, (QStringList{"Закрепить", "Очистить историю", "Удалить чат"}));
    h.savePng(QStringLiteral("chats_desktop_menu"));

    // Delete asks with the dialog; the checkbox line toggles the choice for the peer.
    h.click(inWindow(h, "menuEntry-delete_chat"));
    QTRY_VERIFY(inWindow(h, "destructiveDialog") && inWindow(h, "destructiveDialog")->isVisible());
    const QStringList dialogTexts = textsIn(inWindow(h, "destructiveDialog"));
    QVERIFY(dialogTexts.contains(QStringLiteral("Вы точно хотите удалить всю переписку с Boris?")));
    QVERIFY(dialogTexts.contains(QStringLiteral("Также удалить для Boris")));
    QVERIFY(dialogTexts.contains(QStringLiteral("Это нельзя будет отменить.")));
    // Ticks the choice that must arrive as forBoth = true in the request body below.
    h.click(inWindow(h, "alsoForPeer"));
    QTest::qWait(200);
    h.savePng(QStringLiteral("chats_desktop_delete_dialog"));
    h.click(inWindow(h, "destructiveConfirm"));
    QTRY_COMPARE(f.requestsTo(QStringLiteral("/dialogs/delete")), 1);
    QCOMPARE(ChatsFixture::bodyOf(f.server.last()).at("forBoth").as_bool(), true);
    // The pinned dialog 2 leads and 3 is gone. The unpinned model leaves out 2 as well, which
    // gives the three rows that the list view counts.
    QTRY_COMPARE(idsOf(f.list()->dialogs()), (QList<qint64>{2, 1, 4, 5}));
    QCOMPARE(idsOf(f.list()->unpinnedModel()->rows()), (QList<qint64>{1, 4, 5}));
    QTRY_COMPARE(h.find("dialogList")->property("count").toInt(), 3);
    QTRY_VERIFY(!h.visibleTexts().contains(QStringLiteral("Boris")));

    // A left click opens the dialog; in search mode a right click opens nothing.
    h.click(h.find("dialog-item-4"));
    QCOMPARE(f.screen->selectedUserIdOrZero(), 4);
    // Set as the default reply, so it answers the search whatever path it uses and however many
    // requests the two letters cause.
    f.server.setDefaultReply(ChatsFixture::users({RowBuilder(7).names("Vera").online(true)}));
    QQuickItem *field = h.find("searchField");
    // The click gives the field focus; keyClick() sends to the window, and the keys go to
    // whichever item has it.
    h.click(field);
    for (char c : {'v', 'e'})
      QTest::keyClick(h.view(), c);
    QTRY_VERIFY(h.find("dialog-item-7"));
    QVERIFY(h.visibleTexts().contains(QStringLiteral("в сети")));
    // A search result tells presence in words, so the dot may be either absent or hidden.
    QVERIFY(!h.find("dialog-item-7")->findChild<QQuickItem *>("presenceDot") ||
            !findItem(h.find("dialog-item-7"), "presenceDot")->isVisible());
    QTest::mouseClick(h.view(), Qt::RightButton, Qt::NoModifier, centreOf(h.find("dialog-item-7")));
    // Nothing can be polled for when the point is that nothing happens, so the menu gets some real
    // time in which it could have opened.
    QTest::qWait(100);
    QVERIFY(!f.screen->activeRequest());
    // The search field's caret rests like the composer's: still after 10 s, blinking on a key.
    CaretBlink *caret = f.screen->searchCaret();
    QVERIFY(caret->blinking());
    f.t.clock.advance(CaretBlink::kBlinkTimeout);
    QVERIFY(!caret->blinking());
    QVERIFY(findItem(field, "searchCaret")->isVisible());
    // Shift types nothing, so it is the key press itself that restarts the blinking and not a
    // change of the text.
    QTest::keyClick(h.view(), Qt::Key_Shift);
    QVERIFY(caret->blinking());
    h.savePng(QStringLiteral("chats_desktop_search"));
    QVERIFY2(h.warnings().isEmpty(), qPrintable(h.warnings().join("\n")));
  }

  void longPressOpensTheMenuOnMobile() {
    ChatsFixture f;
    // The width is given to the state and to the view alike, so both start out in the mobile
    // layout.
    QVERIFY(f.start(1, sampleDialogs(), 420));
    ViewHarness h(QSize(420, 800));
    QVERIFY(h.load("Chat", "ChatsScreen", f.screen.get()));
    QTRY_VERIFY(!f.screen->isDesktop());
    QTRY_VERIFY(h.find("dialog-item-3"));
    QVERIFY(h.find("mobileChatsPage"));
    h.savePng(QStringLiteral("chats_mobile_ru"));

    // A right click is no gesture of the mobile layout.
    QTest::mouseClick(h.view(), Qt::RightButton, Qt::NoModifier, centreOf(h.find("dialog-item-3")));
    QTest::qWait(50);
    QVERIFY(!f.screen->activeRequest());

    // The button stays down while the next line polls, and that wait is the long press. The
    // release comes only once the menu is requested, and must not then count as a tap that opens
    // the dialog.
    QTest::mousePress(h.view(), Qt::LeftButton, Qt::NoModifier, centreOf(h.find("dialog-item-3")));
    QTRY_VERIFY(f.screen->activeRequest());
    QTest::mouseRelease(h.view(), Qt::LeftButton, Qt::NoModifier, centreOf(h.find("dialog-item-3")));
    QVERIFY(!f.screen->hasSelection());
    QTRY_VERIFY(inWindow(h, "menuEntry-clear_history"));
    h.click(inWindow(h, "menuEntry-clear_history"));
    // The menu's request gives way to one of another kind, so checking that a request is active
    // would not be enough.
    QTRY_VERIFY(f.screen->activeRequest() && f.screen->activeRequest()->kind() == QStringLiteral("dialogSheet"));
    QTRY_VERIFY(inWindow(h, "destructiveSheet") && inWindow(h, "destructiveSheet")->isVisible());
    QTest::qWait(300);
    const QStringList sheet = textsIn(inWindow(h, "destructiveSheet"));
    for (const QString &text : {QStringLiteral("Очистить историю"), QStringLiteral("Очистить только у себя"),
                                QStringLiteral("Очистить у меня и Boris"), QStringLiteral("Отмена")})
      QVERIFY2(sheet.contains(text), qPrintable(text));
    h.savePng(QStringLiteral("chats_mobile_sheet"));
    // The opposite of the desktop delete test: this choice must send forBoth = false.
    h.click(inWindow(h, "sheetOnlyForMe"));
    QTRY_COMPARE(f.requestsTo(QStringLiteral("/dialogs/clear")), 1);
    QCOMPARE(ChatsFixture::bodyOf(f.server.last()).at("forBoth").as_bool(), false);
    QVERIFY2(h.warnings().isEmpty(), qPrintable(h.warnings().join("\n")));
  }

  void theEdgeResizesAndCollapses() {
    ChatsFixture f;
    QVERIFY(f.start(1, sampleDialogs()));
    ViewHarness h(QSize(1280, 720));
    QVERIFY(h.load("Chat", "ChatsScreen", f.screen.get()));
    QTRY_VERIFY(h.find("resizeHandle"));
    QQuickItem *handle = h.find("resizeHandle");
    QCOMPARE(handle->property("cursorShape").toInt(), int(Qt::SizeHorCursor));
    QPoint at = centreOf(handle);
    QTest::mousePress(h.view(), Qt::LeftButton, Qt::NoModifier, at);
    // Ten moves of 10 take the pointer 100 to the left, from a list width of 380 to 280. The list
    // does not stay at that width but collapses to 84.
    for (int step = 0; step < 10; ++step) {
      at.rx() -= 10;
      QTest::mouseMove(h.view(), at);
    }
    QTest::mouseRelease(h.view(), Qt::LeftButton, Qt::NoModifier, at);
    QTRY_VERIFY(f.screen->desktopFrame()->desktopListCollapsed());
    QTRY_COMPARE(h.find("listPanel")->width(), 84.0);
    QVERIFY(h.find("collapsedSearchButton")->isVisible());
    QVERIFY(findItem(h.find("dialog-item-3"), "compactAvatar")->isVisible());
    h.savePng(QStringLiteral("chats_desktop_collapsed"));

    h.click(h.find("collapsedSearchButton"));
    // Opens at 320, not at the 380 it had before the drag, and the search field takes the focus
    // without another click.
    QTRY_COMPARE(h.find("listPanel")->width(), 320.0);
    QTRY_VERIFY(h.find("searchField")->hasActiveFocus());
    QVERIFY2(h.warnings().isEmpty(), qPrintable(h.warnings().join("\n")));
  }

  void pinnedRowsAreDraggedIntoANewOrder() {
    ChatsFixture f;
    QVERIFY(f.start(1, {RowBuilder(2).names("Anna").pinned(0), RowBuilder(3).names("Boris").pinned(1),
                        RowBuilder(4).names("Vera").pinned(2), RowBuilder(5).at(kToday)}));
    ViewHarness h(QSize(1280, 720));
    QVERIFY(h.load("Chat", "ChatsScreen", f.screen.get()));
    QTRY_VERIFY(h.find("pinned-dialog-4"));
    // Drops the requests made while loading, so only those of the drag are counted.
    f.server.clearRequests();
    QPoint at = centreOf(h.find("pinned-dialog-2"));
    // 20 below the middle of the last pinned row, so that the dragged row clearly passes it.
    const QPoint target = centreOf(h.find("pinned-dialog-4")) + QPoint(0, 20);
    QTest::mousePress(h.view(), Qt::LeftButton, Qt::NoModifier, at);
    while (at.y() < target.y()) {
      // Moves in steps of 15 and cuts the last one short, so the pointer ends exactly on the
      // target: with 5 left it moves 5.
      at.ry() = std::min(at.y() + 15, target.y());
      QTest::mouseMove(h.view(), at);
    }
    QTest::mouseRelease(h.view(), Qt::LeftButton, Qt::NoModifier, at);
    // Dragging 2 below 4 turns 2, 3, 4 into 3, 4, 2. The unpinned 5 stays behind them, and the
    // whole drag sends one reorder request.
    QTRY_COMPARE(idsOf(f.list()->dialogs()), (QList<qint64>{3, 4, 2, 5}));
    QTRY_COMPARE(f.requestsTo(QStringLiteral("/dialogs/reorder-pins")), 1);
    QVERIFY(!f.screen->hasSelection()); // a drag is no tap
    QVERIFY2(h.warnings().isEmpty(), qPrintable(h.warnings().join("\n")));
  }

  void typingShowsInThePreview() {
    ChatsFixture f;
    QVERIFY(f.start(1, sampleDialogs()));
    ViewHarness h(QSize(1280, 720));
    QVERIFY(h.load("Chat", "ChatsScreen", f.screen.get()));
    QTRY_VERIFY(h.find("dialog-item-3"));
    // Told straight to the realtime handler, so this test needs no socket.
    f.screen->realtime()->setUserTyping(3, true);
    QQuickItem *typing = findItem(h.find("dialog-item-3"), "typingPreview");
    QTRY_VERIFY(typing->isVisible());
    // Only the beginning is compared, which leaves the number of dots open.
    QVERIFY(typing->property("text").toString().startsWith(QStringLiteral("печатает.")));
    QVERIFY(!findItem(h.find("dialog-item-3"), "dialogPreview")->isVisible());
    h.savePng(QStringLiteral("chats_desktop_typing"));
    f.screen->realtime()->setUserTyping(3, false);
    QTRY_VERIFY(!typing->isVisible());
  }

  void emptyAndLoadingStates() {
    ChatsFixture f;
    // Does without start() and builds the state by hand, because the loading state must be seen.
    // The held reply is scripted before the state exists, as creating it leads to the request.
    QVERIFY(f.storeUserId(1));
    f.server.script(QStringLiteral("/dialogs"), ScriptedReply::hold());
    f.screen = std::make_unique<ChatsScreenState>(f.t.context);
    ViewHarness h(QSize(1280, 720));
    QVERIFY(h.load("Chat", "ChatsScreen", f.screen.get()));
    // Once the server holds the request, the list is surely still loading, so the spinner check
    // cannot race with the answer.
    QTRY_COMPARE(f.server.heldCount(), 1);
    QVERIFY(h.find("listSpinner")->isVisible());
    f.server.answerHeld(ChatsFixture::dialogs({}));
    QTRY_VERIFY(h.find("emptyText")->isVisible());
    QCOMPARE(h.find("emptyText")->property("text").toString(), QStringLiteral("Диалогов пока нет"));
    h.savePng(QStringLiteral("chats_desktop_empty"));
    QVERIFY2(h.warnings().isEmpty(), qPrintable(h.warnings().join("\n")));
  }

  // Last: turning accessibility on stays for the whole process.
  void aScreenReaderNamesEveryControlAndRow_data() {
    // QTest runs the test of the same name once per row; the column name and type must match its
    // QFETCH.
    QTest::addColumn<int>("width");
    QTest::newRow("desktop") << 1280;
    QTest::newRow("mobile") << 420;
  }

  void aScreenReaderNamesEveryControlAndRow() {
    QFETCH(int, width);
    // Comes before the view is loaded, so the items are created with accessibility already on.
    accessibility_walk::activate();
    ChatsFixture f;
    QVERIFY(f.start(1, sampleDialogs(), width));
    ViewHarness h(QSize(width, 800));
    QVERIFY(h.load("Chat", "ChatsScreen", f.screen.get()));
    QTRY_VERIFY(h.find("dialog-item-3"));
    // With the row menu open, its entries too.
    if (width > 1000) {
      QTest::mouseClick(h.view(), Qt::RightButton, Qt::NoModifier, centreOf(h.find("dialog-item-3")));
      QTRY_VERIFY(inWindow(h, "dialogActionsMenu") && inWindow(h, "dialogActionsMenu")->isVisible());
    }
    // Renders a frame before the walk; the picture itself is not used.
    h.grab();
    const accessibility_walk::Findings found = accessibility_walk::controlsOf(h.view());
    // Guards the next check, which would also pass if the walk had found no controls at all.
    QVERIFY(found.controls > 5);
    QVERIFY2(found.unnamed.isEmpty(), qPrintable(found.unnamed.join(QStringLiteral(", "))));
    // Dialogs are list items named by the peer, and pressing one opens it.
    QAccessibleInterface *row = QAccessible::queryAccessibleInterface(h.find("dialog-item-4"));
    QVERIFY(row);
    QCOMPARE(row->role(), QAccessible::ListItem);
    QCOMPARE(row->text(QAccessible::Name), h.find("dialog-item-4")->property("title").toString());
    if (width > 1000) {
      // The menu opened above has to be closed first, so that the press acts on the row with no
      // request active.
      QTest::keyClick(h.view(), Qt::Key_Escape);
      QTRY_VERIFY(!f.screen->activeRequest());
      row->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
      QTRY_COMPARE(f.screen->selectedUserIdOrZero(), 4);
    }
  }
};

// Supplies main() with a GUI application. The moc output is included below because the Q_OBJECT
// class is defined in this source and not in a header.
QTEST_MAIN(TestChatsScreenView)
#include "tst_chats_screen_view.moc"
