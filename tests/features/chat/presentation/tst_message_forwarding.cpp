// Forwarding through the conversation's state: the texts and order of what is sent, what happens
// afterwards, a failed send, and the "Forward to" dialog with its lists, texts and search.

#include "app_language.h"
#include "conversation_fixture.h"
#include "forward_target_dialog_state.h"
#include "forward_target_list_model.h"
#include "message_actions.h"
#include "message_forwarding.h"
#include "message_markup.h"
#include "ui_request_slot.h"

#include <ctime>

// Drives a conversation state against scripted HTTP replies and a clock moved by hand, and judges
// it by the requests recorded and the rows its dialog lists. ForwardFixture opens a loaded chat; a
// forward action then raises a "forwardTarget" request, which the test resolves with a user id or
// dismisses, and sent() reads back what went out. Replies are scripted before the action that asks
// for them, and QTRY waits let the asynchronous steps catch up. The interface language is shared
// between tests, so it is reset after each one. The item text test needs no conversation and calls
// the list model's text builders directly.
static const bool kUtc = [] {
  // Set while statics are initialised, so before main runs; tzset makes the C library reread TZ,
  // and times no longer depend on the machine's zone.
  qputenv("TZ", "UTC");
  tzset();
  return true;
}();

using namespace conversation;
using namespace std::chrono_literals;

namespace {

constexpr qint64 kCarl = 99;

// The username is the first name in lower case, so an empty first name gives an empty username
// too; rows that need another one overwrite it afterwards.
QJsonObject user(qint64 id, const QString &first, bool online = false, const QJsonValue &lastSeenAt = QJsonValue::Null,
                 bool showOnline = true) {
  return {{"userId", id},
          {"username", first.toLower()},
          {"firstName", first},
          {"lastName", QJsonValue::Null},
          {"avatarUrl", QJsonValue::Null},
          {"showOnlineStatus", showOnline},
          {"isOnline", online},
          {"lastSeenAt", lastSeenAt}};
}

// The key differs by endpoint: "dialogs" for /dialogs, "users" for /users/search.
ScriptedReply users(const char *key, const QJsonArray &list) {
  return ScriptedReply::json(QJsonDocument(QJsonObject{{key, list}}).toJson(QJsonDocument::Compact));
}

// 10 own text, 11 the peer's reply quoting it, 12 a message the peer forwarded from Boris, 13
// the peer's voice message; created out of id order so sorting shows.
QJsonArray forwardPage() {
  // The quote names Alice and message 10, matching the own message below, so a test can tell
  // whether it survives forwarding unchanged.
  ReplySnapshot quote;
  quote.messageId = 10;
  quote.senderUserId = kOwn;
  quote.senderLabel = QStringLiteral("Alice");
  quote.previewText = QStringLiteral("plans for Friday");
  QJsonArray list;
  list.append(message(10, kOwn, QStringLiteral("plans for Friday"), at(10)));
  // Id 12 is timed at(11) and id 11 at(12): time order is 10, 12, 11, 13, which sorting by id
  // would get wrong.
  list.append(
      message(12, kPeer, MessageMarkup::forwardMarker(QStringLiteral("Boris")) + QStringLiteral("the venue"), at(11)));
  list.append(message(11, kPeer, MessageMarkup::replyMarker(quote) + QStringLiteral("count me in"), at(12)));
  list.append(message(13, kPeer, QString(), at(13),
                      {{"messageType", "voice"}, {"voiceBase64", "UklGRiQAAABXQVZF"}, {"voiceDurationMs", 2300}}));
  return list;
}

// Adds to the chat fixture what forwarding needs: a page of four kinds of message, a record of the
// dialogs the host was asked to open, and short ways to the active request and the send bodies.
class ForwardFixture : public Fixture {
public:
  // Returns false when seeding or opening fails, so callers check it before touching the state.
  bool ready() {
    if (!seed())
      return false;
    // Scripted before openLoaded, which fetches this page.
    scriptOpen(page(forwardPage(), false));
    ChatScreenParams params;
    params.desktopMode = true;
    params.onOpenDialog = [this](const UserProfile &profile) { opened.append(profile.userId()); };
    if (!openLoaded(params))
      return false;
    // Set once the chat is open: requests a test leaves unscripted, sends included, get this page
    // as a successful reply.
    http.setDefaultReply(page(forwardPage(), false));
    return true;
  }

