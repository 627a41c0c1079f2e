/*
 * Drives the state behind the dialog list through loading, merging, caching, searching and
 * reordering, without any view. Some tests build a bare ChatsListState and feed it server lists
 * with applyDialogs(); the others run a whole ChatsScreenState from ChatsFixture against a
 * scripted HTTP server. A list from the server is merged with the rows on screen and with the
 * local marks for cleared, removed and read dialogs, then sorted into pins and newest first.
 * Replies are queued per path and must be scripted before the action that sends the request. Held
 * replies keep a request open, so that the state in between can be checked.
 */
#include "app_language.h"
#include "chats_screen_fixture.h"
#include "chats_search.h"
#include "dialog_ordering.h"
#include "dialogs_cache.h"
#include "dialogs_cache_io.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>

// The table-driven merge test keeps these types in its columns, which go through Qt's meta-type
// system.
Q_DECLARE_METATYPE(UserProfile)
Q_DECLARE_METATYPE(QList<UserProfile>)

namespace {

// One day apart and ascending: a row at kT3 sorts above one at kT2, and that above kT1.
const QString kT1 = QStringLiteral("2026-03-10T10:00:00Z");
const QString kT2 = QStringLiteral("2026-03-11T10:00:00Z");
const QString kT3 = QStringLiteral("2026-03-12T10:00:00Z");

// Gives the counts in list order, so a comparison checks each count together with its place.
QList<qint64> unreadOf(const DialogRows &rows) {
  QList<qint64> counts;
  for (const DialogRow &row : rows)
    counts.append(row->unreadCount());
  return counts;
}

} // namespace

class TestChatsListState : public QObject {
  Q_OBJECT

private slots:
  // Runs before each test and each data row; the language is one shared instance, so it is set
  // anew every time.
  void init() { AppLanguage::instance()->setRussian(); }

  void withoutAStoredUserNothingIsLoaded() {
    ChatsFixture f;
    // Built without storing a user id first. The screen starts in the loading state, finds no
    // user, and has to leave that state without having sent a request.
    f.screen = std::make_unique<ChatsScreenState>(f.t.context);
    QVERIFY(f.screen->isLoading());
    QTRY_VERIFY(!f.screen->isLoading());
    QVERIFY(!f.list()->currentUserId());
    QCOMPARE(f.server.requestCount(), 0);
    QVERIFY(f.list()->dialogs().isEmpty());
  }

