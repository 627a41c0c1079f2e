/*
 * Drives the message composer of a loaded conversation against a scripted HTTP server and a
 * scripted WebSocket server, and checks what the user sees, what is requested and which typing
 * frames go out. A test builds a ComposerFixture and calls ready(), which opens a conversation of
 * messages 1 to 5 and waits for the realtime connection. Text then goes in through type(), and
 * results are read from the composer, the message list and the recorded requests. Network results
 * arrive through the event loop and are polled for, while composer timers follow the fixture's
 * clock, which moves when a test advances it.
 */
#include "chat_realtime_service.h"
#include "conversation_fixture.h"
#include "conversation_outbox.h"
#include "message_markup.h"
#include "scripted_websocket_server.h"

#include <QSignalSpy>

using namespace conversation;
using namespace std::chrono_literals;

namespace {

// A body that is not a JSON object, or has no text value, gives an empty string, so a malformed
// request fails the caller's size check instead of crashing.
QString sentText(const RecordedRequest &request) {
  return QJsonDocument::fromJson(request.body).object().value("text").toString();
}

// Keeps the order in which the server recorded the requests, because callers index the result or
// take last(). The fixture's own f.requestsTo() is a different function that gives a count.
QList<RecordedRequest> requestsTo(const ScriptedHttpServer &http, const QString &path) {
  QList<RecordedRequest> out;
  for (const RecordedRequest &r : http.requests())
    if (r.path == path)
      out.append(r);
  return out;
}

// A loaded conversation with a live realtime connection whose frames the test reads.
class ComposerFixture : public Fixture {
public:
  // The context gets the service here so that it is already in place when ready() opens the
  // conversation. The clock belongs to the base class and therefore exists before the service
  // takes its address.
  ComposerFixture() : service(&t.clock, ws.api()) { t.context.realtime = &service; }

  // Stops with false at the first step that fails, so callers wrap it in QVERIFY. Anything that
  // must differ while the conversation opens, such as the peer, has to be set before this call.
  bool ready(ChatScreenParams params = {}) {
    if (!seed())
      return false;
    scriptOpen(page(messages(1, 5), false));
    if (!openLoaded(std::move(params)))
      return false;
    // Set after the opening load, this answers later requests that have no script of their own,
    // including sends. A reload therefore brings back the same five messages.
    http.setDefaultReply(page(messages(1, 5), false));
    service.connect(kOwn);
    // Connecting finishes in the event loop. Typing tests count frames from the first one, so the
    // socket must be open before any text is set.
    return QTest::qWaitFor([&] { return service.state() == ChatRealtimeService::State::Open; }, 5000);
  }

  // Reads the first connection and gives an empty list while there is none, so it can be polled at
  // any time.
  QStringList typingFrames() const { return ws.connectionCount() ? ws.received(0) : QStringList(); }

  // Replaces the whole text rather than appending to it, so typing "he" after "h" means passing
  // "he".
  void type(const QString &text) { composer().setText(text); }

  // Must stay declared before service: members are built in this order, and the service's
  // initializer calls ws.api().
  ScriptedWebSocketServer ws;
  ChatRealtimeService service;
};

// Frames are compared as plain text, so the key order and the missing spaces here have to match
// what the service writes.
QString typingFrame(qint64 receiver, bool typing) {
  return QStringLiteral("{\"type\":\"typing\",\"receiverUserId\":%1,\"isTyping\":%2}")
      .arg(receiver)
      .arg(typing ? "true" : "false");
}

} // namespace

// Qt Test runs each private slot as a test. A slot with a matching _data slot runs once per row,
// and each run builds a new fixture, so no conversation state carries over.
class ConversationComposerTest : public QObject {
  Q_OBJECT

private slots:
  void sendsTrimmedText();
  void splitsLongTexts_data();
  void splitsLongTexts();
  void replyGoesIntoTheFirstPartOnly();
  void failedPartStaysAndIsSentAgain();
  void voiceMessageGoesTheSameWay();
  void nothingWithoutTextOrUser();
  void enterKeyRules_data();
  void enterKeyRules();
  void escapeOrder();
  void cancellingKeepsOrDropsTheText();
  void editSendsOnlyAChange();
  void failedEditKeepsTheMode();
  void typingIsThrottled();
  void noTypingToOneself();
  void peerChangeTellsThePreviousPeer();
  void focusRequestsWait24ms();
};

