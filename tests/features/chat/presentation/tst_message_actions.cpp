// What a user does with a message, driven through the conversation's state with the questions
// answered directly: the menu and its choices, copy, selection, delete and pin with their
// confirmations, swipe to reply, long press and the part that could not be sent.

#include "app_language.h"
#include "conversation_fixture.h"
#include "message_actions.h"
#include "message_markup.h"
#include "message_menu.h"
#include "ui_request_slot.h"

#include <QSignalSpy>

#include <ctime>

// Two hours east of UTC, so local days differ from UTC days near midnight.
static const bool kZone = [] {
  // POSIX writes the offset as what is added to local time to reach UTC, so minus 2 means local
  // time is two hours ahead, with no daylight saving. It is set during static initialization,
  // before main() runs, so that no local time is converted under the machine's own zone. tzset()
  // makes the C library read the new value.
  qputenv("TZ", "EET-2");
  tzset();
  return true;
}();

using namespace conversation;
using namespace std::chrono_literals;

namespace {

// Stands in for the system clipboard and keeps every text written, not just the last, so a test
// can tell "nothing was copied" from "the same text was copied again" by the size of the list.
class RecordingClipboard final : public Clipboard {
public:
  // Appends even a repeated or empty text; each call adds exactly one entry.
  void setText(const QString &text) override { texts.append(text); }
  QString text() const override { return texts.isEmpty() ? QString() : texts.last(); }
  QStringList texts;
};

// Builds the text of a reply as it is stored: the marker that carries the quote, then the body
// with nothing between them. An empty body gives a message that is only a marker, which counts as
// having no text of its own.
QString replyText(qint64 quoted, const QString &body) {
  ReplySnapshot s;
  s.messageId = quoted;
  s.senderUserId = kOwn;
  s.senderLabel = QStringLiteral("Вы");
  s.previewText = QStringLiteral("own text");
  return MessageMarkup::replyMarker(s) + body;
}

// 1 peer text, 2 own text, 3 own voice, 4 own reply with only a marker, 5 peer reply, 6 and 7
// peer texts.
QJsonArray samplePage() {
  // Ids follow the minutes passed to at(), so a message's id can be read back from its time:
  // menuEntries expects 13:04 for message 4. Many tests name these ids directly, so adding or
  // reordering messages changes their expected lists.
  QJsonArray list;
  list.append(message(1, kPeer, QStringLiteral("peer text"), at(1)));
  // The spaces around the text matter: editing must keep them and copying must drop them. With
  // deliveredAt the message counts as delivered, while 3 and 4, which lack it, stay at sent.
  list.append(message(2, kOwn, QStringLiteral("  own text  "), at(2), {{"deliveredAt", at(2)}}));
  list.append(message(3, kOwn, QString(), at(3),
                      {{"messageType", "voice"}, {"voiceBase64", "UklGRg=="}, {"voiceDurationMs", 1500}}));
  list.append(message(4, kOwn, replyText(2, QString()), at(4)));
  // Has everything copying must deal with: a marker in front, spaces at both ends and a line break
  // inside the body.
  list.append(message(5, kPeer, replyText(2, QStringLiteral("  the answer\nin two lines ")), at(5)));
  list.append(message(6, kPeer, QStringLiteral("six"), at(6)));
  list.append(message(7, kPeer, QStringLiteral("seven"), at(7)));
  return list;
}

// A conversation opened on samplePage() with a recording clipboard, plus shortcuts to the open
// question and to the requests sent. A test opens a question, answers it through request() and
// then looks at the model, the composer, the store or bodiesTo().
class ActionsFixture : public Fixture {
public:
  ActionsFixture() {
    auto clipboard = std::make_unique<RecordingClipboard>();
    // The raw pointer is taken before the move, since the platform owns the clipboard from then
    // on. It stays valid as long as the platform keeps this object.
    copied = clipboard.get();
    t.platform.clipboard = std::move(clipboard);
  }

  // Must succeed before anything else in the fixture is used. A `pinned` of 0 means no pinned
  // message; passing kOwn as the peer opens the dialog with oneself.
  bool ready(bool desktop = true, qint64 pinned = 0, qint64 peerId = kPeer) {
    // Set before seed() and scriptOpen(), which are not given the peer as an argument.
    peer = peerId;
    if (!seed())
      return false;
    scriptOpen(page(samplePage(), false), pinned);
    ChatScreenParams params;
    params.peerUserId = peerId;
    params.desktopMode = desktop;
    if (!openLoaded(params))
      return false;
    // Set only after the opening has used its own scripted replies, so that later requests without
    // a script still get an answer, with the same seven messages in it.
    http.setDefaultReply(page(samplePage(), false));
    return true;
  }