  // The columns "shown", "cleared", "removed" and "read" are the state before the merge, "server"
  // is the incoming list, and "ids" and "unread" are the expected rows from top to bottom.
  void mergesAServerList_data() {
    QTest::addColumn<QList<UserProfile>>("shown");
    QTest::addColumn<QList<qint64>>("cleared");
    QTest::addColumn<QList<qint64>>("removed");
    QTest::addColumn<QList<qint64>>("read");
    QTest::addColumn<QList<UserProfile>>("server");
    QTest::addColumn<QList<qint64>>("ids");
    QTest::addColumn<QList<qint64>>("unread");

    const QList<qint64> none;
    // Pin orders 0 and 1 put 4 before 3; the rest follow by time, 5 at kT2 before 2 at kT1.
    QTest::newRow("pins first, then newest") << QList<UserProfile>{} << none << none << none
                                             << QList<UserProfile>{RowBuilder(2).at(kT1), RowBuilder(3).pinned(1),
                                                                   RowBuilder(4).pinned(0), RowBuilder(5).at(kT2)}
                                             << QList<qint64>{4, 3, 5, 2} << QList<qint64>{0, 0, 0, 0};
    // The larger of both counts is kept: 3 shown against 1 from the server stays 3, while in the
    // next row 5 beats 3.
    QTest::newRow("a lower server count keeps the shown one")
        << QList<UserProfile>{RowBuilder(2).at(kT1).unread(3)} << none << none << none
        << QList<UserProfile>{RowBuilder(2).at(kT1).unread(1)} << QList<qint64>{2} << QList<qint64>{3};
    QTest::newRow("a higher server count wins")
        << QList<UserProfile>{RowBuilder(2).at(kT1).unread(3)} << none << none << none
        << QList<UserProfile>{RowBuilder(2).at(kT1).unread(5)} << QList<qint64>{2} << QList<qint64>{5};
    // The read mark overrides the larger-count rule: 3 shown and 1 from the server would give 3,
    // yet the row shows 0.
    QTest::newRow("an opened dialog shows 0")
        << QList<UserProfile>{RowBuilder(2).at(kT1).unread(3)} << none << none << QList<qint64>{2}
        << QList<UserProfile>{RowBuilder(2).at(kT1).unread(1)} << QList<qint64>{2} << QList<qint64>{0};
    // Dialog 3 is the newer one and would be on top; its removal mark drops it from the merged
    // list altogether.
    QTest::newRow("a deleted dialog stays hidden")
        << QList<UserProfile>{} << none << QList<qint64>{3} << none
        << QList<UserProfile>{RowBuilder(2).at(kT1), RowBuilder(3).at(kT2)} << QList<qint64>{2} << QList<qint64>{0};
    // At kT3 the server's row 3 would come first with 5 unread. The clear mark takes its text,
    // time and count, and a row without a time sorts below 2 at kT1.
    QTest::newRow("a cleared dialog stays empty and sinks")
        << QList<UserProfile>{RowBuilder(3).at(kT2).unread(4)} << QList<qint64>{3} << none << none
        << QList<UserProfile>{RowBuilder(2).at(kT1), RowBuilder(3).at(kT3).text("hi").unread(5)} << QList<qint64>{2, 3}
        << QList<qint64>{0, 0};
  }
  void mergesAServerList() {
    QFETCH(QList<UserProfile>, shown);
    QFETCH(QList<qint64>, cleared);
    QFETCH(QList<qint64>, removed);
    QFETCH(QList<qint64>, read);
    QFETCH(QList<UserProfile>, server);
    QFETCH(QList<qint64>, ids);
    QFETCH(QList<qint64>, unread);
    TestContext t;
    ChatsListState list(t.context);
    list.setCurrentUserId(1);
    // Places the rows directly, past the merge, and ends the loading state, as if an earlier list
    // were already on screen.
    list.redraw(ChatsListState::Redraw().withDialogs(toDialogRows(shown)).withLoading(false));
    // The marks have to be in place before applyDialogs(), which reads them while merging.
    list.clearedDialogIds() = QSet<qint64>(cleared.begin(), cleared.end());
    list.removedDialogIds() = QSet<qint64>(removed.begin(), removed.end());
    list.readDialogIds() = QSet<qint64>(read.begin(), read.end());
    list.applyDialogs(server);
    QCOMPARE(idsOf(list.dialogs()), ids);
    QCOMPARE(unreadOf(list.dialogs()), unread);
    // The ids and counts alone would not show that a cleared row has also lost its text and time;
    // rows without the mark are skipped here.
    for (const DialogRow &row : list.dialogs()) {
      if (list.clearedDialogIds().contains(row.userId()))
        QVERIFY(!row->lastMessageAt() && !row->lastMessageText());
    }
  }

  void avatarsLoadOnlyFromTheWebOrTheServer() {
    TestContext t(QStringLiteral("http://127.0.0.1:8123"));
    ChatsListState list(t.context);
    const auto source = [&](const QString &address) { return list.avatarSource(RowBuilder(2).avatar(address)); };
    QCOMPARE(source(QStringLiteral("https://cdn.example/a.png")), QUrl(QStringLiteral("https://cdn.example/a.png")));
    // A path without a host is resolved against the server's base URL, port included.
    QCOMPARE(source(QStringLiteral("/media/avatars/2.png")),
             QUrl(QStringLiteral("http://127.0.0.1:8123/media/avatars/2.png")));
    // Addresses with other schemes give an empty URL, so a profile cannot make the view load a
    // local file, a built-in resource or inline data.
    for (const char *unsafe :
         {"file:///etc/passwd", "qrc:/qt/qml/Zentrel/Core/Icon.qml", "data:image/png;base64,AAAA", ""})
      QVERIFY2(source(QString::fromLatin1(unsafe)).isEmpty(), unsafe);
    QVERIFY(list.avatarSource(RowBuilder(2)).isEmpty());
  }