// Follows one message from the field to the server: the local effects are checked before the event
// loop runs, the request and the clean-up afterwards.
void ConversationComposerTest::sendsTrimmedText() {
  ComposerFixture f;
  QVERIFY(f.ready());
  f.type(QStringLiteral("  hello there \n"));
  QVERIFY(f.composer().composerHasText());
  // Created after type() so that it counts just the replacement made by send().
  QSignalSpy replaced(&f.composer(), &ChatComposer::textReplaced);
  f.composer().send();
  // At once: the composer is empty and the message shows as pending.
  QCOMPARE(f.composer().text(), QString());
  QCOMPARE(replaced.size(), 1);
  QVERIFY(!f.composer().composerHasText());
  // The five loaded messages plus the pending copy, which sits last at index 5.
  QCOMPARE(f.model().size(), 6);
  const ChatMessage pending = f.model().at(5);
  QVERIFY(pending.isPending());
  // Pending copies take negative ids, starting at -1, which keeps them apart from the positive ids
  // of the loaded messages.
  QCOMPARE(pending.id(), -1);
  QCOMPARE(pending.text(), QStringLiteral("hello there"));
  QCOMPARE(pending.status(), ChatMessageStatus::pending);

  QTRY_COMPARE(requestsTo(f.http, "/messages/send").size(), 1);
  const QJsonObject body = QJsonDocument::fromJson(requestsTo(f.http, "/messages/send").first().body).object();
  // Pins the number of fields as well, so a field added to the request makes this test fail even
  // though just four values are checked below.
  QCOMPARE(body.keys().size(), 6);
  QCOMPARE(body.value("senderUserId").toInt(), 17);
  QCOMPARE(body.value("receiverUserId").toInt(), 42);
  QCOMPARE(body.value("text").toString(), QStringLiteral("hello there"));
  QCOMPARE(body.value("messageType").toString(), QStringLiteral("text"));
  // When it is sent, the pending copy goes and the newest page is loaded.
  QTRY_VERIFY(!f.model().containsId(-1));
  QTRY_COMPARE(f.requestsTo("/messages/dialog"), 2);
}

// The limit is 5000 characters per part. 5000 and 5001 sit on either side of it, and 12000 gives
// two full parts and a rest of 2000.
void ConversationComposerTest::splitsLongTexts_data() {
  QTest::addColumn<int>("length");
  QTest::addColumn<QList<int>>("parts");
  QTest::newRow("5000") << 5000 << QList<int>{5000};
  QTest::newRow("5001") << 5001 << QList<int>{5000, 1};
  QTest::newRow("12000") << 12000 << QList<int>{5000, 5000, 2000};
}

void ConversationComposerTest::splitsLongTexts() {
  QFETCH(int, length);
  QFETCH(QList<int>, parts);
  ComposerFixture f;
  QVERIFY(f.ready());
  // Every part's answer is held back, so the pending copies stay in the list and the order of the
  // requests can be observed.
  for (int i = 0; i < parts.size(); ++i)
    f.http.script("/messages/send", ScriptedReply::hold());
  f.type(QString(length, u'x'));
  f.composer().send();

  // All parts appear at once, before any is answered. For 12000 characters that is 5 + 3 = 8
  // messages, with ids -1, -2 and -3 in sending order.
  QCOMPARE(f.model().size(), 5 + parts.size());
  const QDateTime now = f.t.clock.now();
  for (int i = 0; i < parts.size(); ++i) {
    const ChatMessage &m = f.model().at(5 + i);
    QCOMPARE(m.id(), qint64(-1 - i));
    QCOMPARE(m.text().size(), parts[i]);
    // An exact comparison works because the clock stands still between the send and this check.
    // The part's index goes into the time as well.
    QCOMPARE(m.createdAt(), ConversationOutbox::pendingCreatedAt(now, i));
  }
  // One after another: the next part goes only once the previous one was answered.
  for (int i = 0; i < parts.size(); ++i) {
    // A held count of one with i + 1 requests so far shows that no later part has overtaken the
    // one being answered.
    QTRY_COMPARE(f.http.heldCount(), 1);
    QCOMPARE(requestsTo(f.http, "/messages/send").size(), i + 1);
    QCOMPARE(sentText(requestsTo(f.http, "/messages/send").last()).size(), parts[i]);
    f.http.answerHeld(ScriptedReply::json("{}"));
  }
  // All pending copies are gone and the reload has answered with the default page, which does not
  // contain the sent text.
  QTRY_COMPARE(f.model().size(), 5);
}

