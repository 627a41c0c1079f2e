/*
 * Tests the rules behind a chat dialog list: row order, row comparison, the texts and marks a row
 * shows, and the change signals of its list model. The formatting tests pass a fixed current time,
 * zone and language to plain functions and compare the results with literal expectations. The
 * model tests give whole lists to setRows while a recorder rebuilds the ids from signals alone, so
 * a correct final list with a wrong signal still fails. Language is shared state in one singleton,
 * so it is set again before each run of a test function.
 */
#include "app_language.h"
#include "app_strings.h"
#include "dialog_list_model.h"
#include "dialog_ordering.h"
#include "dialog_row_format.h"
#include "dialog_rows_fixture.h"

#include <QAbstractItemModelTester>
#include <QRandomGenerator>
#include <QTest>

#include <ctime>

// The data tables below hold these types as columns, which QTest stores through Qt's meta-type
// system.
Q_DECLARE_METATYPE(UserProfile)
Q_DECLARE_METATYPE(QList<UserProfile>)

namespace {

// Expected times and distances below are worked out from this moment, so moving it changes them
// throughout.
const QDateTime kNow(QDate(2026, 3, 14), QTime(12, 0), Qt::UTC); // 15:00 in Moscow

// Replays a model's structural signals on a list of ids, to check they describe the change.
class SignalReplay : public QObject {
public:
  // The starting ids come from the model as it is now, so a recorder made after a first setRows
  // does not count that fill. Declare it after the model: it keeps a plain pointer.
  explicit SignalReplay(DialogListModel *model) : m_model(model), ids(idsOf(model->rows())) {
    connect(model, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex &, int first, int last) {
      // The model must already hold the new rows when it emits this. Going upwards keeps each
      // index valid: for rows 2 to 3, the id at 2 goes in first and the one at 3 then lands behind
      // it.
      for (int i = first; i <= last; ++i)
        ids.insert(i, m_model->rows()[i].userId());
      ++inserts;
    });
    connect(model, &QAbstractItemModel::rowsRemoved, this, [this](const QModelIndex &, int first, int last) {
      // Both ends are included, so rows 2 to 4 mean three removals.
      ids.remove(first, last - first + 1);
      ++removals;
    });
    connect(model, &QAbstractItemModel::rowsMoved, this,
            [this](const QModelIndex &, int start, int end, const QModelIndex &, int row) {
              // Only single-row moves are accepted. A failed QCOMPARE leaves just this lambda, but
              // the running test is still marked as failed.
              QCOMPARE(start, end);
              // Qt gives the destination as a position before the move, while QList::move wants
              // the final index. Moving row 0 to the end of 1000 rows reports 1000 and becomes
              // move(0, 999); moving up needs no correction.
              ids.move(start, start < row ? row - 1 : row);
              ++moves;
            });
    connect(model, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex &from, const QModelIndex &to) {
      // A data change must not alter which user a row stands for, so the ids are compared and not
      // copied.
      for (int i = from.row(); i <= to.row(); ++i)
        QCOMPARE(ids[i], m_model->rows()[i].userId());
      // Counts rows, not signals: one signal for rows 3 to 5 adds three.
      changes += to.row() - from.row() + 1;
    });
    connect(model, &QAbstractItemModel::modelReset, this, [this] {
      // After a reset nothing can be replayed, so the ids are read afresh. Tests that demand
      // step-by-step changes must therefore also check that resets is 0.
      ids = idsOf(m_model->rows());
      ++resets;
    });
  }

  DialogListModel *m_model;
  // The list as the signals describe it. It differs from the model's ids once a signal is missing,
  // misplaced or out of order.
  QList<qint64> ids;
  int inserts = 0;
  int removals = 0;
  int moves = 0;
  int changes = 0;
  int resets = 0;
};

// Ids rise from firstId, and the seconds repeat after 60 rows, so a long list is not in dialog
// order. Two calls with the same arguments give separate objects with equal values.
DialogRows numberedRows(int count, int firstId = 1) {
  DialogRows rows;
  for (int i = 0; i < count; ++i)
    rows.append(
        RowBuilder(firstId + i).at(QStringLiteral("2026-01-01T00:00:%1Z").arg(i % 60, 2, 10, QLatin1Char('0'))).row());
  return rows;
}

} // namespace