  MessageActions &actions() { return *state->actions(); }
  // Null when no question is open. The helpers that read the menu dereference it, so a test checks
  // it or opens a menu first.
  UiRequest *request() { return actions().requests()->activeRequest(); }
  // Returns a copy of the record as it is now. The id must be in the model, since the lookup is
  // dereferenced without a check.
  ChatMessage msg(qint64 id) { return *model().messageWithId(id); }

  // Opens the menu of a message; the test answers it.
  std::shared_ptr<TaskOutcome<void>> openMenu(qint64 id) {
    // The point is fixed so that tests can find it again as x and y in the menu, and in the delete
    // menu that follows it. The task runs up to its question and waits there. Most tests drop the
    // outcome, and the answer still takes effect.
    return startTask(actions().showMessageMenu(msg(id), QPointF(120, 240)));
  }

  // Keeps the order of the entries, so comparing the result checks the order of the menu as well
  // as its content.
  QStringList menuValues() {
    QStringList out;
    for (const QVariant &entry : request()->data().value("entries").toList())
      out.append(entry.toMap().value("value").toString());
    return out;
  }

  // An entry that is missing gives an empty map, so its label reads as an empty string and the
  // comparison fails with a message.
  QVariantMap menuEntry(const QString &value) {
    for (const QVariant &entry : request()->data().value("entries").toList())
      if (entry.toMap().value("value") == value)
        return entry.toMap();
    return {};
  }

  // Parsed bodies of the requests to exactly this path, in the order they were recorded. An empty
  // list means that nothing was sent there, which is how the tests prove that a cancelled action
  // stayed local.
  QList<QJsonObject> bodiesTo(const QString &path) const {
    QList<QJsonObject> out;
    for (const RecordedRequest &r : http.requests())
      if (r.path == path)
        out.append(QJsonDocument::fromJson(r.body).object());
    return out;
  }

  RecordingClipboard *copied = nullptr;
};

// The answer that both the pin and the delete confirmation take. Cancelling has no such map: the
// tests call dismiss() for it.
QVariantMap confirmed(bool forBoth) {
  return {{"confirmed", true}, {"forBoth", forBoth}};
}

} // namespace

// Each test builds its own fixture, so no conversation state passes from one to the next. What
// they share is the time zone set above and the AppLanguage instance.
class MessageActionsTest : public QObject {
  Q_OBJECT

private slots:
  // QtTest calls this after each data row too, so whatever runs next starts in Russian, the
  // language of the labels compared in these tests.
  void cleanup() { AppLanguage::instance()->setRussian(); }

  void menuEntries_data();
  void menuEntries();
  void readableTime_data();
  void readableTime();
  void menuChoicesReachTheComposer();
  void copyTakesOnlyTheBody();
  void unpinClearsAtOnceAndSendsForBoth();
  void pinAsksFirst_data();
  void pinAsksFirst();
  void deleteOnDesktop_data();
  void deleteOnDesktop();
  void deleteModeMenuOnTouch_data();
  void deleteModeMenuOnTouch();
  void selectionByTapsAndMenu();
  void swipeToReply_data();
  void swipeToReply();
  void longPress_data();
  void longPress();
  void failedPartIsDroppedByDelete();
  void anAnswerAfterAPeerChangeIsDropped();
};

void MessageActionsTest::menuEntries_data() {
  QTest::addColumn<qint64>("id");
  QTest::addColumn<qint64>("pinned");
  QTest::addColumn<QStringList>("values");
  QTest::addColumn<QString>("pinLabel");
  QTest::addColumn<QString>("pinIcon");
  QTest::addColumn<int>("infoStatus");

  // Edit needs an own message with a body: the peer's text and the reply that is only a marker
  // lose it. A voice message has neither edit nor copy_text.
  const QStringList all{"reply", "edit", "pin", "copy_text", "forward", "delete", "select"};
  const QStringList noEdit{"reply", "pin", "copy_text", "forward", "delete", "select"};
  QTest::newRow("peer's text") << qint64(1) << qint64(0) << noEdit << "Закрепить"
                               << "push_pin_outlined" << int(ChatMessageStatus::delivered);
  QTest::newRow("own text") << qint64(2) << qint64(0) << all << "Закрепить"
                            << "push_pin_outlined" << int(ChatMessageStatus::delivered);
  QTest::newRow("own voice") << qint64(3) << qint64(0) << QStringList{"reply", "pin", "forward", "delete", "select"}
                             << "Закрепить"
                             << "push_pin_outlined" << int(ChatMessageStatus::sent);
  QTest::newRow("own reply with an empty body") << qint64(4) << qint64(0) << noEdit << "Закрепить"
                                                << "push_pin_outlined" << int(ChatMessageStatus::sent);
  // The value stays "pin" for a message that is already pinned; only the label and the icon turn
  // into unpinning. Code that handles the choice therefore has to look at the pinned state, not at
  // the value.
  QTest::newRow("the pinned message") << qint64(6) << qint64(6) << noEdit << "Открепить"
                                      << "push_pin" << int(ChatMessageStatus::delivered);
}