// The reply marker counts towards the 5000 characters. If it takes M of them, the first part
// carries 5000 - M characters of text and the second 2000 + M, which still adds up to 7000.
void ConversationComposerTest::replyGoesIntoTheFirstPartOnly() {
  ComposerFixture f;
  QVERIFY(f.ready());
  f.composer().beginReply(f.model().at(0));
  QCOMPARE(f.composer().mode(), ChatComposer::Mode::Replying);
  f.type(QString(7000, u'r'));
  f.composer().send();
  // The reply ends with the send itself, without waiting for the server, so the next message does
  // not quote by accident.
  QVERIFY(!f.composer().replyTarget());
  QTRY_COMPARE(requestsTo(f.http, "/messages/send").size(), 2);
  const QString first = sentText(requestsTo(f.http, "/messages/send")[0]);
  const QString second = sentText(requestsTo(f.http, "/messages/send")[1]);
  const ParsedMessagePayload parsed = MessageMarkup::parseMessagePayload(first);
  QVERIFY(parsed.reply);
  QCOMPARE(parsed.reply->messageId.value_or(0), 1);
  QCOMPARE(parsed.reply->senderUserId.value_or(0), kPeer);
  QCOMPARE(parsed.reply->senderLabel, QStringLiteral("Anna Petrova"));
  QCOMPARE(parsed.reply->previewText, QStringLiteral("message 1"));
  // Measured on the raw text, marker included. A split made before the marker was added would
  // exceed the limit here.
  QCOMPARE(first.size(), 5000);
  QVERIFY(!second.startsWith(QLatin1String(MessageMarkup::kReplyPrefix)));
  QCOMPARE(parsed.text.size() + second.size(), 7000);
}

void ConversationComposerTest::failedPartStaysAndIsSentAgain() {
  ComposerFixture f;
  QVERIFY(f.ready());
  // Scripted answers are used in order: the first send succeeds and the second gets a 503. The
  // resends further down fall back to the default reply.
  f.http.script("/messages/send", ScriptedReply::json("{}"));
  f.http.script("/messages/send", ScriptedReply::json("{\"detail\":\"down\"}", 503));
  f.type(QString(12000, u'p'));
  f.composer().send();
  // The first part reached the server; the second failed, and nothing after it was tried.
  QTRY_COMPARE(f.composer().failedMessageIds(), (QSet<qint64>{-2, -3}));
  QCOMPARE(requestsTo(f.http, "/messages/send").size(), 2);
  QVERIFY(!f.model().containsId(-1));
  QVERIFY(f.model().containsId(-2) && f.model().containsId(-3));
  // The model's rows are not addressed by message index, so the index goes through rowOfIndex()
  // first. The row stays valid across the reload because the same five messages stand before it.
  const int failedRow = f.model().rowOfIndex(f.model().indexOfId(-2));
  QCOMPARE(f.model().index(failedRow).data(MessageListModel::SendFailedRole).toBool(), true);
  // The part that went through shows up with the next load, which keeps the failed ones.
  QTRY_COMPARE(f.requestsTo("/messages/dialog"), 2);
  // The count above rises when the request reaches the server, so the load has to finish before
  // the list is checked.
  QVERIFY(f.settle());
  QVERIFY(f.model().containsId(-2) && f.model().containsId(-3));

  // Resending the last part takes the whole failed group along and keeps its order: -2 with 5000
  // characters goes first, then -3 with 2000. Both failure marks disappear before any answer
  // arrives.
  f.composer().resendFailedMessage(-3);
  QVERIFY(f.composer().failedMessageIds().isEmpty());
  QCOMPARE(f.model().index(failedRow).data(MessageListModel::SendFailedRole).toBool(), false);
  QTRY_COMPARE(requestsTo(f.http, "/messages/send").size(), 4);
  QCOMPARE(sentText(requestsTo(f.http, "/messages/send")[2]).size(), 5000);
  QCOMPARE(sentText(requestsTo(f.http, "/messages/send")[3]).size(), 2000);
  QTRY_VERIFY(!f.model().containsId(-2) && !f.model().containsId(-3));
}

