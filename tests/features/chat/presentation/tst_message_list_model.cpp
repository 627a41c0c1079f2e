/*
 * Checks how a chat's list model turns messages kept oldest first into rows shown newest first,
 * and how small the change signals are that it sends. The helpers at the top build messages whose
 * sender, text and time follow from the id, so two calls with the same ids give equal lists. A
 * test usually fills a model, then attaches a Changes recorder, makes one change, and compares
 * both the roles read back and the signals recorded. List indexes and view rows run in opposite
 * directions, so rowOfIndex() translates between them. The tests share no state and can run in any
 * order.
 */
#include "message_day_label.h"
#include "message_list_model.h"
#include "message_markup.h"

#include <QAbstractItemModelTester>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>

namespace {

// The two sides of the conversation. Tests that call setOwnUserId(kOwn) make the first one the
// outgoing side.
constexpr qint64 kOwn = 17;
constexpr qint64 kPeer = 42;

// The minute of the time is id % 60, so ids 1 to 59 are in time order. Larger ids wrap: 100 gets
// 10:40 and 130 gets 10:10, earlier than message 30. An empty text is replaced by one naming the
// id.
ChatMessage message(qint64 id, qint64 sender = kPeer, QString text = {}, bool pending = false) {
  ChatMessage::Fields f;
  f.id = id;
  f.senderUserId = sender;
  f.receiverUserId = sender == kOwn ? kPeer : kOwn;
  f.text = text.isEmpty() ? QStringLiteral("message %1").arg(id) : text;
  f.createdAt = QStringLiteral("2026-03-14T10:%1:00.000Z").arg(id % 60, 2, 10, QLatin1Char('0'));
  f.isPending = pending;
  return ChatMessage(f);
}

// The sender depends on the id alone, in runs of three: 1 and 2 are the peer's, 3 to 5 are own, 6
// to 8 the peer's again. The same id therefore gives an equal message in any list, which the diff
// and no-change tests rely on.
QList<ChatMessage> messages(const QList<qint64> &ids) {
  QList<ChatMessage> out;
  for (const qint64 id : ids)
    out.append(message(id, (id / 3) % 2 ? kOwn : kPeer));
  return out;
}

// Takes a view row, not a list index: row 0 is the newest message.
QVariant role(MessageListModel &model, int row, MessageListModel::Role r) {
  return model.index(row).data(r);
}

// A message sent at a local time.
ChatMessage sentAt(qint64 id, const QDateTime &local) {
  // The time is written in UTC, as the other messages have it, so the model must convert it back
  // to local time to find the day. That keeps the day tests independent of the machine's time
  // zone.
  ChatMessage::Fields f = message(id).fields();
  f.createdAt = local.toUTC().toString(Qt::ISODateWithMs);
  return ChatMessage(f);
}

// The milliseconds count from the start of the minute and may fill it: 23:59 with 59999 is
// 23:59:59.999, the last millisecond of the day.
QDateTime local(int month, int day, int hour, int minute, int ms = 0) {
  return QDateTime(QDate(2026, month, day), QTime(hour, minute).addMSecs(ms), Qt::LocalTime);
}

// The date chips by list index, oldest first.
QStringList chips(MessageListModel &model) {
  // Walks list indexes rather than rows, so the expected lists in the tests read in the order the
  // messages were sent. A message without a chip gives an empty string.
  QStringList out;
  for (qsizetype i = 0; i < model.size(); ++i)
    out << role(model, model.rowOfIndex(i), MessageListModel::DayLabelRole).toString();
  return out;
}

// The rows whose date chip a change reported.
QList<int> chipRowsChanged(const QSignalSpy &changed) {
  // The arguments of dataChanged are the first index, the last index and the roles. Just the first
  // row of a range is noted, and a signal with an empty role list is not counted. The indexes are
  // not persistent, so they hold the row as it was when the signal was sent.
  QList<int> rows;
  for (const QList<QVariant> &change : changed)
    if (change.at(2).value<QList<int>>().contains(MessageListModel::DayLabelRole))
      rows << change.at(0).toModelIndex().row();
  return rows;
}

// The marker goes in front of the body, within the same text. Its label is deliberately shorter
// than the name the model is given for the same user, so a test can tell which of the two is
// shown.
QString replyTo(qint64 quotedId, const QString &body) {
  ReplySnapshot snapshot;
  snapshot.messageId = quotedId;
  snapshot.senderUserId = kPeer;
  snapshot.senderLabel = QStringLiteral("Anna");
  snapshot.previewText = QStringLiteral("the quote");
  return MessageMarkup::replyMarker(snapshot) + body;
}

// Every structural signal the model sends, for "smallest update" checks.
struct Changes {
  // Recording starts here, so build this after the initial setMessages(), or the first fill is
  // counted too.
  explicit Changes(MessageListModel &model)
      : inserted(&model, &QAbstractItemModel::rowsInserted), removed(&model, &QAbstractItemModel::rowsRemoved),
        moved(&model, &QAbstractItemModel::rowsMoved), changed(&model, &QAbstractItemModel::dataChanged),
        reset(&model, &QAbstractItemModel::modelReset), layout(&model, &QAbstractItemModel::layoutChanged) {}
  // Counts signals, not rows: one insert of ten rows adds one. Data changes are left out, as they
  // keep rows in place.
  int structural() const { return int(inserted.size() + removed.size() + moved.size() + reset.size() + layout.size()); }
  int total() const { return structural() + int(changed.size()); }