  UiRequest *request() { return state->actions()->requests()->activeRequest(); }
  ForwardTargetDialogState *dialog() { return state->forwarding()->targetDialog(); }

  // Parsed afresh on each call, in the order the requests were made. It counts attempts, so a send
  // answered with an error is in the list as well.
  QList<QJsonObject> sent() const {
    QList<QJsonObject> out;
    for (const RecordedRequest &r : http.requests())
      if (r.path == QLatin1String("/messages/send"))
        out.append(QJsonDocument::fromJson(r.body).object());
    return out;
  }

  int searches() const { return requestsTo(QStringLiteral("/users/search")); }

  QList<qint64> opened;
};

// Reads through the model's role, as a view would, so both the text and the row order are checked.
QStringList titlesOf(const ForwardTargetListModel &model) {
  QStringList out;
  for (int i = 0; i < model.rowCount(); ++i)
    out.append(model.index(i).data(ForwardTargetListModel::TitleRole).toString());
  return out;
}

} // namespace

class MessageForwardingTest : public QObject {
  Q_OBJECT

private slots:
  // Qt Test calls this after each test and each data row. AppLanguage is one shared instance, so
  // English set by one test would otherwise reach the next, and some tests expect Russian labels.
  void cleanup() { AppLanguage::instance()->setRussian(); }

  void forwardsOldestFirstWithNewMarkers();
  void forwardingToTheOpenDialogStaysThere();
  void aFailedSendAbandonsTheRest();
  void cancellingSendsNothing();
  void dialogListAndSearch();
  void searchRunsOnceAfterTheLastKey();
  void lateResultsAreDropped();
  void itemTexts_data();
  void itemTexts();
};

void MessageForwardingTest::forwardsOldestFirstWithNewMarkers() {
  AppLanguage::instance()->setEnglish();
  ForwardFixture f;
  QVERIFY(f.ready());
  f.http.script("/dialogs", users("dialogs", {user(kCarl, "Carl"), user(kOwn, "Alice")}));
  // Listed in neither id nor time order, so the order of the sends must come from sorting.
  f.state->setSelectedMessageIds({13, 11, 10, 12});
  f.state->actions()->forwardSelectedMessages();
  QVERIFY(f.request());
  QCOMPARE(f.request()->kind(), QStringLiteral("forwardTarget"));
  QVERIFY(f.dialog());
  QTRY_VERIFY(!f.dialog()->dialogsLoading());
  // The value handed to resolve is the receiver's user id; the dialog is gone as soon as the call
  // returns, while the sends follow asynchronously.
  f.request()->resolve(kCarl);
  QVERIFY(!f.dialog());
  QTRY_COMPARE(f.sent().size(), 4);

  const QList<QJsonObject> sent = f.sent();
  for (const QJsonObject &body : sent) {
    QCOMPARE(body.value("senderUserId").toInt(), int(kOwn));
    QCOMPARE(body.value("receiverUserId").toInt(), int(kCarl));
  }
  // Oldest first: 10, 12, 11, 13. The own message is labelled from the forwarding user's view.
  QCOMPARE(sent[0].value("text").toString(),
           MessageMarkup::forwardMarker(QStringLiteral("You")) + QStringLiteral("plans for Friday"));
  // A forwarded message gets a new marker naming its sender in this dialog; Boris is gone.
  QCOMPARE(sent[1].value("text").toString(),
           MessageMarkup::forwardMarker(QStringLiteral("Anna Petrova")) + QStringLiteral("the venue"));
  // A reply keeps its quote, re-encoded from what it says.
  const ParsedMessagePayload reply = MessageMarkup::parseMessagePayload(sent[2].value("text").toString());
  // Checked first because the lines below dereference both optionals.
  QVERIFY(reply.forward && reply.reply);
  QCOMPARE(reply.forward->senderLabel, QStringLiteral("Anna Petrova"));
  QCOMPARE(reply.reply->messageId, std::optional<qint64>(10));
  QCOMPARE(reply.reply->senderLabel, QStringLiteral("Alice"));
  QCOMPARE(reply.reply->previewText, QStringLiteral("plans for Friday"));
  QCOMPARE(reply.text, QStringLiteral("count me in"));
  // The parsed payload does not show how the markers were laid out; this pins the forward marker
  // first and the reply marker straight after it.
  QVERIFY(sent[2].value("text").toString().startsWith(MessageMarkup::forwardMarker(QStringLiteral("Anna Petrova")) +
                                                      QStringLiteral("[[zentrel_reply:")));
  QCOMPARE(sent[2].value("messageType").toString(), QStringLiteral("text"));
  // Voice goes with its audio; its text is the marker alone, ending at "]]".
  QCOMPARE(sent[3].value("messageType").toString(), QStringLiteral("voice"));
  QCOMPARE(sent[3].value("voiceBase64").toString(), QStringLiteral("UklGRiQAAABXQVZF"));
  QCOMPARE(sent[3].value("voiceDurationMs").toInt(), 2300);
  // forwardMarker ends with one separator character before the text. A voice message has no text,
  // so the expected string is the marker without that last character.
  QCOMPARE(sent[3].value("text").toString(), MessageMarkup::forwardMarker(QStringLiteral("Anna Petrova")).chopped(1));

  // Then the selection is gone and the host opens Carl's dialog.
  QTRY_COMPARE(f.opened, QList<qint64>{kCarl});
  QVERIFY(!f.state->selectionMode());
}