void MessageActionsTest::menuEntries() {
  QFETCH(qint64, id);
  QFETCH(qint64, pinned);
  QFETCH(QStringList, values);
  ActionsFixture f;
  QVERIFY(f.ready(true, pinned));
  // Compared again at the end: opening a menu and dismissing it must not send anything.
  const int requestsBefore = f.http.requestCount();
  auto outcome = f.openMenu(id);
  QVERIFY(f.request());
  QCOMPARE(f.request()->kind(), QStringLiteral("messageMenu"));
  QCOMPARE(f.menuValues(), values);
  QFETCH(QString, pinLabel);
  QFETCH(QString, pinIcon);
  QFETCH(int, infoStatus);
  QCOMPARE(f.menuEntry("pin").value("label").toString(), pinLabel);
  QCOMPARE(f.menuEntry("pin").value("icon").toString(), pinIcon);
  QCOMPARE(f.menuEntry("reply").value("label").toString(), QStringLiteral("Ответить"));
  const QVariantMap data = f.request()->data();
  QCOMPARE(data.value("x").toDouble(), 120.0);
  QCOMPARE(data.value("y").toDouble(), 240.0);
  // The status line: the own message's mark, two grey checks for the peer's, and the time.
  QVERIFY(data.value("hasInfo").toBool());
  QCOMPARE(data.value("infoStatus").toInt(), infoStatus);
  // The minute is the id padded to two digits, as samplePage() gives message n the time at(n): id
  // 4 reads 13:04, in local time.
  QCOMPARE(data.value("infoTime").toString(), QStringLiteral("сегодня в 13:%1").arg(id, 2, 10, QLatin1Char('0')));

  // Dismissing must let the waiting task finish, not leave it suspended: the outcome is done and
  // no question remains open.
  f.request()->dismiss();
  QVERIFY(outcome->done);
  QVERIFY(!f.request());
  QCOMPARE(f.http.requestCount(), requestsBefore);
}

void MessageActionsTest::readableTime_data() {
  QTest::addColumn<QString>("createdAt");
  QTest::addColumn<bool>("ru");
  QTest::addColumn<QString>("expected");
  // Now is 14:00 local time on 14 March 2026.
  QTest::newRow("today") << "2026-03-14T07:05:00Z" << false << "today at 9:05";
  // Fractions of a second are accepted and dropped. 07:05 UTC is 9:05 local, and the hour has no
  // leading zero.
  QTest::newRow("yesterday") << "2026-03-13T07:05:00.123456Z" << false << "yesterday at 9:05";
  QTest::newRow("older") << "2026-03-01T07:05:00Z" << false << "01.03.2026 at 9:05";
  // 22:30 UTC on the 13th is 0:30 on the 14th two hours to the east, so the day is "today"
  // although the UTC date is the day before.
  QTest::newRow("local midnight, not UTC's") << "2026-03-13T22:30:00Z" << false << "today at 0:30";
  // There is no word for a day ahead; it is written as a full date, like an older one.
  QTest::newRow("tomorrow") << "2026-03-15T07:05:00Z" << false << "15.03.2026 at 9:05";
  QTest::newRow("ru today") << "2026-03-14T09:45:00+00:00" << true << "сегодня в 11:45";
  // The last minute before local midnight: 21:59 UTC plus two hours is 23:59, still on the 13th.
  QTest::newRow("ru yesterday") << "2026-03-13T21:59:00Z" << true << "вчера в 23:59";
  QTest::newRow("ru older") << "2025-12-31T07:05:00Z" << true << "31.12.2025 в 9:05";
  // Text that is not a time gives an empty string, not an error or a made-up date.
  QTest::newRow("unreadable") << "yesterday" << false << "";
}

void MessageActionsTest::readableTime() {
  QFETCH(QString, createdAt);
  QFETCH(bool, ru);
  QFETCH(QString, expected);
  ChatMessage::Fields fields;
  fields.id = 1;
  fields.createdAt = createdAt;
  // 12:00 UTC is 14:00 in the zone set at the top. The present and the language are both
  // arguments, so the result depends neither on the real clock nor on AppLanguage.
  const QDateTime now(QDate(2026, 3, 14), QTime(12, 0), Qt::UTC);
  QCOMPARE(MessageMenu::buildReadableMessageMenuTimestamp(ChatMessage(fields), now, ru), expected);
}