  QSignalSpy inserted, removed, moved, changed, reset, layout;
};

} // namespace

class MessageListModelTest : public QObject {
  Q_OBJECT

private slots:
  void rowsAreNewestFirst();
  void insertIsOneRowInsert();
  void orderIsKnownAgainAfterAReplaceRestoresIt();
  void statusChangeIsOneDataChange();
  void unchangedListSendsNothing();
  void diffReachesAnyList();
  void groupsRunsOfOneSender();
  void quotedMessageFollowsWhatIsLoaded();
  void contextChangesTouchOnlyTheirRows();
  void rowKeysAreStable();
  void aBodyPastTheServerLimitIsShownCut();
  // Qt Test calls this before dayLabelTexts() and then runs that slot once for each row added
  // here. The match is by the _data suffix, so the two must be renamed together.
  void dayLabelTexts_data();
  void dayLabelTexts();
  void dayChipsStandAboveTheFirstMessageOfEachDay();
  void dayChipsFollowTheListAndTheDate();
};

void MessageListModelTest::rowsAreNewestFirst() {
  MessageListModel model;
  // The tester listens to the model's signals and fails the test when they disagree with what the
  // model then holds, so it has to exist before the first change.
  QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
  model.setMessages(messages({1, 2, 3}));
  QCOMPARE(model.rowCount(), 3);
  QCOMPARE(role(model, 0, MessageListModel::MessageIdRole).toLongLong(), 3);
  QCOMPARE(role(model, 2, MessageListModel::MessageIdRole).toLongLong(), 1);
  // at() takes a list index, so 0 is the oldest message, the one shown in the last row.
  QCOMPARE(model.at(0).id(), 1);
  // Older messages go to the front of the list and so to the end of the rows: with five messages,
  // index 0 is row 4, and the rows already shown keep their numbers.
  model.prependMessages(messages({-5, 0}));
  QCOMPARE(role(model, 4, MessageListModel::MessageIdRole).toLongLong(), -5);
}

void MessageListModelTest::insertIsOneRowInsert() {
  MessageListModel model;
  model.setOwnUserId(kOwn);
  model.setMessages(messages({1, 2, 3, 4, 5}));
  Changes changes(model);
  // Index size() is the newest end of the list, which is row 0.
  model.insertMessage(model.size(), message(6, kPeer));
  QCOMPARE(changes.inserted.size(), 1);
  // Arguments 1 and 2 of rowsInserted are the first and last new row; argument 0 is the parent.
  QCOMPARE(changes.inserted.first().at(1).toInt(), 0);
  QCOMPARE(changes.inserted.first().at(2).toInt(), 0);
  QCOMPARE(changes.structural(), 1);
  // The older neighbour's grouping may change; nothing else is touched.
  for (const QList<QVariant> &c : std::as_const(changes.changed)) {
    // After the insert, row 1 is message 5, the former newest. It is own and message 6 is the
    // peer's, so its run still ends there and the loop may well find no signal.
    QCOMPARE(c.at(0).toModelIndex().row(), 1);
    QCOMPARE(c.at(1).toModelIndex().row(), 1);
    const auto roles = c.at(2).value<QList<int>>();
    // In Qt an empty role list means that any role may have changed. Named roles without the body
    // show that the text was not reported as changed.
    QVERIFY(!roles.isEmpty());
    QVERIFY(!roles.contains(MessageListModel::BodyRole));
  }
  QVERIFY(model.isInOrder());
}