void ConversationComposerTest::voiceMessageGoesTheSameWay() {
  ComposerFixture f;
  QVERIFY(f.ready());
  f.http.script("/messages/send", ScriptedReply::json("{}", 502));
  // Goes straight to the outbox, yet the failure is reported through the composer and resent from
  // there, just as with text.
  f.state->outbox()->sendVoice(QStringLiteral("UklGRg=="), 1500);
  QCOMPARE(f.model().size(), 6);
  const ChatMessage pending = f.model().at(5);
  QCOMPARE(pending.type(), ChatMessageType::voice);
  QVERIFY(pending.isPending());
  QTRY_VERIFY(f.composer().failedMessageIds().contains(pending.id()));
  f.composer().resendFailedMessage(pending.id());
  QTRY_VERIFY(!f.model().containsId(pending.id()));
  const QList<RecordedRequest> sends = requestsTo(f.http, "/messages/send");
  QCOMPARE(sends.size(), 2);
  const QJsonObject body = QJsonDocument::fromJson(sends.last().body).object();
  QCOMPARE(body.value("messageType").toString(), QStringLiteral("voice"));
  QCOMPARE(body.value("voiceBase64").toString(), QStringLiteral("UklGRg=="));
  QCOMPARE(body.value("voiceDurationMs").toInt(), 1500);
  // isNull() holds for an explicit JSON null and not for a missing key, so the text field must be
  // present in a voice request.
  QVERIFY(body.value("text").isNull());
}

void ConversationComposerTest::nothingWithoutTextOrUser() {
  ComposerFixture f;
  QVERIFY(f.ready());
  f.type(QStringLiteral("   \n\t"));
  QVERIFY(!f.composer().composerHasText());
  // Both ways of sending have to leave the list alone when the text is blank.
  f.composer().send();
  f.composer().primaryAction();
  QCOMPARE(f.model().size(), 5);

  // A plain fixture seeded without a user. The send is refused and the typed text stays in the
  // field, so nothing is lost.
  Fixture none;
  QVERIFY(none.seed(std::nullopt));
  QVERIFY(none.openLoaded());
  none.composer().setText(QStringLiteral("hello"));
  none.composer().send();
  QCOMPARE(none.model().size(), 0);
  QCOMPARE(none.composer().text(), QStringLiteral("hello"));
}

void ConversationComposerTest::enterKeyRules_data() {
  QTest::addColumn<int>("key");
  QTest::addColumn<int>("modifiers");
  QTest::addColumn<bool>("autoRepeat");
  QTest::addColumn<bool>("sends");
  // The return value tells whether the key was taken as a send. A plain Return is, while Shift,
  // the keypad key and auto-repeat each turn it down.
  QTest::newRow("Enter") << int(Qt::Key_Return) << 0 << false << true;
  QTest::newRow("Shift+Enter") << int(Qt::Key_Return) << int(Qt::ShiftModifier) << false << false;
  QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << false << false;
  QTest::newRow("held Enter") << int(Qt::Key_Return) << 0 << true << false;
  QTest::newRow("a letter") << int(Qt::Key_A) << 0 << false << false;
}

void ConversationComposerTest::enterKeyRules() {
  QFETCH(int, key);
  QFETCH(int, modifiers);
  QFETCH(bool, autoRepeat);
  QFETCH(bool, sends);
  ComposerFixture f;
  QVERIFY(f.ready());
  f.type(QStringLiteral("hi"));
  QCOMPARE(f.composer().handleEnterKey(key, modifiers, autoRepeat), sends);
  // Checks the effect along with the return value: a pending sixth message appears exactly when
  // the key sends.
  QCOMPARE(f.model().size(), sends ? 6 : 5);
}