void MessageForwardingTest::forwardingToTheOpenDialogStaysThere() {
  ForwardFixture f;
  QVERIFY(f.ready());
  f.http.script("/dialogs", users("dialogs", {user(kPeer, "Anna"), user(kCarl, "Carl")}));
  // One message from its menu: no selection to clear.
  auto menu = startTask(f.state->actions()->showMessageMenu(*f.model().messageWithId(10), QPointF(1, 1)));
  // Choosing "forward" in the menu replaces the active request at once: the next line already
  // finds the target dialog's request, with no wait.
  f.request()->resolve(QStringLiteral("forward"));
  QCOMPARE(f.request()->kind(), QStringLiteral("forwardTarget"));
  QTRY_VERIFY(!f.dialog()->dialogsLoading());
  f.request()->resolve(kPeer);
  // The menu task ends only after the forwarding it started, so the send count and the empty
  // opened list below are final.
  QTRY_VERIFY(menu->done);
  QCOMPARE(f.sent().size(), 1);
  // The Russian label of one's own message.
  QCOMPARE(f.sent()[0].value("text").toString(),
           MessageMarkup::forwardMarker(QStringLiteral("Вы")) + QStringLiteral("plans for Friday"));
  QCOMPARE(f.sent()[0].value("receiverUserId").toInt(), int(kPeer));
  // The target is the peer whose dialog is already open, so the host is not asked to open
  // anything.
  QVERIFY(f.opened.isEmpty());
}

void MessageForwardingTest::aFailedSendAbandonsTheRest() {
  ForwardFixture f;
  QVERIFY(f.ready());
  f.http.script("/dialogs", users("dialogs", {user(kCarl, "Carl")}));
  // Replies to one path are used in turn: the first send succeeds, the second gets a 500. A third
  // would get the default success and show up as a third entry in sent().
  f.http.script("/messages/send", ScriptedReply::json("{}"));
  f.http.script("/messages/send", ScriptedReply::json("{\"detail\":\"no\"}", 500));
  f.state->setSelectedMessageIds({10, 11, 12});
  // Handed over newest first: sorted before sending.
  QList<ChatMessage> newestFirst = f.state->actions()->selectedMessages();
  std::reverse(newestFirst.begin(), newestFirst.end());
  // Started directly instead of through the actions, which gives the test a task whose end and
  // error it can watch.
  auto forwarding = startTask(f.state->forwarding()->forwardMessages(newestFirst));
  QTRY_VERIFY(!f.dialog()->dialogsLoading());
  f.request()->resolve(kCarl);
  QTRY_VERIFY(forwarding->done);
  // A failed send ends the task normally; the error does not reach the caller.
  QVERIFY(!forwarding->error);
  // The first went out, the second failed, the third was never sent; nothing else changes.
  QCOMPARE(f.sent().size(), 2);
  QVERIFY(f.sent()[0].value("text").toString().endsWith(QStringLiteral("plans for Friday")));
  QVERIFY(f.sent()[1].value("text").toString().endsWith(QStringLiteral("the venue")));
  QCOMPARE(f.state->selectedMessageIds().size(), 3);
  QVERIFY(f.opened.isEmpty());
}