  void redrawsOnlyForAChange() {
    TestContext t;
    ChatsListState list(t.context);
    list.setCurrentUserId(1);
    QSignalSpy changed(&list, &ChatsListState::dialogsChanged);
    const QList<UserProfile> server{RowBuilder(2).at(kT1).online(true).lastSeen(kT1)};
    list.applyDialogs(server); // still loading: always stored
    QCOMPARE(changed.size(), 1);
    QVERIFY(!list.isLoading());
    QList<UserProfile> again{RowBuilder(2).at(kT1).online(true).lastSeen(kT2)}; // online: last seen ignored
    list.applyDialogs(again);
    // The second list differs only in the last-seen time of an online user, so it counts as equal:
    // no second signal, and the stored row keeps kT1 instead of taking kT2.
    QCOMPARE(changed.size(), 1);
    QCOMPARE(list.dialogs()[0]->lastSeenAt(), kT1);
  }

  void desktopSelectionFollowsTheList() {
    TestContext t;
    ChatsListState list(t.context);
    list.setCurrentUserId(1);
    list.applyDialogs({RowBuilder(2).at(kT1), RowBuilder(3).at(kT2)});
    // Sorted by time the list is 3, 2, so index 1 is dialog 2.
    list.redraw(ChatsListState::Redraw().withSelection(list.dialogs()[1]));
    QCOMPARE(list.selectedUserId(), 2);

    list.applyDialogs({RowBuilder(2).at(kT1).unread(2), RowBuilder(3).at(kT2)});
    // The selection has to be the very row now in the list. A row kept from before the merge would
    // still show no unread messages in the pane while the list shows 2.
    QVERIFY(list.selectedDialog()->isSameObject(list.dialogs()[1]));
    QCOMPARE((*list.selectedDialog())->unreadCount(), 2);

    list.applyDialogs({RowBuilder(3).at(kT2)}); // deleted elsewhere: the pane closes
    QVERIFY(!list.selectedDialog());

    // A conversation opened from search before its first message is in no list: it stays open.
    list.redraw(ChatsListState::Redraw().withSelection(RowBuilder(9).row()));
    list.applyDialogs({RowBuilder(3).at(kT3)});
    // Dialog 9 was in no earlier list either, so its absence does not mean it was deleted. Dialog
    // 2 above had been listed and then went missing, which closed its pane.
    QCOMPARE(list.selectedUserId(), 9);

    // On mobile the selection is left alone.
    list.setDesktopLayout(false);
    list.redraw(ChatsListState::Redraw().withSelection(list.dialogs()[0]));
    // The selected dialog 3 is gone from this list, which on desktop would clear the selection.
    list.applyDialogs({RowBuilder(4).at(kT1)});
    QCOMPARE(list.selectedUserId(), 3);
  }