// QtTest runs the private slots as tests. A slot ending in _data fills the table for the slot of
// the same name, which then runs once for each table row.
class TestDialogRows : public QObject {
  Q_OBJECT

private slots:
  void initTestCase() {
    // Fixed local time: Moscow has no daylight saving time.
    qputenv("TZ", "Europe/Moscow");
    // The C library keeps the zone it has read, so it must be told to read TZ again before local
    // times are computed.
    tzset();
  }
  // Runs before each table row as well as each plain test, so a test that ends in English does not
  // affect the next one.
  void init() { AppLanguage::instance()->setRussian(); }

  void sortsPinnedFirstThenNewest_data() {
    QTest::addColumn<QList<UserProfile>>("rows");
    QTest::addColumn<QList<qint64>>("expected");
    const QString t1 = QStringLiteral("2026-03-01T10:00:00Z");
    const QString t2 = QStringLiteral("2026-03-02T10:00:00Z");
    QTest::newRow("pinned before a newer unpinned")
        << QList<UserProfile>{RowBuilder(2).at(t2), RowBuilder(3).at(t1).pinned(0)} << QList<qint64>{3, 2};
    // Zero is a real pin order and must not be taken for a missing one.
    QTest::newRow("pin order 0 before an absent one")
        << QList<UserProfile>{RowBuilder(2).pinned(std::nullopt), RowBuilder(3).pinned(0)} << QList<qint64>{3, 2};
    // The absent order falls between its neighbours: 9998, then 9999 for the absent one, then
    // 10000.
    QTest::newRow("absent pin order counts as 9999")
        << QList<UserProfile>{RowBuilder(2).pinned(10000), RowBuilder(3).pinned(std::nullopt),
                              RowBuilder(4).pinned(9998)}
        << QList<qint64>{4, 3, 2};
    // Both count as 9999, and 5 stays before 3 although its id is higher. Pinned ties are thus not
    // broken by id, and the sort has to be stable.
    QTest::newRow("equal pin orders keep their order")
        << QList<UserProfile>{RowBuilder(5).pinned(9999), RowBuilder(3).pinned(std::nullopt)} << QList<qint64>{5, 3};
    QTest::newRow("newest unpinned first")
        << QList<UserProfile>{RowBuilder(2).at(t1), RowBuilder(3).at(t2)} << QList<qint64>{3, 2};
    QTest::newRow("equal times: lower user id first")
        << QList<UserProfile>{RowBuilder(9).at(t1), RowBuilder(4).at(t1)} << QList<qint64>{4, 9};
    // Rows 1 and 2 both lack a time, so the lower id decides between them.
    QTest::newRow("no last message sorts last")
        << QList<UserProfile>{RowBuilder(2), RowBuilder(8).at(t1), RowBuilder(1)} << QList<qint64>{8, 1, 2};
  }
  void sortsPinnedFirstThenNewest() {
    QFETCH(QList<UserProfile>, rows);
    QFETCH(QList<qint64>, expected);
    const QList<UserProfile> before = rows;
    // The same expectation is checked for both overloads, plain profiles here and shared rows
    // below.
    QCOMPARE(idsOf(DialogOrdering::sortDialogs(rows)), expected);
    QCOMPARE(rows, before); // the argument is left alone
    const DialogRows sorted = DialogOrdering::sortDialogs(toDialogRows(rows));
    QCOMPARE(idsOf(sorted), expected);
    // Inserting into a sorted list finds the same place as sorting.
    for (const UserProfile &row : rows) {
      // Takes one row out of the sorted list by its id, which works because ids are unique within
      // each table entry.
      DialogRows without;
      for (const DialogRow &other : sorted) {
        if (other.userId() != row.userId())
          without.append(other);
      }
      const DialogRow moved(row);
      without.insert(DialogOrdering::sortedInsertIndex(without, moved), moved);
      // Compares by order and not by id, since pinned rows of equal order may swap. With 5 and 3
      // both at 9999, either may come first after the insertion.
      for (qsizetype i = 0; i < without.size(); ++i)
        QCOMPARE(DialogOrdering::compareDialogs(*without[i], *sorted[i]), 0);
    }
  }