void MessageForwardingTest::cancellingSendsNothing() {
  ForwardFixture f;
  QVERIFY(f.ready());
  f.state->setSelectedMessageIds({10});
  f.state->actions()->forwardSelectedMessages();
  QVERIFY(f.request());
  // QPointer turns null when the object is deleted, which separates two steps: the state lets go
  // of the dialog at once, and the object itself is destroyed a little later.
  QPointer<ForwardTargetDialogState> dialog = f.dialog();
  f.request()->dismiss();
  QVERIFY(!f.dialog());
  QTRY_VERIFY(!dialog);
  // A send that must not happen cannot be polled for, so the event loop gets 100 ms in which a
  // stray one would appear.
  QTest::qWait(100);
  QCOMPARE(f.sent().size(), 0);
  QCOMPARE(f.state->selectedMessageIds().size(), 1);
}

void MessageForwardingTest::dialogListAndSearch() {
  ForwardFixture f;
  QVERIFY(f.ready());
  AppLanguage::instance()->setEnglish();
  // Holding the reply keeps the dialog in its loading state, where it is busy and must not yet
  // claim that the list is empty.
  f.http.script("/dialogs", ScriptedReply::hold());
  f.state->setSelectedMessageIds({10});
  f.state->actions()->forwardSelectedMessages();
  // This reference is good only until the request is dismissed; the second dialog further down is
  // fetched anew through f.dialog().
  ForwardTargetDialogState &dialog = *f.dialog();
  QTRY_COMPARE(f.requestsTo("/dialogs"), 1);
  QVERIFY(dialog.loadStarted());
  QVERIFY(dialog.busy());
  QCOMPARE(dialog.emptyText(), QString());
  // The server's order, the dialog with oneself included.
  f.http.answerHeld(users("dialogs", {user(kCarl, "Carl"), user(kOwn, "Alice"), user(kPeer, "Anna", true)}));
  QTRY_VERIFY(!dialog.busy());
  QCOMPARE(titlesOf(*dialog.items()), (QStringList{"Carl", "Saved Messages", "Anna"}));
  QCOMPARE(dialog.items()->index(1).data(ForwardTargetListModel::SubtitleRole).toString(),
           QStringLiteral("Save for memories"));
  QVERIFY(dialog.items()->index(2).data(ForwardTargetListModel::SubtitleOnlineRole).toBool());
  QVERIFY(dialog.items()->index(2).data(ForwardTargetListModel::OnlineDotRole).toBool());
  QVERIFY(!dialog.items()->index(1).data(ForwardTargetListModel::OnlineDotRole).toBool());

  // A query shows the people found; never oneself.
  f.http.script("/users/search", users("users", {user(kOwn, "Alice"), user(55, "Alina")}));
  // The spaces around the query are cut before it is sent: " Ali " arrives at the server as "Ali".
  dialog.setSearchText(QStringLiteral(" Ali "));
  QVERIFY(dialog.showingSearch());
  QCOMPARE(dialog.emptyText(), QStringLiteral("No users found"));
  // Just enough to pass the 260 ms typing delay; until then no search is sent.
  f.t.clock.advance(260ms);
  QVERIFY(dialog.busy());
  QTRY_VERIFY(!dialog.searching());
  QCOMPARE(f.http.last().queryValue("q"), QStringLiteral("Ali"));
  // The reply held two users, but the own one is filtered out, leaving a single row.
  QCOMPARE(titlesOf(*dialog.items()), QStringList{"Alina"});
  // Clearing the query brings the dialogs back at once.
  dialog.setSearchText(QString());
  // Checked without a wait: the loaded dialogs are kept during a search and need no new request.
  QCOMPARE(titlesOf(*dialog.items()).size(), 3);
  // A search that fails reads as nothing found.
  f.http.script("/users/search", ScriptedReply::json("{}", 500));
  dialog.setSearchText(QStringLiteral("zzz"));
  f.t.clock.advance(260ms);
  QTRY_VERIFY(!dialog.searching());
  // The failed search also leaves no rows from the dialogs shown before it.
  QCOMPARE(dialog.items()->count(), 0);
  QCOMPARE(dialog.emptyText(), QStringLiteral("No users found"));
  f.request()->dismiss();

  // A dialog list that cannot be loaded says there are no chats.
  f.http.script("/dialogs", ScriptedReply::json("{}", 500));
  // Dismissing kept the selection, so message 10 can be forwarded again. The new dialog loads its
  // own list and meets the scripted error.
  f.state->actions()->forwardSelectedMessages();
  QTRY_VERIFY(!f.dialog()->dialogsLoading());
  QCOMPARE(f.dialog()->emptyText(), QStringLiteral("No chats"));
  f.request()->dismiss();
}