  void reloadsOneAtATime() {
    ChatsFixture f;
    QVERIFY(f.storeUserId(1));
    // One held reply for the first load and one for the follow-up; each keeps its request open
    // until answerHeld().
    f.server.script(QStringLiteral("/dialogs"), ScriptedReply::hold());
    f.server.script(QStringLiteral("/dialogs"), ScriptedReply::hold());
    f.screen = std::make_unique<ChatsScreenState>(f.t.context);
    QTRY_COMPARE(f.server.heldCount(), 1);
    QVERIFY(f.list()->reloadInFlight());
    for (int i = 0; i < 3; ++i)
      f.list()->reloadDialogs(); // collapse into one follow-up
    // A reload asked for during a running one only sets this flag, however often it is asked for;
    // the follow-up starts when the running request is answered.
    QVERIFY(f.list()->reloadRequested());
    f.server.answerHeld(ChatsFixture::dialogs({RowBuilder(2).at(kT1)}));
    QTRY_COMPARE(f.server.heldCount(), 1);
    QCOMPARE(f.requestsTo(QStringLiteral("/dialogs")), 2);
    f.server.answerHeld(ChatsFixture::dialogs({RowBuilder(2).at(kT2)}));
    QTRY_VERIFY(!f.list()->reloadInFlight());
    // Leaves real time for a surplus third request to arrive before the count is checked again.
    QTest::qWait(100);
    QCOMPARE(f.requestsTo(QStringLiteral("/dialogs")), 2);
    QCOMPARE(f.server.last().queryValue(QStringLiteral("me")), QStringLiteral("1"));
    // The follow-up's answer is the one on screen: kT2, where the first answer had kT1.
    QCOMPARE(f.list()->dialogs()[0]->lastMessageAt(), kT2);
  }

  void theCacheShowsTheLastServerListAtOnce() {
    ChatsFixture f;
    // The server's own order, which the merged list on screen does not keep.
    const QList<UserProfile> server{RowBuilder(2).at(kT1).unread(1), RowBuilder(3).at(kT2)};
    QVERIFY(f.start(1, server));
    // The merge turns the server's 2, 3 into 3, 2, since 3 is newer. The difference between both
    // orders shows below whether rows come from the cache or from a merge.
    QCOMPARE(idsOf(f.list()->dialogs()), (QList<qint64>{3, 2}));
    const DialogsCacheIo io(f.t.platform.appDirectories.get());
    // The file is written asynchronously and per user id, so the next screen must not be built
    // before it exists.
    QTRY_VERIFY(QFile::exists(*io.filePath(1)));

    // The next screen shows the cached rows in file order while the server is slow.
    f.server.script(QStringLiteral("/dialogs"), ScriptedReply::hold());
    ChatsScreenState next(f.t.context);
    QTRY_VERIFY(!next.isLoading());
    // The cache holds the list as the server sent it, and its rows are shown without sorting: 2, 3
    // here, and 3, 2 once the held answer has gone through the merge.
    QCOMPARE(idsOf(next.list()->dialogs()), (QList<qint64>{2, 3}));
    QCOMPARE(next.list()->dialogs()[0]->unreadCount(), 1);
    QCOMPARE(next.list()->dialogs()[0].profile(), server[0]);
    QTRY_COMPARE(f.server.heldCount(), 1);
    f.server.answerHeld(ChatsFixture::dialogs(server));
    QTRY_COMPARE(idsOf(next.list()->dialogs()), (QList<qint64>{3, 2}));
  }

  void aBrokenCacheIsIgnoredWhole() {
    ChatsFixture f;
    QVERIFY(f.storeUserId(1));
    const DialogsCacheIo io(f.t.platform.appDirectories.get());
    QByteArray content = DialogsCache::encode({RowBuilder(2).at(kT1), RowBuilder(3).at(kT2)});
    // QByteArray::replace() changes each occurrence, so both rows become incomplete while the file
    // stays well-formed JSON.
    content.replace("\"accountKey\":\"\",", ""); // every element lacks its account key now
    {
      // The block closes the file, and with that flushes it, before the screen reads it.
      QFile file(*io.filePath(1));
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write(content);
    }
    f.server.script(QStringLiteral("/dialogs"), ScriptedReply::hold());
    f.screen = std::make_unique<ChatsScreenState>(f.t.context);
    // With the server's answer held back, rows on screen could come from the cache alone.
    QTRY_COMPARE(f.server.heldCount(), 1);
    QVERIFY(f.screen->isLoading()); // the progress indicator, not the broken rows
    QVERIFY(f.list()->dialogs().isEmpty());
    // The server is unreachable: the empty text replaces the indicator.
    f.server.answerHeld(ScriptedReply::json("{}", 500));
    QTRY_VERIFY(!f.screen->isLoading());
    QVERIFY(f.list()->dialogs().isEmpty());
  }