void MessageListModelTest::orderIsKnownAgainAfterAReplaceRestoresIt() {
  MessageListModel model;
  model.setMessages(messages({1, 2, 3}));
  QVERIFY(model.isInOrder());
  // An edited copy of the middle message with a later time puts the list out of order ...
  ChatMessage::Fields late = model.at(1).fields();
  // Message 3 is from 10:03, so 10:59 puts message 2 after its newer neighbour.
  late.createdAt = QStringLiteral("2026-03-14T10:59:00.000Z");
  model.replaceMessage(1, ChatMessage(late));
  QVERIFY(!model.isInOrder());
  // ... and the next copy with its real time puts it back: inserts may take the quick path again.
  model.replaceMessage(1, message(2, kPeer));
  QVERIFY(model.isInOrder());
}

void MessageListModelTest::statusChangeIsOneDataChange() {
  MessageListModel model;
  model.setOwnUserId(kOwn);
  model.setMessages(messages({1, 2, 3, 4, 5}));
  Changes changes(model);
  // The copy differs from the stored message in one field and keeps its id, so the row can stay
  // where it is.
  ChatMessage::Fields f = model.at(2).fields();
  f.readAt = QString();
  model.replaceMessage(2, ChatMessage(f));
  QCOMPARE(changes.structural(), 0);
  // The row itself; its older neighbour's grouping roles may follow.
  QVERIFY(changes.changed.size() >= 1 && changes.changed.size() <= 2);
  // The first signal must be for the replaced row itself, so the order in which the model reports
  // a row and its neighbour matters here.
  QCOMPARE(changes.changed.first().at(0).toModelIndex().row(), model.rowOfIndex(2));
  QCOMPARE(role(model, model.rowOfIndex(2), MessageListModel::StatusRole).toInt(), int(ChatMessageStatus::read));
}

void MessageListModelTest::unchangedListSendsNothing() {
  MessageListModel model;
  model.setMessages(messages({1, 2, 3}));
  Changes changes(model);
  // A second list built from scratch: the model has to compare messages by value to see that
  // nothing changed.
  model.setMessages(messages({1, 2, 3}));
  QCOMPARE(changes.total(), 0);
}

void MessageListModelTest::diffReachesAnyList() {
  // The fixed seed makes each run produce the same 200 pairs of lists, so a failing round can be
  // repeated.
  QRandomGenerator random(20260314);
  for (int round = 0; round < 200; ++round) {
    MessageListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // About two thirds of the ids 1 to 30 make the old list. The new one keeps about three
    // quarters of those, which gives removals in scattered places.
    QList<qint64> before;
    for (qint64 id = 1; id <= 30; ++id)
      if (random.bounded(3))
        before.append(id);
    model.setMessages(messages(before));

    QList<qint64> after;
    for (const qint64 id : before)
      if (random.bounded(4))
        after.append(id);
    // New ids start at 100 + round * 10, so round 2 adds 120 to 125. They cannot meet an old id,
    // which is at most 30. The bound of size() + 1 lets an insert land at the very end.
    for (int i = 0; i < 6; ++i)
      after.insert(random.bounded(after.size() + 1), 100 + round * 10 + i);
    // In about half the rounds two messages trade places, so the diff also meets kept messages in
    // a new order. Both draws may give the same position, which changes nothing.
    if (after.size() > 2 && random.bounded(2))
      after.swapItemsAt(random.bounded(after.size()), random.bounded(after.size()));
    if (!after.isEmpty() && random.bounded(4) == 0)
      after.append(after.first()); // a repeated id, as an unchecked page back can bring

    QList<ChatMessage> target = messages(after);
    if (!target.isEmpty()) {
      // The first message keeps its id but gets an edit time, so a diff that compares ids alone
      // would leave the old copy in place. If that id was repeated at the end, the two copies now
      // differ as well.
      ChatMessage::Fields f = target.first().fields();
      f.editedAt = QStringLiteral("2026-03-14T12:00:00Z");
      target.first() = ChatMessage(f);
    }
    Changes changes(model);
    model.setMessages(target);
    QCOMPARE(model.messages(), target);
    // Inserts, removals and moves are all allowed, but a reset or layout change is not, as either
    // would let the model skip working out the difference.
    QCOMPARE(changes.reset.size(), 0);
    QCOMPARE(changes.layout.size(), 0);
    // Reads the result through the view's side too: row 0 must be the last message of the target.
    for (int row = 0; row < model.rowCount(); ++row)
      QCOMPARE(role(model, row, MessageListModel::MessageIdRole).toLongLong(), target[target.size() - 1 - row].id());
  }
}