// One Escape press does one thing. It ends a selection or cancels a reply if there is one, and
// closes the conversation otherwise; the result says whether the key was used up.
void ConversationComposerTest::escapeOrder() {
  ComposerFixture f;
  int closed = 0;
  ChatScreenParams params;
  params.desktopMode = true;
  params.onClose = [&closed] { ++closed; };
  QVERIFY(f.ready(params));
  ChatComposer &c = f.composer();
  QVERIFY(!c.handleChatEscape(Qt::Key_A, true, false));

  f.type(QStringLiteral("typed"));
  c.beginReply(f.model().at(0));
  QVERIFY(!c.handleChatEscape(Qt::Key_Escape, false, false)); // key-up
  QVERIFY(c.handleChatEscape(Qt::Key_Escape, true, true));    // repeat: handled, nothing happens
  QVERIFY(c.replyTarget());
  QVERIFY(c.handleChatEscape(Qt::Key_Escape, true, false));
  QVERIFY(!c.replyTarget());
  // Cancelling a reply keeps the typed text, and closing has to wait for another press.
  QCOMPARE(c.text(), QStringLiteral("typed"));
  QCOMPARE(closed, 0);
  // A selection goes first.
  f.state->setSelectedMessageIds({2});
  QVERIFY(c.handleChatEscape(Qt::Key_Escape, true, false));
  QVERIFY(!f.state->selectionMode());
  QCOMPARE(closed, 0);
  QVERIFY(c.handleChatEscape(Qt::Key_Escape, true, false));
  QCOMPARE(closed, 1);
  // An edit does not hold the conversation open.
  c.beginEdit(f.model().at(4));
  QVERIFY(c.handleChatEscape(Qt::Key_Escape, true, false));
  QCOMPARE(closed, 2);
  QVERIFY(c.editTarget());

  // Neither desktop mode nor a close action is set here, so with no reply or selection the key is
  // left to others.
  ComposerFixture hosted;
  QVERIFY(hosted.ready());
  QVERIFY(!hosted.composer().handleChatEscape(Qt::Key_Escape, true, false));

  // A mobile page has a close action for its back button, but Escape only cancels the reply.
  ComposerFixture mobile;
  int mobileClosed = 0;
  ChatScreenParams page;
  page.onClose = [&mobileClosed] { ++mobileClosed; };
  QVERIFY(mobile.ready(page));
  mobile.composer().beginReply(mobile.model().at(0));
  QVERIFY(mobile.composer().handleChatEscape(Qt::Key_Escape, true, false));
  QVERIFY(!mobile.composer().replyTarget());
  QVERIFY(!mobile.composer().handleChatEscape(Qt::Key_Escape, true, false));
  QCOMPARE(mobileClosed, 0);
}

// The text of a reply belongs to the user and survives cancelling, while the text of an edit was
// loaded from the message and goes away with it.
void ConversationComposerTest::cancellingKeepsOrDropsTheText() {
  ComposerFixture f;
  QVERIFY(f.ready());
  ChatComposer &c = f.composer();
  f.type(QStringLiteral("an answer"));
  c.beginReply(f.model().at(3));
  QCOMPARE(c.contextTitle(), QStringLiteral("В ответ Anna Petrova"));
  QCOMPARE(c.contextPreview(), QStringLiteral("message 4"));
  // Answering one's own message names "you".
  c.beginReply(f.model().at(2));
  QCOMPARE(c.contextTitle(), QStringLiteral("В ответ Вы"));
  c.clearComposerMode();
  QCOMPARE(c.text(), QStringLiteral("an answer"));

  QSignalSpy replaced(&c, &ChatComposer::textReplaced);
  c.beginEdit(f.model().at(2));
  QCOMPARE(c.mode(), ChatComposer::Mode::Editing);
  QCOMPARE(c.text(), QStringLiteral("message 3"));
  // The cursor goes to the end: "message 3" has nine characters.
  QCOMPARE(c.cursorPosition(), 9);
  QCOMPARE(c.contextTitle(), QStringLiteral("Редактирование"));
  // Answering while editing leaves the edit.
  c.beginReply(f.model().at(1));
  QVERIFY(!c.editTarget());
  c.beginEdit(f.model().at(2));
  c.clearComposerMode();
  QCOMPARE(c.text(), QString());
  QCOMPARE(c.cursorPosition(), 0);
  // Four mode changes follow the spy, but the text is replaced just three times.
  QCOMPARE(replaced.size(), 3);
  QCOMPARE(c.mode(), ChatComposer::Mode::Plain);
}