  void copiesAndComparesRows() {
    const UserProfile row = RowBuilder(4)
                                .names(QStringLiteral("Ann"))
                                .pinned(2)
                                .at(QStringLiteral("t"))
                                .text(QStringLiteral("hi"), 4)
                                .status(QStringLiteral("sent"))
                                .unread(3)
                                .online(true);
    DialogOrdering::DialogState state;
    // A present zero replaces the row's 3, whereas the values left unset below keep what the row
    // had.
    state.unreadCount = 0;
    state.lastMessageText = QStringLiteral("new");
    const UserProfile copy = DialogOrdering::copyWithDialogState(row, state);
    QCOMPARE(copy.unreadCount(), 0);
    QCOMPARE(copy.lastMessageText(), QStringLiteral("new"));
    QCOMPARE(copy.lastMessageAt(), QStringLiteral("t")); // absent values keep the row's own
    QCOMPARE(copy.pinOrder(), 2);

    // Clearing drops the last message and the unread count but keeps who the user is, the pin and
    // the presence.
    const UserProfile cleared = DialogOrdering::clearDialogState(row);
    QVERIFY(!cleared.lastMessageText() && !cleared.lastMessageAt() && !cleared.lastMessageSenderId() &&
            !cleared.lastMessageStatus() && !cleared.lastMessageType());
    QCOMPARE(cleared.unreadCount(), 0);
    QVERIFY(cleared.isPinned() && cleared.pinOrder() == 2 && cleared.isOnline() && cleared.firstName() == "Ann");

    // The last-seen time counts only while both are offline; absent equals empty.
    QVERIFY(DialogOrdering::sameUser(RowBuilder(1).online(true).lastSeen(QStringLiteral("a")),
                                     RowBuilder(1).online(true).lastSeen(QStringLiteral("b"))));
    QVERIFY(!DialogOrdering::sameUser(RowBuilder(1).lastSeen(QStringLiteral("a")),
                                      RowBuilder(1).lastSeen(QStringLiteral("b"))));
    QVERIFY(DialogOrdering::sameUser(RowBuilder(1).lastSeen(QString()), RowBuilder(1)));
    // Setting the account key and turning hasProfile off does not make the row differ for
    // sameUser.
    UserProfile::Fields withKey = RowBuilder(1).build().fields();
    withKey.accountKey = QStringLiteral("key");
    withKey.hasProfile = false;
    QVERIFY(DialogOrdering::sameUser(UserProfile(withKey), RowBuilder(1)));
    QVERIFY(!DialogOrdering::sameUser(RowBuilder(1).unread(1), RowBuilder(1)));
    QVERIFY(DialogOrdering::sameNullableUser(std::nullopt, std::nullopt));
    QVERIFY(!DialogOrdering::sameNullableUser(RowBuilder(1).row(), std::nullopt));
    QVERIFY(!DialogOrdering::sameUserLists(numberedRows(2), numberedRows(3)));
    // The lists are built separately, so equality here is by value and not by shared object.
    QVERIFY(DialogOrdering::sameUserLists(numberedRows(3), numberedRows(3)));
  }