void MessageActionsTest::menuChoicesReachTheComposer() {
  ActionsFixture f;
  QVERIFY(f.ready());
  // Reply, select and edit follow one another in the same conversation on purpose: each choice has
  // to cope with the mode the one before it left behind.
  f.openMenu(1);
  f.request()->resolve(QStringLiteral("reply"));
  QVERIFY(f.composer().replyTarget());
  QCOMPARE(f.composer().replyTarget()->id(), 1);

  f.openMenu(5);
  f.request()->resolve(QStringLiteral("select"));
  QCOMPARE(f.state->selectedMessageIds(), QSet<qint64>{5});

  // Editing empties the selection and shows the body only, as it was written.
  f.openMenu(2);
  f.request()->resolve(QStringLiteral("edit"));
  QVERIFY(f.composer().editTarget());
  QCOMPARE(f.composer().editTarget()->id(), 2);
  // Message 1 was the reply target at the start; an edit and a reply are not held together.
  QVERIFY(!f.composer().replyTarget());
  QCOMPARE(f.composer().text(), QStringLiteral("  own text  "));
  QVERIFY(!f.state->selectionMode());

  // A message edited while its menu is open: the choice takes the newer record.
  auto outcome = f.openMenu(1);
  // The menu was opened with a copy of the old record. Replacing it under the same id shows that
  // the choice looks the message up again by id when the answer comes.
  ChatMessage::Fields edited = f.msg(1).fields();
  edited.text = QStringLiteral("peer text, edited");
  f.model().replaceMessage(f.model().indexOfId(1), ChatMessage(edited));
  f.request()->resolve(QStringLiteral("reply"));
  QCOMPARE(f.composer().replyTarget()->text(), QStringLiteral("peer text, edited"));
  // One gone meanwhile: nothing happens.
  f.composer().clearComposerMode();
  // The composer was cleared just before, so a reply target found at the end could only come from
  // the removed message.
  f.openMenu(7);
  f.model().removeMessage(f.model().indexOfId(7));
  f.request()->resolve(QStringLiteral("reply"));
  QVERIFY(!f.composer().replyTarget());
}

void MessageActionsTest::copyTakesOnlyTheBody() {
  ActionsFixture f;
  QVERIFY(f.ready());
  f.openMenu(5);
  f.request()->resolve(QStringLiteral("copy_text"));
  // From the marker, two spaces, "the answer", a line break, "in two lines" and a space, only the
  // marker and the outer spaces go; the line break inside stays.
  QCOMPARE(f.copied->texts, QStringList{QStringLiteral("the answer\nin two lines")});

  // Nothing for a voice message or a body that is only a marker.
  f.actions().copyMessageText(f.msg(3));
  f.actions().copyMessageText(f.msg(4));
  // Still the one entry from message 5: the two calls above wrote nothing, not even an empty text,
  // which would have wiped what the user had copied.
  QCOMPARE(f.copied->texts.size(), 1);
  f.actions().copyMessageText(f.msg(2));
  QCOMPARE(f.copied->texts.last(), QStringLiteral("own text"));
}

void MessageActionsTest::unpinClearsAtOnceAndSendsForBoth() {
  ActionsFixture f;
  QVERIFY(f.ready(true, 6));
  QVERIFY(f.store().hasPinnedMessage());
  f.openMenu(6);
  f.request()->resolve(QStringLiteral("pin"));
  // No question, and the bar goes at once.
  QVERIFY(!f.request());
  // Checked without waiting, so the store must change within the answer itself, before any reply
  // from the server.
  QVERIFY(!f.store().pinnedMessageId());
  QVERIFY(!f.store().hasPinnedMessage());
  // The request leaves through the event loop, so it has to be waited for, unlike the local change
  // above.
  QTRY_COMPARE(f.bodiesTo("/messages/unpin").size(), 1);
  const QJsonObject body = f.bodiesTo("/messages/unpin").first();
  QCOMPARE(body.value("forBoth").toBool(), true);
  QCOMPARE(body.value("peerId").toInt(), int(kPeer));
  QCOMPARE(body.value("requesterUserId").toInt(), int(kOwn));
}

void MessageActionsTest::pinAsksFirst_data() {
  QTest::addColumn<qint64>("peer");
  QTest::addColumn<QVariant>("answer");
  QTest::addColumn<bool>("pinned");
  QTest::addColumn<bool>("forBoth");
  QTest::newRow("for me") << kPeer << QVariant(confirmed(false)) << true << false;
  QTest::newRow("for both") << kPeer << QVariant(confirmed(true)) << true << true;
  // An invalid QVariant stands for closing the question without an answer.
  QTest::newRow("dismissed") << kPeer << QVariant() << false << false;
  // The dialog with oneself has no checkbox: never for both.
  QTest::newRow("with oneself") << kOwn << QVariant(confirmed(true)) << true << false;
}