void MessageListModelTest::groupsRunsOfOneSender() {
  MessageListModel model;
  model.setOwnUserId(kOwn);
  // Oldest first: own, then three from the peer.
  model.setMessages({message(1, kOwn), message(2), message(3), message(4)});
  // Row 0 is the newest of the peer's run: it alone shows the avatar.
  QCOMPARE(role(model, 0, MessageListModel::ShowAvatarRole).toBool(), true);
  QCOMPARE(role(model, 1, MessageListModel::ShowAvatarRole).toBool(), false);
  QCOMPARE(role(model, 2, MessageListModel::ShowAvatarRole).toBool(), false);
  QCOMPARE(role(model, 3, MessageListModel::ShowAvatarRole).toBool(), true);
  // The gap under a message is 8 where its run ends and 3 where a newer message of the same sender
  // follows. The single own message is a run of one, so it gets 8.
  QCOMPARE(role(model, 0, MessageListModel::BottomSpacingRole).toInt(), 8);
  QCOMPARE(role(model, 1, MessageListModel::BottomSpacingRole).toInt(), 3);
  QCOMPARE(role(model, 2, MessageListModel::BottomSpacingRole).toInt(), 3);
  QCOMPARE(role(model, 3, MessageListModel::BottomSpacingRole).toInt(), 8);
  QCOMPARE(role(model, 3, MessageListModel::OutgoingRole).toBool(), true);

  // A new message of the same sender takes the avatar from the old newest one.
  Changes changes(model);
  model.insertMessage(model.size(), message(5));
  // Message 4 has moved from row 0 to row 1 and is no longer the newest of its run.
  QCOMPARE(role(model, 1, MessageListModel::ShowAvatarRole).toBool(), false);
  // Messages 2 and 3 were already inside the run, so one signal for message 4 is enough.
  QCOMPARE(changes.changed.size(), 1);
  QCOMPARE(changes.changed.first().at(0).toModelIndex().row(), 1);
}