void ConversationComposerTest::editSendsOnlyAChange() {
  ComposerFixture f;
  QVERIFY(f.ready());
  // A message that quotes another keeps its quote through an edit.
  ReplySnapshot quote;
  quote.messageId = 1;
  quote.senderUserId = kPeer;
  quote.senderLabel = QStringLiteral("Anna Petrova");
  quote.previewText = QStringLiteral("message 1");
  QJsonObject own = message(6, kOwn, MessageMarkup::replyMarker(quote) + QStringLiteral("my answer"), at(59));
  // The event adds message 6 at index 5. The clock is not moved in this test, so the sync that the
  // event schedules does not run and the message stays there.
  f.realtime().handleRealtimeEvent(realtimeEvent("message_created", {{"message", own}}));
  ChatComposer &c = f.composer();

  c.beginEdit(f.model().at(5));
  // The field shows the text without its reply marker, so the user cannot damage the quote.
  QCOMPARE(c.text(), QStringLiteral("my answer"));
  c.send();
  QTRY_VERIFY(!c.editTarget());
  // An unchanged text ends the mode without a request.
  QCOMPARE(requestsTo(f.http, "/messages/edit").size(), 0);

  c.beginEdit(f.model().at(5));
  f.type(QStringLiteral("my better answer"));
  c.send();
  QTRY_COMPARE(requestsTo(f.http, "/messages/edit").size(), 1);
  QTRY_VERIFY(!c.editTarget());
  const QJsonObject body = QJsonDocument::fromJson(requestsTo(f.http, "/messages/edit").first().body).object();
  QCOMPARE(body.value("messageId").toInt(), 6);
  QCOMPARE(body.value("senderUserId").toInt(), 17);
  // The saved text is parsed again to show that the marker was put back in front of the new words.
  const ParsedMessagePayload saved = MessageMarkup::parseMessagePayload(body.value("text").toString());
  QCOMPARE(saved.text, QStringLiteral("my better answer"));
  QCOMPARE(saved.reply, std::optional<ReplySnapshot>(quote));
  QCOMPARE(c.text(), QString());
  // The list changes only when the server's event comes.
  QCOMPARE(f.model().at(5).text(), own.value("text").toString());
  QCOMPARE(requestsTo(f.http, "/messages/send").size(), 0);
}

void ConversationComposerTest::failedEditKeepsTheMode() {
  ComposerFixture f;
  QVERIFY(f.ready());
  f.http.script("/messages/edit", ScriptedReply::json("{}", 500));
  ChatComposer &c = f.composer();
  c.beginEdit(f.model().at(4));
  f.type(QStringLiteral("changed"));
  // Waits for the send to finish, so the checks below see the state that the failed request leaves
  // behind, with the user's words still there for another try.
  AWAIT_OK(saved, c.send());
  QCOMPARE(requestsTo(f.http, "/messages/edit").size(), 1);
  QVERIFY(c.editTarget());
  QCOMPARE(c.text(), QStringLiteral("changed"));
}