  void titles() {
    const std::optional<qint64> me = 1;
    // The reference stays bound to the one instance, so after setEnglish below the same s gives
    // English words.
    const AppStrings &s = *AppStrings::instance();
    // The own id wins over the name: the row is called "Me" and still shows the saved-messages
    // title. For others the order is trimmed names, then the username with @, then the id.
    QCOMPARE(DialogRowFormat::buildUserTitle(RowBuilder(1).names(QStringLiteral("Me")), me, s),
             QStringLiteral("Избранное"));
    QCOMPARE(
        DialogRowFormat::buildUserTitle(RowBuilder(2).names(QStringLiteral("  Ann "), QStringLiteral(" Lee")), me, s),
        QStringLiteral("Ann Lee"));
    QCOMPARE(DialogRowFormat::buildUserTitle(
                 RowBuilder(3).names(QStringLiteral("  ")).username(QStringLiteral(" bob ")), me, s),
             QStringLiteral("@bob"));
    QCOMPARE(DialogRowFormat::buildUserTitle(RowBuilder(42), me, s), QStringLiteral("ID 42"));
    // A name past the server's limits (from another server) is shown only as long as two names of
    // 60 and the space between; an emoji at the cut is dropped whole.
    const QString hostile = QString(120, u'x') + QString::fromUtf8("😀") + QString(1000000, u'y');
    // The limit is 60 + 1 + 60 = 121 UTF-16 units. The emoji takes units 121 and 122, so the cut
    // would halve it, and 120 units remain.
    QCOMPARE(DialogRowFormat::buildUserTitle(RowBuilder(4).names(hostile), me, s), QString(120, u'x'));
    // Two names of full length just fit, so nothing is cut.
    QCOMPARE(DialogRowFormat::buildUserTitle(RowBuilder(5).names(QString(60, u'a'), QString(60, u'b')), me, s).size(),
             121);
    AppLanguage::instance()->setEnglish();
    QCOMPARE(DialogRowFormat::buildUserTitle(RowBuilder(1), me, s), QStringLiteral("Saved Messages"));
  }