void MessageActionsTest::pinAsksFirst() {
  QFETCH(qint64, peer);
  QFETCH(QVariant, answer);
  QFETCH(bool, pinned);
  ActionsFixture f;
  QVERIFY(f.ready(true, 0, peer));
  f.openMenu(2);
  f.request()->resolve(QStringLiteral("pin"));
  QVERIFY(f.request());
  QCOMPARE(f.request()->kind(), QStringLiteral("pinConfirmation"));
  QCOMPARE(f.request()->data().value("showCheckbox").toBool(), peer != kOwn);
  QCOMPARE(f.request()->data().value("name").toString(), QStringLiteral("Anna Petrova"));
  if (answer.isValid())
    f.request()->resolve(answer);
  else
    f.request()->dismiss();
  // The pin shows as soon as the question is answered; the request is only looked for further
  // down.
  QCOMPARE(f.store().pinnedMessageId().has_value(), pinned);
  if (!pinned) {
    // A request that must not come cannot be waited for. Both kinds of time are given a chance
    // instead: the virtual clock for timers, then the real event loop for the network.
    f.t.clock.advance(1000ms);
    QTest::qWait(100);
    QCOMPARE(f.bodiesTo("/messages/pin").size(), 0);
    return;
  }
  QFETCH(bool, forBoth);
  QCOMPARE(*f.store().pinnedMessageId(), 2);
  QTRY_COMPARE(f.bodiesTo("/messages/pin").size(), 1);
  const QJsonObject body = f.bodiesTo("/messages/pin").first();
  QCOMPARE(body.value("messageId").toInt(), 2);
  QCOMPARE(body.value("requesterUserId").toInt(), int(kOwn));
  QCOMPARE(body.value("forBoth").toBool(), forBoth);
}

void MessageActionsTest::deleteOnDesktop_data() {
  QTest::addColumn<qint64>("peer");
  QTest::addColumn<QVariant>("answer");
  QTest::addColumn<int>("serverStatus");
  QTest::addColumn<QString>("mode");
  // An empty mode marks the row where nothing may be sent. With oneself the mode is "me" even
  // though the answer says "for both".
  QTest::newRow("for me") << kPeer << QVariant(confirmed(false)) << 200 << "me";
  QTest::newRow("for both") << kPeer << QVariant(confirmed(true)) << 200 << "everyone";
  QTest::newRow("refused by the server") << kPeer << QVariant(confirmed(true)) << 500 << "everyone";
  QTest::newRow("with oneself") << kOwn << QVariant(confirmed(true)) << 200 << "me";
  QTest::newRow("cancelled") << kPeer << QVariant() << 200 << "";
}

void MessageActionsTest::deleteOnDesktop() {
  QFETCH(qint64, peer);
  QFETCH(QVariant, answer);
  QFETCH(QString, mode);
  QFETCH(int, serverStatus);
  ActionsFixture f;
  // Message 6 is pinned and is among the deleted ones, so the test also covers the pinned bar
  // losing its message.
  QVERIFY(f.ready(true, 6, peer));
  f.http.script("/messages/delete-bulk", ScriptedReply::json("{}", serverStatus));
  // Given out of order; the request further down must list the ids in ascending order, 1, 2, 6.
  f.state->setSelectedMessageIds({6, 2, 1});
  f.actions().deleteSelectedMessages();
  QVERIFY(f.request());
  QCOMPARE(f.request()->kind(), QStringLiteral("deleteConfirmation"));
  QCOMPARE(f.request()->data().value("count").toInt(), 3);
  QCOMPARE(f.request()->data().value("showCheckbox").toBool(), peer != kOwn);
  QCOMPARE(f.request()->data().value("name").toString(), QStringLiteral("Anna Petrova"));
  if (answer.isValid())
    f.request()->resolve(answer);
  else
    f.request()->dismiss();

  if (mode.isEmpty()) {
    // Cancelling keeps the selection too, so the user can go on from where they were.
    QCOMPARE(ids(f.model()), range(1, 7));
    QCOMPARE(f.state->selectedMessageIds().size(), 3);
    QTest::qWait(100);
    QCOMPARE(f.bodiesTo("/messages/delete-bulk").size(), 0);
    return;
  }
  // Gone at once, the selection too; the pinned bar loses its message.
  QCOMPARE(ids(f.model()), (QList<qint64>{3, 4, 5, 7}));
  QVERIFY(!f.state->selectionMode());
  QVERIFY(!f.store().hasPinnedMessage());
  QTRY_COMPARE(f.bodiesTo("/messages/delete-bulk").size(), 1);
  const QJsonObject body = f.bodiesTo("/messages/delete-bulk").first();
  QCOMPARE(body.value("messageIds").toArray(), (QJsonArray{1, 2, 6}));
  QCOMPARE(body.value("mode").toString(), mode);
  QCOMPARE(body.value("requesterUserId").toInt(), int(kOwn));
  // A refusal is not rolled back here; the next load shows what the server holds.
  QTest::qWait(100);
  QCOMPARE(ids(f.model()), (QList<qint64>{3, 4, 5, 7}));
}