  void aFailedReloadKeepsTheRows() {
    ChatsFixture f;
    QVERIFY(f.start(1, {RowBuilder(2).at(kT1)}));
    // The reply is valid JSON, but "dialogs" is a number instead of an array. It counts as a
    // failed load and not as an empty list, so the row stays.
    f.server.script(QStringLiteral("/dialogs"), ScriptedReply::json("{\"dialogs\": 3}"));
    f.list()->reloadDialogs();
    QTRY_VERIFY(!f.list()->reloadInFlight());
    QCOMPARE(idsOf(f.list()->dialogs()), QList<qint64>{2});
  }

  void searchAnswersAreShownAsTheyArrive() {
    ChatsFixture f;
    QVERIFY(f.start(1, {}));
    for (int i = 0; i < 3; ++i)
      f.server.script(QStringLiteral("/users/search"), ScriptedReply::hold());
    // Each change of the text sends its own request without waiting for the previous answer, which
    // makes three requests open at once.
    f.screen->setSearchText(QStringLiteral("a"));
    f.screen->setSearchText(QStringLiteral("ab"));
    f.screen->setSearchText(QStringLiteral("abc"));
    QTRY_COMPARE(f.server.heldCount(), 3);
    QVERIFY(f.screen->isSearching() && f.screen->showsSearchResults());
    f.server.answerHeld(ChatsFixture::users({RowBuilder(1), RowBuilder(10)})); // "a", the signed-in user dropped
    QTRY_COMPARE(idsOf(f.list()->searchResults()), QList<qint64>{10});
    f.server.answerHeld(ChatsFixture::users({RowBuilder(11)}));
    // An answer is shown although the field already says "abc": results 10, 11 and 12 replace one
    // another in the order of arrival.
    QTRY_COMPARE(idsOf(f.list()->searchResults()), QList<qint64>{11});
    f.server.answerHeld(ChatsFixture::users({RowBuilder(12)})); // "abc" last to arrive wins
    QTRY_COMPARE(idsOf(f.list()->searchResults()), QList<qint64>{12});

    // A reload refreshes the results of the query in the field.
    f.server.script(QStringLiteral("/users/search"), ChatsFixture::users({RowBuilder(13)}));
    f.server.script(QStringLiteral("/dialogs"), ChatsFixture::dialogs({}));
    // The reload asks for the dialogs and repeats the search; as the search is the last request
    // received, its query can be read from last().
    f.list()->reloadDialogs();
    QTRY_COMPARE(idsOf(f.list()->searchResults()), QList<qint64>{13});
    QCOMPARE(f.server.last().queryValue(QStringLiteral("q")), QStringLiteral("abc"));

    f.server.script(QStringLiteral("/users/search"), ScriptedReply::json("{}", 500));
    f.screen->setSearchText(QStringLiteral(" abcd "));
    // A failed search empties the results rather than leaving those of the previous query on
    // screen.
    QTRY_VERIFY(f.list()->searchResults().isEmpty());
    QVERIFY(f.screen->showsSearchResults()); // "nothing found" while the query stays
    // The query is trimmed before it is sent, and in the same way text made of spaces alone counts
    // as no search below.
    QCOMPARE(f.server.last().queryValue(QStringLiteral("q")), QStringLiteral("abcd"));

    f.screen->setSearchText(QStringLiteral("  "));
    QVERIFY(!f.screen->isSearching());
  }