void MessageListModelTest::quotedMessageFollowsWhatIsLoaded() {
  MessageListModel model;
  model.setOwnUserId(kOwn);
  model.setParticipants(ConversationParticipants(kOwn, std::nullopt, QStringLiteral("Anna Petrova"), false), false);
  // This quote carries a sender label and a preview but no message id, so there is nothing to look
  // up in the list.
  ChatMessage::Fields withoutId = message(9).fields();
  ReplySnapshot loose;
  loose.senderLabel = QStringLiteral("Someone");
  loose.previewText = QStringLiteral("free quote");
  withoutId.text = MessageMarkup::replyMarker(loose) + QStringLiteral("body");
  model.setMessages({message(7), message(8, kOwn, replyTo(5, QStringLiteral("answer"))), ChatMessage(withoutId)});

  // Message 8 quotes message 5, which is not in the list yet.
  const int quoting = model.rowOfIndex(1);
  QCOMPARE(role(model, quoting, MessageListModel::HasReplyRole).toBool(), true);
  QCOMPARE(role(model, quoting, MessageListModel::BodyRole).toString(), QStringLiteral("answer"));
  QCOMPARE(role(model, quoting, MessageListModel::ReplyKindRole).toInt(), int(MessageListModel::ReplyDeleted));
  QCOMPARE(role(model, quoting, MessageListModel::ReplyTappableRole).toBool(), false);
  // The sender is named by id as this user sees it, not as the marker wrote it.
  QCOMPARE(role(model, quoting, MessageListModel::ReplySenderRole).toString(), QStringLiteral("Anna Petrova"));
  QCOMPARE(role(model, quoting, MessageListModel::ReplyMinWidthRole).toInt(), 6 * 15 + 84);

  // Without an id the quote is shown as the marker wrote it and is not treated as deleted. It has
  // no target, so it cannot be tapped.
  const int loose_ = model.rowOfIndex(2);
  QCOMPARE(role(model, loose_, MessageListModel::ReplyKindRole).toInt(), int(MessageListModel::ReplyPreview));
  QCOMPARE(role(model, loose_, MessageListModel::ReplySenderRole).toString(), QStringLiteral("Someone"));
  QCOMPARE(role(model, loose_, MessageListModel::ReplyTappableRole).toBool(), false);

  // Paging back far enough brings the quoted message: the block turns into a tappable quote.
  Changes changes(model);
  // The quoting message goes from index 1 of 3 to index 3 of 5, yet stays in row 1, because older
  // messages are added after the existing rows.
  model.prependMessages({message(4), message(5)});
  QCOMPARE(role(model, model.rowOfIndex(3), MessageListModel::ReplyKindRole).toInt(),
           int(MessageListModel::ReplyPreview));
  QCOMPARE(role(model, model.rowOfIndex(3), MessageListModel::ReplyTappableRole).toBool(), true);
  // The new value alone is not enough: a view reads it again only when a change naming the role is
  // sent for that row.
  const bool quoterNotified = std::any_of(changes.changed.begin(), changes.changed.end(), [&](const auto &c) {
    return c.at(0).toModelIndex().row() == model.rowOfIndex(3) &&
           c.at(2).template value<QList<int>>().contains(MessageListModel::ReplyKindRole);
  });
  QVERIFY(quoterNotified);
}

void MessageListModelTest::contextChangesTouchOnlyTheirRows() {
  MessageListModel model;
  model.setOwnUserId(kOwn);
  model.setMessages(messages({1, 2, 3, 4, 5, 6}));
  Changes changes(model);
  model.setPinnedMessageId(2);
  // Moving the pin must report two rows, the one that loses it (message 2) and the one that gets
  // it (message 4).
  model.setPinnedMessageId(4);
  model.setHighlightedMessageId(5);
  model.setSelectedMessageIds({1, 6});
  QCOMPARE(changes.structural(), 0);
  QSet<int> rows;
  for (const QList<QVariant> &c : std::as_const(changes.changed)) {
    // One row per signal, so a range that also covers untouched rows fails here.
    QCOMPARE(c.at(0).toModelIndex().row(), c.at(1).toModelIndex().row());
    rows.insert(c.at(0).toModelIndex().row());
  }
  // Message 3, at index 2, is neither pinned, highlighted nor selected, so its row must be missing
  // from the set.
  QCOMPARE(rows, (QSet<int>{model.rowOfIndex(1), model.rowOfIndex(3), model.rowOfIndex(4), model.rowOfIndex(0),
                            model.rowOfIndex(5)}));
  QCOMPARE(role(model, model.rowOfIndex(3), MessageListModel::PinnedRole).toBool(), true);
  QCOMPARE(role(model, model.rowOfIndex(1), MessageListModel::PinnedRole).toBool(), false);
  QCOMPARE(role(model, model.rowOfIndex(4), MessageListModel::BubbleColorRole).value<QColor>().alpha(), 255);
}

void MessageListModelTest::rowKeysAreStable() {
  MessageListModel model;
  model.setMessages(messages({1, 2, 3}));
  const qint64 key = model.rowKeyFor(2);
  // Message 2 moves from index 1 to index 2, so a key tied to the position would change here.
  model.insertMessage(0, message(0));
  QCOMPARE(model.rowKeyFor(2), key);
  QVERIFY(model.rowKeyFor(3) != key);
  // Keys of ids not in the given set are dropped, even though message 2 is still in the list.
  model.retainRowKeys({3});
  QVERIFY(!model.rowKeys().contains(2));
  QVERIFY(model.rowKeys().contains(3));
}