void MessageActionsTest::deleteModeMenuOnTouch_data() {
  QTest::addColumn<qint64>("peer");
  QTest::addColumn<bool>("fromSelection");
  QTest::addColumn<QString>("choice");
  QTest::addColumn<QStringList>("labels");
  // The first choice names the peer and deletes for everyone. In the dialog with oneself only the
  // second one is left.
  const QStringList both{"Удалить у меня и у Anna Petrova", "Удалить у себя"};
  QTest::newRow("for both, from the menu") << kPeer << false << "everyone" << both;
  QTest::newRow("for me, from the selection bar") << kPeer << true << "me" << both;
  QTest::newRow("with oneself") << kOwn << false << "me" << QStringList{"Удалить у себя"};
  QTest::newRow("dismissed") << kPeer << false << "" << both;
}

void MessageActionsTest::deleteModeMenuOnTouch() {
  QFETCH(qint64, peer);
  QFETCH(bool, fromSelection);
  QFETCH(QString, choice);
  QFETCH(QStringList, labels);
  ActionsFixture f;
  QVERIFY(f.ready(false, 0, peer));
  if (fromSelection) {
    // Two ways into the same question: the selection bar, which has no pointer position, and the
    // message menu, which hands on the point it was opened at.
    f.state->setSelectedMessageIds({2});
    f.actions().deleteSelectedMessages();
  } else {
    f.openMenu(2);
    f.request()->resolve(QStringLiteral("delete"));
  }
  QVERIFY(f.request());
  QCOMPARE(f.request()->kind(), QStringLiteral("deleteModeMenu"));
  QStringList shown;
  for (const QVariant &entry : f.request()->data().value("entries").toList())
    shown.append(entry.toMap().value("label").toString());
  QCOMPARE(shown, labels);
  // At the pointer from the menu; the selection bar gives no anchor (the menu is centred).
  QCOMPARE(f.request()->data().value("hasAnchor").toBool(), !fromSelection);
  if (!fromSelection)
    QCOMPARE(f.request()->data().value("x").toDouble(), 120.0);
  if (choice.isEmpty()) {
    f.request()->dismiss();
    QVERIFY(f.model().containsId(2));
    return;
  }
  f.request()->resolve(choice);
  // The choice of a mode is itself the confirmation on touch: the message goes at once, with no
  // second question.
  QVERIFY(!f.model().containsId(2));
  QTRY_COMPARE(f.bodiesTo("/messages/delete-bulk").size(), 1);
  QCOMPARE(f.bodiesTo("/messages/delete-bulk").first().value("mode").toString(),
           choice == QLatin1String("everyone") ? QStringLiteral("everyone") : QStringLiteral("me"));
}

void MessageActionsTest::selectionByTapsAndMenu() {
  ActionsFixture f;
  QVERIFY(f.ready());
  QSignalSpy counted(&f.actions(), &MessageActions::selectedCountChanged);
  // A tap outside selection mode does nothing.
  f.actions().handleMessageTap(2);
  QVERIFY(!f.state->selectionMode());
  f.openMenu(6);
  f.request()->resolve(QStringLiteral("select"));
  QVERIFY(f.actions().selectionMode());
  for (const qint64 id : {1, 7, 3})
    f.actions().handleMessageTap(id);
  QCOMPARE(f.actions().selectedCount(), 4);
  // One signal for the menu's "select" and one for each of the three taps.
  QCOMPARE(counted.size(), 4);
  QList<qint64> selected;
  for (const ChatMessage &m : f.actions().selectedMessages())
    selected.append(m.id());
  // Taken in the order 6, 1, 7, 3 but returned in the order of the conversation, which is what an
  // action on several messages works with.
  QCOMPARE(selected, (QList<qint64>{1, 3, 6, 7}));
  f.actions().handleMessageTap(3);
  QCOMPARE(f.actions().selectedCount(), 3);

  // A message still being sent cannot be picked.
  f.composer().setText(QStringLiteral("on its way"));
  // Holding the reply keeps the message in its sending state, under the temporary id -1, for as
  // long as the test needs. It has to be scripted before send().
  f.http.script("/messages/send", ScriptedReply::hold());
  f.composer().send();
  QVERIFY(f.model().containsId(-1));
  f.actions().handleMessageTap(-1);
  QCOMPARE(f.actions().selectedCount(), 3);

  // Taking the last one out ends selection mode; Escape clears it all.
  f.actions().clearSelection();
  QVERIFY(!f.state->selectionMode());
  f.state->setSelectedMessageIds({1});
  f.actions().handleMessageTap(1);
  QVERIFY(!f.state->selectionMode());
  f.state->setSelectedMessageIds({1, 2});
  // Returning true means the key was used up by clearing the selection.
  QVERIFY(f.composer().handleChatEscape(Qt::Key_Escape, true, false));
  QVERIFY(!f.state->selectionMode());
  f.http.answerHeld(ScriptedReply::json("{}"));
}