  // "from" is the index of a pinned row, 0 to 2 here, and "to" a gap between rows, 0 to 3, counted
  // before the row is taken out.
  void reordersPinnedRows_data() {
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QList<qint64>>("order"); // empty: ignored
    // Row 2 goes from index 0 into the gap behind 4; once it is taken out that gap is index 2,
    // giving 3, 4, 2.
    QTest::newRow("first to the gap after the last") << 0 << 3 << QList<qint64>{3, 4, 2};
    QTest::newRow("last to the top") << 2 << 0 << QList<qint64>{4, 2, 3};
    // Gap 2 lies directly below index 1, so the order stays the same; it is still a valid move and
    // is sent to the server.
    QTest::newRow("middle one gap down stays") << 1 << 2 << QList<qint64>{2, 3, 4};
    // Index 3 is dialog 5, which is not pinned: valid indexes end before the count of pinned rows,
    // valid gaps at the count itself.
    QTest::newRow("old index equal to the count") << 3 << 0 << QList<qint64>{};
    QTest::newRow("gap beyond the end") << 0 << 4 << QList<qint64>{};
    QTest::newRow("negative") << -1 << 0 << QList<qint64>{};
  }
  void reordersPinnedRows() {
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QList<qint64>, order);
    ChatsFixture f;
    QVERIFY(
        f.start(1, {RowBuilder(2).pinned(0), RowBuilder(3).pinned(1), RowBuilder(4).pinned(2), RowBuilder(5).at(kT1)}));
    // Forgets the requests of the initial load, so that a count of 0 proves an ignored move sent
    // nothing.
    f.server.clearRequests();
    f.screen->reorderPinnedDialogs(from, to);
    if (order.isEmpty()) {
      QTest::qWait(100);
      QCOMPARE(f.server.requestCount(), 0);
      QCOMPARE(idsOf(f.list()->dialogs()), (QList<qint64>{2, 3, 4, 5}));
      return;
    }
    // The new order shows at once, before the server has answered, and the unpinned row 5 stays
    // below the pins.
    QCOMPARE(idsOf(f.list()->dialogs()), order + QList<qint64>{5});
    // The pins are numbered again from 0 without gaps, whichever row was moved.
    for (int i = 0; i < 3; ++i)
      QCOMPARE(f.list()->dialogs()[i]->pinOrder(), i);
    QTRY_COMPARE(f.requestsTo(QStringLiteral("/dialogs/reorder-pins")), 1);
    const boost::json::object body = ChatsFixture::bodyOf(f.server.last());
    QCOMPARE(body.at("userId").as_int64(), 1);
    QList<qint64> sent;
    for (const boost::json::value &id : body.at("orderedDialogUserIds").as_array())
      sent.append(id.as_int64());
    // The body carries the pinned ids in their new order and leaves out 5.
    QCOMPARE(sent, order);
  }

  void aRejectedReorderReloads() {
    ChatsFixture f;
    QVERIFY(f.start(1, {RowBuilder(2).pinned(0), RowBuilder(3).pinned(1)}));
    f.server.script(QStringLiteral("/dialogs/reorder-pins"), ScriptedReply::json("{}", 400));
    // Scripted beforehand because the rejection starts the reload by itself.
    f.server.script(QStringLiteral("/dialogs"),
                    ChatsFixture::dialogs({RowBuilder(2).pinned(0), RowBuilder(3).pinned(1)}));
    f.screen->reorderPinnedDialogs(1, 0);
    // Checked without waiting: the local order changes first, and the 400 that undoes it arrives
    // later.
    QCOMPARE(idsOf(f.list()->dialogs()), (QList<qint64>{3, 2}));
    QTRY_COMPARE(idsOf(f.list()->dialogs()), (QList<qint64>{2, 3})); // the server's order again
    // One request from the initial load and one from the rejected move.
    QCOMPARE(f.requestsTo(QStringLiteral("/dialogs")), 2);
  }
};

// No test here needs a window, so a core application is enough.
QTEST_GUILESS_MAIN(TestChatsListState)
#include "tst_chats_list_state.moc"