void MessageForwardingTest::searchRunsOnceAfterTheLastKey() {
  ForwardFixture f;
  QVERIFY(f.ready());
  f.state->setSelectedMessageIds({10});
  f.state->actions()->forwardSelectedMessages();
  ForwardTargetDialogState &dialog = *f.dialog();
  dialog.setSearchText(QStringLiteral("a"));
  // The pauses of 120 and 200 ms are each shorter than the delay but add up to 320 ms, so a timer
  // that was not restarted by each key would already have fired.
  f.t.clock.advance(120ms);
  dialog.setSearchText(QStringLiteral("an"));
  f.t.clock.advance(200ms);
  dialog.setSearchText(QStringLiteral("ann"));
  // One millisecond short of the delay: at 259 ms nothing has been sent, and the 1 ms step below
  // reaches 260 and starts the search.
  f.t.clock.advance(259ms);
  // Gives the event loop time to send a request that started too early, so the zero below means
  // something.
  QTest::qWait(50);
  QCOMPARE(f.searches(), 0);
  f.t.clock.advance(1ms);
  QTRY_COMPARE(f.searches(), 1);
  QCOMPARE(f.http.last().queryValue("q"), QStringLiteral("ann"));
  // A further second shows that no timer from "a" or "an" is still pending and that the search
  // does not repeat.
  f.t.clock.advance(1000ms);
  QTest::qWait(50);
  QCOMPARE(f.searches(), 1);
  f.request()->dismiss();
}

void MessageForwardingTest::lateResultsAreDropped() {
  ForwardFixture f;
  QVERIFY(f.ready());
  f.http.script("/dialogs", ScriptedReply::hold());
  f.http.script("/users/search", ScriptedReply::hold());
  f.state->setSelectedMessageIds({10});
  f.state->actions()->forwardSelectedMessages();
  QPointer<ForwardTargetDialogState> dialog = f.dialog();
  dialog->setSearchText(QStringLiteral("ann"));
  f.t.clock.advance(260ms);
  // Both requests must be under way before the dialog closes, or the test would not cover late
  // replies.
  QTRY_COMPARE(f.http.heldCount(), 2);
  // Closed while both requests run: they change nothing when they come back.
  f.request()->dismiss();
  // The object outlives its closing: it can still be asked, and reports that it is not open. It
  // must be gone once both replies have come in.
  QVERIFY(!dialog->isOpen());
  f.http.answerHeld(users("dialogs", {user(kCarl, "Carl")}));
  f.http.answerHeld(users("users", {user(kCarl, "Carl")}));
  QTRY_VERIFY(!dialog);
  QCOMPARE(f.sent().size(), 0);
}