void MessageActionsTest::swipeToReply_data() {
  QTest::addColumn<bool>("desktop");
  QTest::addColumn<bool>("selecting");
  QTest::addColumn<QList<double>>("moves");
  QTest::addColumn<double>("velocity");
  QTest::addColumn<double>("offset");
  QTest::addColumn<bool>("replies");
  // Moves are steps that add up, negative to the left: -25 and -35 give -60. A reply needs an
  // offset of -54 or beyond at the release, or a fast enough leftward fling.
  QTest::newRow("60 px") << false << false << QList<double>{-25, -35} << 0.0 << -60.0 << true;
  QTest::newRow("40 px, slow") << false << false << QList<double>{-40} << -120.0 << -40.0 << false;
  QTest::newRow("40 px at -800 px/s") << false << false << QList<double>{-40} << -800.0 << -40.0 << true;
  QTest::newRow("exactly -54 px") << false << false << QList<double>{-54} << 0.0 << -54.0 << true;
  // -50 twice would be -100, but the row is held at -72.
  QTest::newRow("stops at -72 px") << false << false << QList<double>{-50, -50} << 0.0 << -72.0 << true;
  // The swipe passes -54 and comes back to -30. Only the offset at the release counts, so it does
  // not reply.
  QTest::newRow("back to the right") << false << false << QList<double>{-60, 30} << 0.0 << -30.0 << false;
  QTest::newRow("rightward only") << false << false << QList<double>{40} << 900.0 << 0.0 << false;
  // On the desktop and while selecting, the moves are ignored altogether: the offset stays 0 and
  // even a fast fling at the end does not reply.
  QTest::newRow("desktop") << true << false << QList<double>{-60} << -900.0 << 0.0 << false;
  QTest::newRow("while selecting") << false << true << QList<double>{-60} << -900.0 << 0.0 << false;
}

void MessageActionsTest::swipeToReply() {
  QFETCH(bool, selecting);
  QFETCH(QList<double>, moves);
  QFETCH(double, offset);
  QFETCH(bool, desktop);
  QFETCH(double, velocity);
  QFETCH(bool, replies);
  ActionsFixture f;
  QVERIFY(f.ready(desktop));
  if (selecting)
    f.state->setSelectedMessageIds({1});
  for (const double dx : moves)
    f.actions().handleSwipeUpdate(5, dx);
  QCOMPARE(f.actions().messageSwipeOffset(5), offset);
  // The row is drawn from the model's role, so it must carry the same offset that the actions
  // report.
  QCOMPARE(
      f.model().index(f.model().rowOfIndex(f.model().indexOfId(5))).data(MessageListModel::SwipeOffsetRole).toDouble(),
      offset);
  // The indicator fills the gap the row leaves: an offset of -60 gives a width of 60.
  QCOMPARE(f.actions().buildReplySwipeIndicator(offset).value("width").toDouble(), -offset);
  f.actions().handleSwipeEnd(5, velocity);
  // The row slides back either way.
  QCOMPARE(f.actions().messageSwipeOffset(5), 0.0);
  QCOMPARE(f.composer().replyTarget().has_value(), replies);
  if (f.composer().replyTarget())
    QCOMPARE(f.composer().replyTarget()->id(), 5);
}

void MessageActionsTest::longPress_data() {
  QTest::addColumn<bool>("desktop");
  QTest::addColumn<bool>("pending");
  QTest::addColumn<bool>("selecting");
  QTest::addColumn<int>("heldMs");
  QTest::addColumn<QString>("outcome"); // "menu", "toggle" or nothing
  // The hold counts from exactly 500 ms; the next row, one millisecond shorter, does nothing. The
  // virtual clock makes so fine a difference testable.
  QTest::newRow("held on a message") << false << false << false << 500 << "menu";
  QTest::newRow("released too early") << false << false << false << 499 << "";
  QTest::newRow("held while selecting") << false << false << true << 500 << "toggle";
  QTest::newRow("held on a pending message") << false << true << false << 800 << "";
  QTest::newRow("desktop") << true << false << false << 800 << "";
}