// While typing goes on, the signal is repeated after 2000 ms, counted from the last announcement
// and not from the last key. Here that is 0 ms and then 2000 ms; the changes at 1000 and 1999 ms
// send nothing.
void ConversationComposerTest::typingIsThrottled() {
  ComposerFixture f;
  QVERIFY(f.ready());
  f.type(QStringLiteral("h"));
  QTRY_COMPARE(f.typingFrames(), QStringList{typingFrame(42, true)});
  QVERIFY(f.composer().typingAnnounced());
  f.t.clock.advance(1000ms);
  f.type(QStringLiteral("he"));
  const std::optional<QDateTime> announced = f.composer().typingAnnouncedAt();
  f.t.clock.advance(999ms);
  f.type(QStringLiteral("hel"));
  QCOMPARE(f.composer().typingAnnouncedAt(), announced); // nothing sent yet
  f.t.clock.advance(1ms);
  f.type(QStringLiteral("hell"));
  QTRY_COMPARE(f.typingFrames().size(), 2);
  // Blank again: one typing-stopped signal.
  f.type(QStringLiteral("  "));
  // Already blank, so this second change adds no frame and the count stops at three.
  f.type(QString());
  QTRY_COMPARE(f.typingFrames().size(), 3);
  QCOMPARE(f.typingFrames().last(), typingFrame(42, false));
  QVERIFY(!f.composer().typingAnnounced());

  // Sending blanks the field, which stops typing too; the dying screen says nothing more.
  f.type(QStringLiteral("bye"));
  // The clock has not moved since the last announcement, yet the frame goes out: a stop signal
  // also ends the waiting time.
  QTRY_COMPARE(f.typingFrames().size(), 4);
  f.composer().send();
  QTRY_COMPARE(f.typingFrames().size(), 5);
  QCOMPARE(f.typingFrames().last(), typingFrame(42, false));
  f.type(QStringLiteral("again"));
  QTRY_COMPARE(f.typingFrames().size(), 6);
  // Destroying the screen state while typing is announced sends one last stop frame, so the peer
  // is not left with a stale signal.
  f.state.reset();
  QTRY_COMPARE(f.typingFrames().size(), 7);
  QCOMPARE(f.typingFrames().last(), typingFrame(42, false));
}

void ConversationComposerTest::noTypingToOneself() {
  ComposerFixture f;
  // Set before ready() so that the fixture and the parameters agree that the user is their own
  // peer.
  f.peer = kOwn;
  ChatScreenParams params;
  params.peerUserId = kOwn;
  QVERIFY(f.ready(params));
  QVERIFY(f.state->isSelfDialog());
  f.type(QStringLiteral("note"));
  // Longer than the 2000 ms between repeated signals, so the throttle cannot be the reason for the
  // silence.
  f.t.clock.advance(3000ms);
  f.type(QStringLiteral("note two"));
  f.type(QString());
  QVERIFY(!f.composer().typingAnnounced());
  // Frames arrive in order: a marker sent now is the first and only one the server sees.
  f.service.sendTyping(99, false);
  QTRY_COMPARE(f.typingFrames(), QStringList{typingFrame(99, false)});
}

void ConversationComposerTest::peerChangeTellsThePreviousPeer() {
  ComposerFixture f;
  QVERIFY(f.ready());
  f.composer().beginReply(f.model().at(0));
  ChatScreenParams params;
  params.peerUserId = 43;
  params.title = QStringLiteral("Boris");
  // The switch from 42 to 43 reuses the same screen. The stop frame must still carry 42, and the
  // reply to a message of the old conversation has to go.
  f.state->updateParameters(params);
  // Told whether or not typing was announced.
  QTRY_COMPARE(f.typingFrames(), QStringList{typingFrame(42, false)});
  QVERIFY(!f.composer().replyTarget());
}

void ConversationComposerTest::focusRequestsWait24ms() {
  ComposerFixture f;
  QVERIFY(f.ready());
  QSignalSpy focus(&f.composer(), &ChatComposer::focusInputRequested);
  // A new request restarts the 24 ms wait. The second one comes at 10 ms, so nothing is emitted at
  // 33 ms, well past the first deadline, and one signal covers both at 34 ms.
  f.composer().requestInputFocus();
  f.t.clock.advance(10ms);
  f.composer().requestInputFocus();
  f.t.clock.advance(23ms);
  QCOMPARE(focus.size(), 0);
  f.t.clock.advance(1ms);
  QCOMPARE(focus.size(), 1);
}

// Provides main() and runs the slots above. The .moc include after it is needed because the
// Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(ConversationComposerTest)
#include "tst_conversation_composer.moc"