void MessageForwardingTest::itemTexts_data() {
  QTest::addColumn<QJsonObject>("profile");
  QTest::addColumn<bool>("ru");
  QTest::addColumn<QString>("title");
  QTest::addColumn<QString>("subtitle");
  QTest::addColumn<bool>("blue");
  // Now is 12:00 UTC on 14 March 2026.
  QJsonObject nameless = user(55, QString());
  nameless["username"] = "  ";
  // With no first name the username is used, trimmed and prefixed: " carl " becomes "@carl".
  QJsonObject handle = user(56, QString());
  handle["username"] = " carl ";
  // The profile says online, yet the own entry keeps its fixed subtitle and is not blue.
  QTest::newRow("own user") << user(kOwn, "Alice", true) << false << "Saved Messages"
                            << "Save for memories" << false;
  QTest::newRow("own user, ru") << user(kOwn, "Alice") << true << "Избранное"
                                << "Сохраните на память" << false;
  QTest::newRow("online") << user(42, "Anna", true) << false << "Anna"
                          << "online" << true;
  // A hidden status wins over a known time: last seen one minute before now, but only "recently"
  // is shown.
  QTest::newRow("hidden status") << user(42, "Anna", false, "2026-03-14T11:59:00Z", false) << false << "Anna"
                                 << "last seen recently" << false;
  QTest::newRow("never seen") << user(42, "Anna") << false << "Anna"
                              << "offline" << false;
  QTest::newRow("never seen, ru") << user(42, "Anna") << true << "Anna"
                                  << "не в сети" << false;
  // From 11:58:30 to 12:00:00 is 90 s, and whole minutes are counted, so 1.5 becomes 1.
  QTest::newRow("90 s ago") << user(42, "Anna", false, "2026-03-14T11:58:30Z") << false << "Anna"
                            << "last seen 1 min ago" << false;
  // Thirty minutes ahead of now, as when clocks disagree; it reads as "just now" and not as a
  // negative age.
  QTest::newRow("in the future") << user(42, "Anna", false, "2026-03-14T12:30:00Z") << false << "Anna"
                                 << "last seen just now" << false;
  // 07:00 to 12:00 is 5 hours, and 5 takes the Russian plural form "часов".
  QTest::newRow("5 hours, ru") << user(42, "Anna", false, "2026-03-14T07:00:00Z") << true << "Anna"
                               << "был(а) 5 часов назад" << false;
  // A value that is no date differs from a missing one: it gives "last seen recently", while null
  // gives "offline".
  QTest::newRow("unreadable") << user(42, "Anna", false, "soon") << false << "Anna"
                              << "last seen recently" << false;
  QTest::newRow("username only") << handle << false << "@carl"
                                 << "offline" << false;
  QTest::newRow("neither name nor username") << nameless << false << "ID 55"
                                             << "offline" << false;
}

void MessageForwardingTest::itemTexts() {
  QFETCH(QJsonObject, profile);
  QFETCH(bool, ru);
  QFETCH(QString, title);
  QFETCH(QString, subtitle);
  QFETCH(bool, blue);
  // Goes from Qt's JSON to boost's by way of text. The string_view points into this array without
  // copying, so the array has to live until parsing is done.
  const QByteArray json = QJsonDocument(profile).toJson(QJsonDocument::Compact);
  const UserProfile p =
      UserProfile::fromUserSummaryJson(boost::json::parse(std::string_view(json.constData(), size_t(json.size()))));
  // Passed in as a fixed moment, so the ages in the rows do not depend on the real date.
  const QDateTime now(QDate(2026, 3, 14), QTime(12, 0), Qt::UTC);
  QCOMPARE(ForwardTargetListModel::buildItemTitle(p, kOwn, ru), title);
  QCOMPARE(ForwardTargetListModel::buildSubtitle(p, kOwn, now, ru), subtitle);
  QCOMPARE(ForwardTargetListModel::subtitleIsOnline(p, kOwn), blue);
}

// Runs with a core application and no GUI; its event loop is what the QTRY waits depend on. The
// moc file is included after it because the class with Q_OBJECT is declared in a source file, not
// a header.
QTEST_GUILESS_MAIN(MessageForwardingTest)
#include "tst_message_forwarding.moc"