void MessageListModelTest::aBodyPastTheServerLimitIsShownCut() {
  MessageListModel model;
  // A megabyte from another server, with a link at the start and a quote whose labels are huge.
  ReplySnapshot snapshot;
  snapshot.senderLabel = QString(5000, u'L');
  snapshot.previewText = QString(5000, u'P');
  const QString body = QStringLiteral("see a.io ") + QString(1000000, u'w');
  model.setMessages({message(1, kPeer, MessageMarkup::replyMarker(snapshot) + body)});
  const QString shown = role(model, 0, MessageListModel::BodyRole).toString();
  QCOMPARE(shown.size(), 20000);
  QVERIFY(body.startsWith(shown));
  QCOMPARE(model.payloadAt(0).text, body); // what is stored stays whole
  // The eight characters of "see a.io" are replaced by markup and the rest follows from position
  // 8. The link's href is the number 0, not the address.
  QCOMPARE(role(model, 0, MessageListModel::StyledBodyRole).toString(),
           QStringLiteral("see <a href=\"0\">a.io</a>") + shown.mid(8));
  // Labels inside the quote have their own limit: 5000 characters come out as 121.
  QCOMPARE(role(model, 0, MessageListModel::ReplySenderRole).toString().size(), 121);
  QCOMPARE(role(model, 0, MessageListModel::ReplyPreviewRole).toString().size(), 121);
}

void MessageListModelTest::dayLabelTexts_data() {
  QTest::addColumn<QDate>("day");
  QTest::addColumn<QDate>("today");
  QTest::addColumn<QString>("ru");
  QTest::addColumn<QString>("en");
  // A fixed date instead of the clock, so the expected texts hold on whatever day the test runs.
  const QDate today(2026, 3, 14);
  QTest::newRow("today") << today << today << "Сегодня" << "Today";
  QTest::newRow("yesterday") << today.addDays(-1) << today << "Вчера" << "Yesterday";
  QTest::newRow("two days ago") << today.addDays(-2) << today << "12 марта" << "12 March";
  QTest::newRow("earlier this year") << QDate(2026, 1, 5) << today << "5 января" << "5 January";
  // Yesterday goes by the calendar day and wins over the rule that another year is written out.
  QTest::newRow("yesterday across the new year") << QDate(2025, 12, 31) << QDate(2026, 1, 1) << "Вчера"
                                                 << "Yesterday";
  QTest::newRow("last year") << QDate(2025, 12, 30) << QDate(2026, 1, 1) << "30 декабря 2025" << "30 December 2025";
  // A day in the future gets its plain date, with the year added only when it differs from
  // today's, as the next row shows.
  QTest::newRow("a day ahead of the clock") << QDate(2026, 3, 15) << today << "15 марта" << "15 March";
  QTest::newRow("next year's") << QDate(2027, 1, 1) << QDate(2026, 12, 31) << "1 января 2027" << "1 January 2027";
}

void MessageListModelTest::dayLabelTexts() {
  QFETCH(QDate, day);
  QFETCH(QDate, today);
  QFETCH(QString, ru);
  QFETCH(QString, en);
  QCOMPARE(MessageDayLabel::text(day, today, true), ru);
  QCOMPARE(MessageDayLabel::text(day, today, false), en);
}