void MessageActionsTest::longPress() {
  QFETCH(bool, pending);
  QFETCH(bool, selecting);
  QFETCH(QString, outcome);
  QFETCH(bool, desktop);
  QFETCH(int, heldMs);
  ActionsFixture f;
  QVERIFY(f.ready(desktop));
  qint64 id = 6;
  if (pending) {
    // The pending row needs a message whose send is never answered during the press, so the reply
    // is held before send() is called.
    f.http.script("/messages/send", ScriptedReply::hold());
    f.composer().setText(QStringLiteral("on its way"));
    f.composer().send();
    id = -1;
  }
  if (selecting)
    f.state->setSelectedMessageIds({1});
  // The press point is where the menu must open: x is compared with 50 below.
  f.actions().handlePressStarted(id, 50, 60);
  f.t.clock.advance(std::chrono::milliseconds(heldMs));
  f.actions().handlePressEnded();
  // The release that ends the press reaches the row as a tap too; it changes nothing more.
  f.actions().handleMessageTap(id);

  QCOMPARE(f.request() != nullptr, outcome == QLatin1String("menu"));
  if (outcome == QLatin1String("menu")) {
    QCOMPARE(f.request()->data().value("messageId").toLongLong(), id);
    QCOMPARE(f.request()->data().value("x").toDouble(), 50.0);
    f.request()->dismiss();
  }
  // In the "toggle" row the hold has just selected message 6. If the tap that follows were not
  // swallowed, it would take the message out again.
  QCOMPARE(f.state->selectedMessageIds().contains(id), outcome == QLatin1String("toggle"));
  if (pending)
    f.http.answerHeld(ScriptedReply::json("{}"));
}

void MessageActionsTest::failedPartIsDroppedByDelete() {
  ActionsFixture f;
  QVERIFY(f.ready());
  // A text in three parts; the second cannot be sent.
  f.http.script("/messages/send", ScriptedReply::json("{}"));
  // Replies to one path are used in the order scripted: the first part gets the success above, the
  // second this failure.
  f.http.script("/messages/send", ScriptedReply::json("{}", 500));
  f.composer().setText(QString(12000, QLatin1Char('x')));
  f.composer().send();
  // The parts are -1, -2 and -3. The third counts as failed along with the second, so that no part
  // of the text arrives with a gap before it.
  QTRY_COMPARE(f.composer().failedMessageIds(), (QSet<qint64>{-2, -3}));
  QVERIFY(f.model().containsId(-2) && f.model().containsId(-3));

  // Its menu offers only Delete, which asks nothing and drops it with the part after it.
  f.actions().handleSecondaryClick(-3, 10, 20);
  QVERIFY(f.request());
  QCOMPARE(f.menuValues(), QStringList{"delete"});
  QVERIFY(!f.request()->data().value("hasInfo").toBool());
  // These parts never reached the server, so deleting them must stay local: the count is compared
  // again after a pause.
  const int before = f.http.requestCount();
  f.request()->resolve(QStringLiteral("delete"));
  QVERIFY(!f.request());
  // The menu was opened on -3, yet -2 goes as well: the failed parts are dropped together.
  QVERIFY(!f.model().containsId(-2));
  QVERIFY(!f.model().containsId(-3));
  QVERIFY(f.composer().failedMessageIds().isEmpty());
  QTest::qWait(100);
  QCOMPARE(f.http.requestCount(), before);

  // A message still being sent has no menu at all.
  f.http.script("/messages/send", ScriptedReply::hold());
  // Temporary ids go on counting down and are not reused after a delete, so this message is -4.
  f.composer().setText(QStringLiteral("on its way"));
  f.composer().send();
  f.actions().handleSecondaryClick(-4, 10, 20);
  QVERIFY(!f.request());
  f.http.answerHeld(ScriptedReply::json("{}"));
}

void MessageActionsTest::anAnswerAfterAPeerChangeIsDropped() {
  ActionsFixture f;
  QVERIFY(f.ready());
  f.openMenu(2);
  f.request()->resolve(QStringLiteral("delete"));
  QCOMPARE(f.request()->kind(), QStringLiteral("deleteConfirmation"));
  // The host hands the same screen another peer while the question is open.
  f.http.script(QStringLiteral("/messages/dialog"), page(samplePage(), false));
  // The new dialog is scripted with the same page, so message 2 exists there under the same id. An
  // answer applied by id alone would delete it in the wrong conversation.
  ChatScreenParams params;
  params.peerUserId = 77;
  params.title = QStringLiteral("Someone else");
  params.desktopMode = true;
  f.state->updateParameters(params);
  // The question is still open after the change of peer and can still be answered; the protection
  // lies in what is done with the answer.
  f.request()->resolve(confirmed(true));
  QVERIFY(f.settle());
  QTest::qWait(100);
  QCOMPARE(f.bodiesTo("/messages/delete-bulk").size(), 0);
}

// A QCoreApplication is enough: no window is made, and RecordingClipboard takes the place of the
// system clipboard, which in Qt needs a GUI application.
QTEST_GUILESS_MAIN(MessageActionsTest)
#include "tst_message_actions.moc"