  void formatsDialogTimes_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    // Moscow is three hours ahead of UTC, so 06:05Z reads 09:05.
    QTest::newRow("today at five past nine") << "2026-03-14T06:05:00Z"
                                             << "09:05";
    QTest::newRow("microseconds") << "2026-03-14T06:05:00.123456Z"
                                  << "09:05";
    QTest::newRow("no zone is local time") << "2026-03-14T09:05:00"
                                           << "09:05";
    // 21:30Z on the 13th is 00:30 on the 14th in Moscow, which is today there although the UTC
    // date differs.
    QTest::newRow("just after local midnight") << "2026-03-13T21:30:00Z"
                                               << "00:30";
    // 20:59Z is 23:59 local time on the 13th, one minute before today begins, so the date is shown
    // instead of the time.
    QTest::newRow("yesterday by local date") << "2026-03-13T20:59:00Z"
                                             << "13.03";
    // The short date has no year, even for a day in the previous one.
    QTest::newRow("last day of the previous year") << "2025-12-31T12:00:00Z"
                                                   << "31.12";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("not a time") << "yesterday"
                                << "";
  }
  void formatsDialogTimes() {
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(DialogRowFormat::formatDialogTime(text, kNow), expected);
    // An absent time gives the same empty text as an empty or unreadable one.
    QCOMPARE(DialogRowFormat::formatDialogTime(std::nullopt, kNow), QString());
  }

  void previews_data() {
    QTest::addColumn<UserProfile>("row");
    QTest::addColumn<bool>("russian");
    QTest::addColumn<QString>("expected");
    // The marker line in front of the text must not reach the preview; only "ok" may remain.
    const QString reply = QStringLiteral("[[zentrel_reply:eyJtZXNzYWdlSWQiOjF9]]\nok");
    const QString sixty(60, QLatin1Char('a'));
    const QString fiftyTwo(52, QLatin1Char('b'));
    QTest::newRow("own reply, English") << RowBuilder(2).text(reply, 1).build() << false << "You: ok";
    QTest::newRow("own reply, Russian") << RowBuilder(2).text(reply, 1).build() << true << "Вы: ok";
    QTest::newRow("peer's reply has no prefix") << RowBuilder(2).text(reply, 2).build() << false << "ok";
    // User 1 looks at the dialog with user 1, where the sender prefix would say nothing and is
    // left out.
    QTest::newRow("voice in the dialog with oneself") << RowBuilder(1).voice(1).build() << false << "Voice message";
    QTest::newRow("voice in Russian") << RowBuilder(2).voice(2).build() << true << "Голосовое сообщение";
    // Text is cut to 52 units and the ellipsis comes on top, so the result is 53 long. The next
    // entry shows that exactly 52 stay whole.
    QTest::newRow("60 characters") << RowBuilder(2).text(sixty, 2).build() << false << sixty.left(52) + "…";
    QTest::newRow("52 characters") << RowBuilder(2).text(fiftyTwo, 2).build() << false << fiftyTwo;
    // "You: " takes 5 of the 52 units. With 48 letters the total is 53, one too many, so 47
    // letters are left before the ellipsis.
    QTest::newRow("the prefix counts") << RowBuilder(2).text(QString(48, QLatin1Char('c')), 1).build() << false
                                       << "You: " + QString(47, QLatin1Char('c')) + "…";
    // Each emoji is two UTF-16 units. After 51 letters the limit of 52 falls inside the first one,
    // so it is dropped whole.
    QTest::newRow("a cut never splits a pair")
        << RowBuilder(2).text(QString(51, QLatin1Char('d')) + QStringLiteral("😀😀"), 2).build() << false
        << QString(51, QLatin1Char('d')) + "…";
    QTest::newRow("forward and reply markers")
        << RowBuilder(2).text(QStringLiteral("[[zentrel_forward:e30=]]\n[[zentrel_reply:e30=]]\n body "), 2).build()
        << false << "body";
    // Blank text gives an empty preview, not a lone "You: ", although the message is the user's
    // own.
    QTest::newRow("only spaces") << RowBuilder(2).text(QStringLiteral("   "), 1).build() << false << "";
    QTest::newRow("no last message") << RowBuilder(2).build() << false << "";
    // The typed "You: " survives. The result is as if the sender prefix were added first and one
    // prefix then removed.
    QTest::newRow("oneself: one prefix goes")
        << RowBuilder(1).text(QStringLiteral("You: x"), 1).build() << false << "You: x";
    // The sender here is 2, so no prefix is added and the typed one is what goes, whichever
    // language it is in.
    QTest::newRow("oneself: Russian prefix goes in English")
        << RowBuilder(1).text(QStringLiteral("Вы: x"), 2).build() << false << "x";
  }
  void previews() {
    QFETCH(UserProfile, row);
    QFETCH(bool, russian);
    QFETCH(QString, expected);
    russian ? AppLanguage::instance()->setRussian() : AppLanguage::instance()->setEnglish();
    QCOMPARE(DialogRowFormat::dialogPreviewText(row, 1, *AppStrings::instance()), expected);
  }

  void presenceLines_data() {
    QTest::addColumn<UserProfile>("row");
    QTest::addColumn<QString>("russian");
    QTest::addColumn<QString>("english");
    // A negative argument gives a moment after kNow.
    const auto ago = [](qint64 seconds) { return kNow.addSecs(-seconds).toString(Qt::ISODate); };
    // Being online is shown even when the user hides the online status.
    QTest::newRow("online") << RowBuilder(2).online(true).hidesOnline().build() << "в сети"
                            << "online";
    // Hiding wins over a known last-seen time, so no exact distance is given away.
    QTest::newRow("hidden") << RowBuilder(2).hidesOnline().lastSeen(ago(60)).build() << "был(а) недавно"
                            << "last seen recently";
    QTest::newRow("never seen") << RowBuilder(2).build() << "не в сети"
                                << "offline";
    // An empty time counts as absent and reads as offline, while the unreadable text in the next
    // entry still means the user was seen at some point.
    QTest::newRow("empty time") << RowBuilder(2).lastSeen(QString("")).build() << "не в сети"
                                << "offline";
    QTest::newRow("unreadable") << RowBuilder(2).lastSeen(QStringLiteral("soon")).build() << "был(а) недавно"
                                << "last seen recently";
    QTest::newRow("59 seconds") << RowBuilder(2).lastSeen(ago(59)).build() << "был(а) только что"
                                << "last seen just now";
    // A time ahead of kNow, as from a clock that differs, must not give negative minutes.
    QTest::newRow("in the future") << RowBuilder(2).lastSeen(ago(-600)).build() << "был(а) только что"
                                   << "last seen just now";
    // Russian needs three word forms: one for 1 and 21, one for 3, one for 12 and 59. The entries
    // from here cover each form for minutes and for hours.
    QTest::newRow("1 minute") << RowBuilder(2).lastSeen(ago(60)).build() << "был(а) 1 минуту назад"
                              << "last seen 1 min ago";
    QTest::newRow("3 minutes") << RowBuilder(2).lastSeen(ago(180)).build() << "был(а) 3 минуты назад"
                               << "last seen 3 min ago";
    // 12 minutes 59 seconds round down to 12.
    QTest::newRow("12 minutes") << RowBuilder(2).lastSeen(ago(12 * 60 + 59)).build() << "был(а) 12 минут назад"
                                << "last seen 12 min ago";
    QTest::newRow("21 minutes") << RowBuilder(2).lastSeen(ago(21 * 60)).build() << "был(а) 21 минуту назад"
                                << "last seen 21 min ago";
    QTest::newRow("59 minutes") << RowBuilder(2).lastSeen(ago(59 * 60)).build() << "был(а) 59 минут назад"
                                << "last seen 59 min ago";
    QTest::newRow("3 hours") << RowBuilder(2).lastSeen(ago(3 * 3600)).build() << "был(а) 3 часа назад"
                             << "last seen 3 h ago";
    QTest::newRow("11 hours") << RowBuilder(2).lastSeen(ago(11 * 3600 + 1800)).build() << "был(а) 11 часов назад"
                              << "last seen 11 h ago";
    // 21 hours before 15:00 is 18:00 on the previous day, yet the line still counts hours: the
    // distance is tested before the calendar day.
    QTest::newRow("21 hours") << RowBuilder(2).lastSeen(ago(21 * 3600)).build() << "был(а) 21 час назад"
                              << "last seen 21 h ago";
    QTest::newRow("22 hours") << RowBuilder(2).lastSeen(ago(22 * 3600)).build() << "был(а) 22 часа назад"
                              << "last seen 22 h ago";
    // 30 hours before 15:00 on the 14th is 09:00 local time on the 13th.
    QTest::newRow("yesterday") << RowBuilder(2).lastSeen(ago(30 * 3600)).build() << "был(а) вчера в 09:00"
                               << "last seen yesterday at 09:00";
    // Older times show the full date with its year, unlike the short date of a dialog row.
    QTest::newRow("three days") << RowBuilder(2).lastSeen(ago(3 * 24 * 3600)).build() << "был(а) 11.03.2026"
                                << "last seen 11.03.2026";
  }
  void presenceLines() {
    QFETCH(UserProfile, row);
    QFETCH(QString, russian);
    QFETCH(QString, english);
    // Russian comes from init, so this comparison has to stay before the switch to English.
    QCOMPARE(DialogRowFormat::buildSearchStatus(row, kNow, *AppStrings::instance()), russian);
    AppLanguage::instance()->setEnglish();
    QCOMPARE(DialogRowFormat::buildSearchStatus(row, kNow, *AppStrings::instance()), english);
  }

  void ticksAndBadges() {
    using S = DialogRowFormat::Status;
    // The server's status is matched without regard to case.
    QCOMPARE(DialogRowFormat::dialogStatus(RowBuilder(2).text("a", 1).status("READ"), 1), S::Read);
    QCOMPARE(DialogRowFormat::dialogStatus(RowBuilder(2).text("a", 1).status("delivered"), 1), S::Delivered);
    // A missing status, like the unknown one in the next line, falls back to a single sent mark.
    QCOMPARE(DialogRowFormat::dialogStatus(RowBuilder(2).text("a", 1), 1), S::Sent);
    QCOMPARE(DialogRowFormat::dialogStatus(RowBuilder(2).text("a", 1).status("pending"), 1), S::Sent);
    // Delivery marks belong to the user's own messages to somebody else, so a peer's message and
    // the dialog with oneself have none.
    QCOMPARE(DialogRowFormat::dialogStatus(RowBuilder(2).text("a", 2).status("read"), 1), S::None);
    QCOMPARE(DialogRowFormat::dialogStatus(RowBuilder(1).text("a", 1).status("read"), 1), S::None);

    QCOMPARE(DialogRowFormat::unreadBadgeText(99), QStringLiteral("99"));
    QCOMPARE(DialogRowFormat::unreadBadgeText(100), QStringLiteral("99+"));
    QVERIFY(!DialogRowFormat::shouldShowUnreadBadge(RowBuilder(2), false, std::nullopt));
    // With the flag true, the badge is hidden just for the row whose id is the third argument. Id
    // 3 leaves row 2 its badge, id 2 hides it, and with the flag false it shows again.
    QVERIFY(DialogRowFormat::shouldShowUnreadBadge(RowBuilder(2).unread(1), true, 3));
    QVERIFY(!DialogRowFormat::shouldShowUnreadBadge(RowBuilder(2).unread(5), true, 2));
    QVERIFY(DialogRowFormat::shouldShowUnreadBadge(RowBuilder(2).unread(5), false, 2));
  }

  void modelFollowsRandomListsStepByStep() {
    FixedRowContext context;
    DialogListModel model(&context);
    // Checks the model's signals and indexes against Qt's model contract during each change and
    // reports violations as test failures.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    SignalReplay replay(&model);
    // The fixed seed makes a failing round repeat on the next run.
    QRandomGenerator random(7);
    DialogRows current;
    for (int round = 0; round < 400; ++round) {
      // Keep some rows (some with new data), drop some, add some, shuffle a little or a lot.
      DialogRows next;
      for (const DialogRow &row : current) {
        // Of ten values, 0 drops the row, 1 replaces it with a new object for the same user, and
        // the rest keep the very same object.
        const int dice = int(random.bounded(10));
        if (dice == 0)
          continue;
        next.append(dice == 1 ? RowBuilder(row.userId()).unread(random.bounded(5)).row() : row);
      }
      const int added = int(random.bounded(4));
      for (int i = 0; i < added; ++i) {
        // Ids come from 1 to 60 only, so a dropped user often returns. Those already in the list
        // are skipped, which keeps ids unique here; repeats have their own test below.
        const qint64 id = 1 + random.bounded(60);
        if (DialogOrdering::indexOfUser(next, id) < 0)
          next.insert(random.bounded(next.size() + 1), RowBuilder(id).row());
      }
      // About half of the rounds make at most two moves, the others as many as there are rows, so
      // both small edits and thorough shuffles occur.
      const int swaps = random.bounded(2) ? int(random.bounded(3)) : int(next.size());
      for (int i = 0; i < swaps && next.size() > 1; ++i)
        next.move(random.bounded(next.size()), random.bounded(next.size()));
      model.setRows(next);
      QCOMPARE(idsOf(model.rows()), idsOf(next));
      // The first comparison checks what the model holds, this one what its signals said.
      QCOMPARE(replay.ids, idsOf(next));
      // The model must take over the new object even if its values equal the old ones, so identity
      // is checked and not equality.
      for (qsizetype i = 0; i < next.size(); ++i)
        QVERIFY(model.rows()[i].isSameObject(next[i]));
      current = next;
    }
    QCOMPARE(replay.resets, 0);
    // Guards the test itself: without each kind of signal the rounds above would have proved less
    // than they seem to.
    QVERIFY(replay.moves > 0 && replay.inserts > 0 && replay.removals > 0 && replay.changes > 0);
  }

  void oneMovedRowIsOneMove() {
    FixedRowContext context;
    DialogListModel model(&context);
    const DialogRows rows = numberedRows(1000);
    model.setRows(rows);
    SignalReplay replay(&model);

    DialogRows next = rows;
    // Ids start at 1, so index 700 holds user 701, who comes back at the top with new text and one
    // unread message. That must be one move and one changed row, not a removal and an insertion.
    next.removeAt(700);
    next.prepend(RowBuilder(701).text(QStringLiteral("new")).unread(1).row());
    model.setRows(next);
    QCOMPARE(replay.moves, 1);
    QCOMPARE(replay.changes, 1);
    QCOMPARE(replay.inserts + replay.removals + replay.resets, 0);
    QCOMPARE(replay.ids, idsOf(next));

    // Down again (a cleared dialog sinks), then an in-place change, then nothing.
    DialogRows down = next;
    // The row sinks as the same object, so only the move is counted and changes stays at 1.
    down.move(0, 999);
    model.setRows(down);
    QCOMPARE(replay.moves, 2);
    DialogRows same;
    for (const DialogRow &row : down)
      same.append(DialogRow(row.profile())); // new objects, equal values
    model.setRows(same);
    // Rows are compared by value, so equal content in new objects brings no signal.
    QCOMPARE(replay.changes, 1);
    // Only the unread count of one row differs and its place does not, so exactly one more changed
    // row is expected.
    same[500] = RowBuilder(same[500].userId()).unread(9).row();
    model.setRows(same);
    QCOMPARE(replay.changes, 2);
    QCOMPARE(replay.inserts + replay.removals + replay.resets, 0);
    QCOMPARE(replay.ids, idsOf(same));
  }

  void repeatedUsersStayConsistent() {
    // A server list that names a user twice is shown as it is, and the next list replaces it.
    FixedRowContext context;
    DialogListModel model(&context);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    SignalReplay replay(&model);
    model.setRows(numberedRows(5));
    // Each position applies to the list as already grown. For {2, 4}, ids 1 2 3 4 5 become 1 2 4 3
    // 4 5 and then 1 2 4 3 4 4 5. The empty entry returns to a list without repeats.
    for (const QList<int> &positions : {QList<int>{2, 4}, QList<int>{0, 0, 3}, QList<int>{}}) {
      DialogRows repeated = numberedRows(5);
      for (int position : positions)
        repeated.insert(position, RowBuilder(4).row());
      // Keeps the first row and turns the rest around, so repeats must also be matched while
      // moving: the first list ends as 1 5 4 4 3 4 2.
      std::reverse(repeated.begin() + 1, repeated.end());
      model.setRows(repeated);
      QCOMPARE(idsOf(model.rows()), idsOf(repeated));
      // Resets are not ruled out here, since the recorder follows those too; only agreement is
      // required.
      QCOMPARE(replay.ids, idsOf(repeated));
    }
  }

  void rolesShowTheRow() {
    AppLanguage::instance()->setEnglish();
    FixedRowContext context;
    // The context supplies what a row does not know itself: user 3 is selected and user 2 is
    // typing.
    context.selected = 3;
    context.typing = {2};
    DialogListModel model(&context);
    // The pinned row is given second and stays there, because setRows keeps the order it receives
    // and sorting is left to the caller.
    model.setRows({RowBuilder(2)
                       .names("Ann")
                       .text("hello", 1)
                       .status("read")
                       .unread(120)
                       .online(true)
                       .at("2026-03-14T06:05:00Z")
                       .avatar("http://h/a.png")
                       .row(),
                   RowBuilder(3).pinned(0).unread(4).row()});
    const auto value = [&](int row, DialogListModel::Role role) { return model.data(model.index(row), role); };
    QCOMPARE(value(0, DialogListModel::TitleRole).toString(), QStringLiteral("Ann"));
    QCOMPARE(value(0, DialogListModel::PreviewTextRole).toString(), QStringLiteral("You: hello"));
    QCOMPARE(value(0, DialogListModel::TimeTextRole).toString(), QStringLiteral("09:05"));
    QCOMPARE(value(0, DialogListModel::DeliveryStatusRole).toString(), QStringLiteral("read"));
    QCOMPARE(value(0, DialogListModel::BadgeTextRole).toString(), QStringLiteral("99+"));
    QCOMPARE(value(0, DialogListModel::ShowUnreadBadgeRole).toBool(), true);
    QCOMPARE(value(0, DialogListModel::IsTypingRole).toBool(), true);
    QCOMPARE(value(0, DialogListModel::AvatarSourceRole).toUrl(), QUrl("http://h/a.png"));
    QCOMPARE(value(1, DialogListModel::IsSelectedRole).toBool(), true);
    QCOMPARE(value(1, DialogListModel::ShowUnreadBadgeRole).toBool(), false); // the open desktop dialog
    QCOMPARE(value(1, DialogListModel::IsPinnedRole).toBool(), true);
  }
};

// The tests need no window, so they run on a core application. The moc include below is required
// because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestDialogRows)
#include "tst_dialog_rows.moc"