void MessageListModelTest::dayChipsStandAboveTheFirstMessageOfEachDay() {
  MessageListModel model;
  // Without a fixed date the labels would depend on the day the test runs.
  model.setToday(QDate(2026, 3, 14));
  // Yesterday 09:05 and today 09:05, with the last moments of yesterday and the first of today.
  model.setMessages({sentAt(1, local(3, 13, 9, 5)), sentAt(2, local(3, 13, 23, 59, 59999)),
                     sentAt(3, local(3, 14, 0, 0, 1)), sentAt(4, local(3, 14, 9, 5))});
  QCOMPARE(chips(model), (QStringList{"Вчера", "", "Сегодня", ""}));
  // The last constructor argument switches the labels to English; the chips stay at the same
  // messages.
  model.setParticipants(ConversationParticipants{std::nullopt, std::nullopt, QString(), true}, false);
  QCOMPARE(chips(model), (QStringList{"Yesterday", "", "Today", ""}));

  // A time carrying microseconds just before midnight stays on its day.
  ChatMessage::Fields f = model.at(1).fields();
  // The trailing Z is cut off to fit in the fraction, giving 23:59:59.999999 local time. Rounding
  // that up to whole milliseconds would reach midnight and move the "Today" chip to this message.
  f.createdAt = local(3, 13, 23, 59, 59000).toUTC().toString(Qt::ISODate).chopped(1) + QStringLiteral(".999999Z");
  model.replaceMessage(1, ChatMessage(f));
  QCOMPARE(chips(model), (QStringList{"Yesterday", "", "Today", ""}));
  // One that does not parse has no chip, and the next message starts its day again.
  f.createdAt = QStringLiteral("soon");
  model.replaceMessage(1, ChatMessage(f));
  // Message 3 is now from yesterday too, but the message before it has no day to compare with, so
  // it gets a chip of its own and message 4 becomes the first of today.
  model.replaceMessage(2, sentAt(3, local(3, 13, 23, 59, 59999)));
  QCOMPARE(chips(model), (QStringList{"Yesterday", "", "Yesterday", "Today"}));
}

void MessageListModelTest::dayChipsFollowTheListAndTheDate() {
  MessageListModel model;
  QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
  model.setToday(QDate(2026, 3, 14));
  model.setMessages({sentAt(10, local(3, 13, 22, 0)), sentAt(11, local(3, 14, 8, 0))});
  Changes changes(model);

  // A message of the same day below the last one: no chip, no other row touched.
  model.insertMessage(2, sentAt(12, local(3, 14, 9, 0)));
  QCOMPARE(chips(model), (QStringList{"Вчера", "Сегодня", ""}));
  QCOMPARE(chipRowsChanged(changes.changed), QList<int>());

  // An older page of the same day takes the chip from the message that was the oldest.
  model.prependMessages({sentAt(5, local(3, 13, 7, 0))});
  QCOMPARE(chips(model), (QStringList{"Вчера", "", "Сегодня", ""}));
  QCOMPARE(chipRowsChanged(changes.changed), QList<int>{model.rowOfIndex(1)});

  // Removing the first message of today moves the chip to the next one.
  changes.changed.clear();
  // Index 2 is message 11, as the list is now 5, 10, 11, 12. Message 12 inherits its chip.
  model.removeMessage(2);
  QCOMPARE(chips(model), (QStringList{"Вчера", "", "Сегодня"}));
  QCOMPARE(chipRowsChanged(changes.changed), QList<int>{model.rowOfIndex(2)});

  // A whole new list reports only the rows whose chips changed.
  changes.changed.clear();
  // Against the current 5, 10, 12, message 10 goes and 11 comes in. The new row brings its own
  // chip, so the one reported change is message 12 losing its.
  model.setMessages({sentAt(5, local(3, 13, 7, 0)), sentAt(11, local(3, 14, 8, 0)), sentAt(12, local(3, 14, 9, 0))});
  QCOMPARE(chips(model), (QStringList{"Вчера", "Сегодня", ""}));
  QCOMPARE(chipRowsChanged(changes.changed), QList<int>{model.rowOfIndex(2)});

  // After midnight today is yesterday; the same date again changes nothing.
  changes.changed.clear();
  model.setToday(QDate(2026, 3, 15));
  // The 13th is now two days back and gets its date, while the 14th turns from today into
  // yesterday.
  QCOMPARE(chips(model), (QStringList{"13 марта", "Вчера", ""}));
  QVERIFY(!chipRowsChanged(changes.changed).isEmpty());
  changes.changed.clear();
  model.setToday(QDate(2026, 3, 15));
  QCOMPARE(changes.changed.size(), 0);
}

// Runs with a core application, so no display is needed.
QTEST_GUILESS_MAIN(MessageListModelTest)
#include "tst_message_list_model.moc"
