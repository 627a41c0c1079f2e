/*
 * Feeds realtime events into a loaded conversation and checks how the list, the header, the pinned
 * bar and the composer react, and whether a reload follows. Most tests hand events straight to the
 * handler through RealtimeFixture, without a socket; the last one uses a real service and a
 * scripted WebSocket server to lose and regain a connection. Many events change the screen at once
 * and also schedule a sync, a reload whose delay depends on what the event changed. Timers follow
 * the fixture's clock, so syncsAfter() and noSync() can check those delays to the millisecond.
 */
#include "chat_realtime_service.h"
#include "conversation_fixture.h"
#include "message_navigator.h"
#include "scripted_websocket_server.h"

#include <QSignalSpy>

using namespace conversation;
using namespace std::chrono_literals;

namespace {

// Counts the model's signals from its construction on, so it has to be created after ready(), or
// the opening load would be counted too.
struct ModelChanges {
  explicit ModelChanges(MessageListModel &model)
      : inserted(&model, &QAbstractItemModel::rowsInserted), removed(&model, &QAbstractItemModel::rowsRemoved),
        changed(&model, &QAbstractItemModel::dataChanged), reset(&model, &QAbstractItemModel::modelReset) {}
  // Adds up signals, not rows. Data changes are left out so that a test can demand an update in
  // place, with no row added, removed or reset.
  int structural() const { return int(inserted.size() + removed.size() + reset.size()); }
  QSignalSpy inserted, removed, changed, reset;
};

// Builds the payload of an event that names its two users directly. The ids are written last and
// replace any that the payload already had.
QJsonObject between(qint64 sender, qint64 receiver, QJsonObject payload = {}) {
  payload.insert("senderUserId", sender);
  payload.insert("receiverUserId", receiver);
  return payload;
}

// A loaded conversation of 17 and 42 with messages 1..5; the sync load it would run next is
// answered with the same page unless a test scripts another.
class RealtimeFixture : public Fixture {
public:
  bool ready(ChatScreenParams params = {}) {
    if (!seed())
      return false;
    // Answers the opening load once. The default reply set further down then serves the later
    // syncs.
    scriptOpen(page(messages(1, 5), false));
    if (!openLoaded(std::move(params)))
      return false;
    http.setDefaultReply(page(messages(1, 5), false));
    return true;
  }

  // Calls the handler directly, so the immediate effects of an event can be checked on the next
  // line without waiting.
  void send(const QString &type, const QJsonObject &payload) {
    realtime().handleRealtimeEvent(realtimeEvent(type, payload));
  }

  // A sync runs exactly `delay` after the event, not a millisecond earlier: the load starts (and
  // marks itself in flight) the moment its timer fires.
  bool syncsAfter(std::chrono::milliseconds delay) {
    const int before = requestsTo("/messages/dialog");
    t.clock.advance(delay - 1ms);
    // One millisecond early the sync must still be waiting: a running load means it came too soon,
    // and no schedule means it was never planned.
    if (store().loadInFlight() || !store().isSyncScheduled())
      return false;
    t.clock.advance(1ms);
    if (!store().loadInFlight())
      return false;
    // The flag shows that the load began; the request count shows that exactly one request reached
    // the server.
    return QTest::qWaitFor([&] { return requestsTo("/messages/dialog") == before + 1; }, 5000) && settle();
  }

  // Checks the schedule first and then moves the clock by 1300 ms, past the longest delay used in
  // these tests, 1200 ms. Callers that go on afterwards must allow for the moved clock.
  bool noSync() {
    if (store().isSyncScheduled())
      return false;
    t.clock.advance(1300ms);
    return !store().loadInFlight();
  }
};

} // namespace

// A slot with a matching _data slot runs once per row, and each run opens its own conversation.
class ConversationRealtimeTest : public QObject {
  Q_OBJECT

private slots:
  void newMessageIsOneRowAndASync();
  void knownEqualMessageOnlySyncs();
  void otherDialogsAreIgnored();
  void newMessageFromThePeerEndsTyping();
  void editReplacesTheRowAndTheEditTarget();
  void deletionSyncDelay_data();
  void deletionSyncDelay();
  void statusChange_data();
  void statusChange();
  void statusWithAMessageObjectIsAnUpsert();
  void pinning();
  void clearedDialogEmptiesAtOnce();
  void dialogsChangedSyncs();
  void syncsOnceAfterABurst();
  void typingShowsAndExpires();
  void profileUpdates();
  void wronglyTypedValueDropsTheEvent();
  void currentDialogRecognition_data();
  void currentDialogRecognition();
  void aLostConnectionShowsInTheHeaderAndItsReturnFillsTheList();
};

void ConversationRealtimeTest::newMessageIsOneRowAndASync() {
  RealtimeFixture f;
  QVERIFY(f.ready());
  ModelChanges changes(f.model());
  f.send("message_created", {{"message", message(6, kPeer, "hi", at(59))}});
  QCOMPARE(changes.inserted.size(), 1);
  // With one insertion in total there was no reset, so the view can keep its place when a message
  // comes in.
  QCOMPARE(changes.structural(), 1);
  // Checked before the sync runs, because the default page holds just messages 1 to 5.
  QCOMPARE(ids(f.model()), range(1, 6));
  QVERIFY(f.syncsAfter(900ms));
}

void ConversationRealtimeTest::knownEqualMessageOnlySyncs() {
  RealtimeFixture f;
  QVERIFY(f.ready());
  ModelChanges changes(f.model());
  // The same object that the opening page held. The row must not be redrawn, but the event still
  // asks for the usual sync after 900 ms.
  f.send("message_created", {{"message", messages(3, 3)[0].toObject()}});
  QCOMPARE(changes.structural() + changes.changed.size(), 0);
  QVERIFY(f.syncsAfter(900ms));
}

void ConversationRealtimeTest::otherDialogsAreIgnored() {
  RealtimeFixture f;
  QVERIFY(f.ready());
  ModelChanges changes(f.model());
  // Addressed to the own user but sent by 99, so matching one of the two users is not enough.
  QJsonObject other = message(6, 99, "elsewhere", at(59));
  other.insert("receiverUserId", kOwn);
  f.send("message_created", {{"message", other}});
  // Message 3 is loaded here, so the users have to be compared before the id is looked up, or the
  // wrong row would go.
  f.send("message_deleted", between(99, kOwn, {{"messageId", 3}}));
  f.send("message_unpinned", between(kOwn, 99));
  QCOMPARE(changes.structural() + changes.changed.size(), 0);
  QVERIFY(f.noSync());
}

void ConversationRealtimeTest::newMessageFromThePeerEndsTyping() {
  RealtimeFixture f;
  QVERIFY(f.ready());
  f.send("typing_updated", between(kPeer, kOwn, {{"isTyping", true}}));
  QVERIFY(f.state->header()->peerTyping());
  // The clock does not move between the two events, so it is the message and not the expiry that
  // ends the typing state.
  f.send("message_created", {{"message", message(6, kPeer, "done typing", at(59))}});
  QVERIFY(!f.realtime().peerTyping());
  QVERIFY(!f.state->header()->peerTyping());
}

void ConversationRealtimeTest::editReplacesTheRowAndTheEditTarget() {
  RealtimeFixture f;
  QVERIFY(f.ready());
  // Index 1 is message 2, the one that the event edits below. The composer must follow that change
  // in its target while leaving its text alone.
  f.composer().beginEdit(f.model().at(1));
  QCOMPARE(f.composer().text(), QStringLiteral("message 2"));
  ModelChanges changes(f.model());
  QJsonObject edited = messages(2, 2)[0].toObject();
  edited.insert("text", "message 2, better");
  edited.insert("editedAt", "2026-03-14T12:00:00.000Z");
  f.send("message_edited", {{"message", edited}});
  // The row is changed in place: a removal and an insertion would show up in this count.
  QCOMPARE(changes.structural(), 0);
  QCOMPARE(f.model().at(1).text(), QStringLiteral("message 2, better"));
  QCOMPARE(f.composer().editTarget()->text(), QStringLiteral("message 2, better"));
  // The composer keeps what the user has typed.
  QCOMPARE(f.composer().text(), QStringLiteral("message 2"));
  QCOMPARE(f.model().index(f.model().rowOfIndex(1)).data(MessageListModel::EditedRole).toBool(), true);
  // An edit brings the complete message along, and no reload follows it.
  QVERIFY(f.noSync());
}

void ConversationRealtimeTest::deletionSyncDelay_data() {
  QTest::addColumn<qint64>("messageId");
  QTest::addColumn<int>("delay");
  // An event that could be applied to the list at once waits 1200 ms for its sync; one that found
  // nothing to change waits 900 ms.
  QTest::newRow("loaded") << qint64(3) << 1200;
  QTest::newRow("not loaded") << qint64(300) << 900;
}

void ConversationRealtimeTest::deletionSyncDelay() {
  QFETCH(qint64, messageId);
  QFETCH(int, delay);
  RealtimeFixture f;
  QVERIFY(f.ready());
  // Reply target and highlight both point to message 3, so its deletion has to clear them, while
  // deleting message 300 must leave them as they are.
  f.composer().beginReply(f.model().at(2));
  f.state->navigator()->highlightMessage(3);
  ModelChanges changes(f.model());
  f.send("message_deleted", between(kPeer, kOwn, {{"messageId", messageId}}));
  const bool loaded = messageId == 3;
  QCOMPARE(changes.removed.size(), loaded ? 1 : 0);
  QCOMPARE(f.model().containsId(3), !loaded);
  QCOMPARE(f.composer().replyTarget().has_value(), !loaded);
  QCOMPARE(f.state->navigator()->highlightedMessageId().has_value(), !loaded);
  QVERIFY(f.syncsAfter(std::chrono::milliseconds(delay)));
}

void ConversationRealtimeTest::statusChange_data() {
  QTest::addColumn<QJsonObject>("payload");
  // An empty string is not the same as "-": it means that the time is set but unknown, which is
  // enough to count as delivered or read.
  QTest::addColumn<QString>("delivered"); // "-" absent
  QTest::addColumn<QString>("read");
  QTest::addColumn<int>("delay");

  // Read alone fills just the read time. The delivered time stays absent and is not derived from
  // it.
  QTest::newRow("read, no times") << QJsonObject{{"messageId", 4}, {"status", "read"}} << "-"
                                  << "" << 1200;
  // Covers the second name of the status key along with the upper-case value.
  QTest::newRow("status in capitals") << QJsonObject{{"messageId", 4}, {"messageStatus", "DELIVERED"}} << ""
                                      << "-" << 1200;
  QTest::newRow("delivered time") << QJsonObject{{"messageId", 4}, {"delivered_at", at(50)}} << at(50) << "-" << 1200;
  // An empty first key is not made up for by its alias; the status rule decides.
  QTest::newRow("empty first key")
      << QJsonObject{{"messageId", 4}, {"deliveredAt", ""}, {"delivered_at", at(50)}, {"status", "delivered"}} << ""
      << "-" << 1200;
  QTest::newRow("empty first key, no status")
      << QJsonObject{{"messageId", 4}, {"deliveredAt", ""}, {"delivered_at", at(50)}} << "-"
      << "-" << 900;
  QTest::newRow("seen alias") << QJsonObject{{"messageId", 4}, {"seen_at", at(51)}} << "-" << at(51) << 1200;
  // Flags are not read on this path.
  QTest::newRow("flags only") << QJsonObject{{"messageId", 4}, {"isRead", true}, {"isDelivered", true}} << "-"
                              << "-" << 900;
  // Message 4 is the one checked below, so the status of message 400 must leave it untouched.
  QTest::newRow("not loaded") << QJsonObject{{"messageId", 400}, {"status", "read"}} << "-"
                              << "-" << 900;
}

void ConversationRealtimeTest::statusChange() {
  QFETCH(QJsonObject, payload);
  QFETCH(QString, delivered);
  QFETCH(QString, read);
  QFETCH(int, delay);
  RealtimeFixture f;
  QVERIFY(f.ready());
  ModelChanges changes(f.model());
  f.send("message_status_changed", between(kOwn, kPeer, payload));
  const ChatMessage &m = f.model().at(3);
  QCOMPARE(m.deliveredAt().value_or("-"), delivered);
  QCOMPARE(m.readAt().value_or("-"), read);
  QCOMPARE(changes.structural(), 0);
  // Ties the two results together: the list changed exactly when the sync is due after 1200 ms
  // rather than 900 ms.
  QCOMPARE(int(changes.changed.size()) > 0, delay == 1200);
  // Index 3 is message 4. Its row is looked up through rowOfIndex(), as the model's rows are not
  // addressed by message index.
  if (delay == 1200)
    QCOMPARE(changes.changed.first().at(0).toModelIndex().row(), f.model().rowOfIndex(3));
  QVERIFY(f.syncsAfter(std::chrono::milliseconds(delay)));
}

void ConversationRealtimeTest::statusWithAMessageObjectIsAnUpsert() {
  RealtimeFixture f;
  QVERIFY(f.ready());
  QJsonObject m = messages(4, 4)[0].toObject();
  // Here the flag does count, unlike in the flat payload, because the complete message is read.
  // The users come from the message object too.
  m.insert("isRead", true);
  f.send("message_status_changed", {{"message", m}});
  QCOMPARE(f.model().at(3).status(), ChatMessageStatus::read);
  // The delay is that of an applied status change, not the 900 ms of a new message.
  QVERIFY(f.syncsAfter(1200ms));
}

// A pin event carries just an id, so the preview text comes from the loaded list.
void ConversationRealtimeTest::pinning() {
  RealtimeFixture f;
  QVERIFY(f.ready());
  QSignalSpy pinned(&f.store(), &ChatMessageStore::pinnedChanged);
  f.send("message_pinned", between(kPeer, kOwn, {{"messageId", 2}}));
  QCOMPARE(f.store().pinnedMessageId(), 2);
  QCOMPARE(f.store().pinnedPreview(), QStringLiteral("message 2"));
  // A pinned id that is not loaded clears the bar.
  f.send("message_pinned", between(kPeer, kOwn, {{"messageId", 200}}));
  QVERIFY(!f.store().pinnedMessageId());
  f.send("message_pinned", between(kPeer, kOwn, {{"messageId", 2}}));
  f.send("message_unpinned", between(kOwn, kPeer));
  QVERIFY(!f.store().hasPinnedMessage());
  // Pin, clear, pin again and unpin: one signal for each of the four events.
  QCOMPARE(pinned.size(), 4);
  QVERIFY(f.noSync());
}

void ConversationRealtimeTest::clearedDialogEmptiesAtOnce() {
  RealtimeFixture f;
  QVERIFY(f.ready());
  f.send("message_pinned", between(kPeer, kOwn, {{"messageId", 2}}));
  // The next load returns message 5 alone, which makes the emptied list and the reloaded one easy
  // to tell apart.
  f.http.script("/messages/dialog", page(messages(5, 5), false));
  // The peer is the requester and the own user the other side. The list empties although forBoth
  // is false, and the sync then brings back what the server still has.
  f.send("dialog_cleared", {{"requesterUserId", kPeer}, {"dialogUserId", kOwn}, {"forBoth", false}});
  QCOMPARE(f.model().size(), 0);
  QVERIFY(!f.store().pinnedMessageId());
  QVERIFY(f.syncsAfter(900ms));
  QCOMPARE(ids(f.model()), (QList<qint64>{5}));

  // Another pair's clearing only syncs.
  f.send("dialog_deleted", {{"requesterUserId", 99}, {"dialogUserId", kOwn}});
  QCOMPARE(f.model().size(), 1);
  QVERIFY(f.syncsAfter(900ms));
}

void ConversationRealtimeTest::dialogsChangedSyncs() {
  RealtimeFixture f;
  QVERIFY(f.ready());
  // Names no users at all, so it cannot be matched to a conversation and still leads to a sync.
  f.send("dialogs_changed", {});
  QVERIFY(f.syncsAfter(900ms));
  // The users match but the type is unknown, so nothing is scheduled.
  f.send("something_new", between(kPeer, kOwn));
  QVERIFY(f.noSync());
}

// Each event restarts the wait. With events at 0, 400 and 800 ms the sync runs at 1700 ms, and the
// first one's deadline at 900 ms passes without a load.
void ConversationRealtimeTest::syncsOnceAfterABurst() {
  RealtimeFixture f;
  QVERIFY(f.ready());
  f.send("message_created", {{"message", message(6, kPeer, "a", at(56))}});
  f.t.clock.advance(400ms);
  f.send("message_created", {{"message", message(7, kPeer, "b", at(57))}});
  f.t.clock.advance(400ms);
  f.send("message_created", {{"message", message(8, kPeer, "c", at(58))}});
  QVERIFY(f.syncsAfter(900ms));
  // The earlier events must not leave timers of their own behind.
  QVERIFY(f.noSync());
}

void ConversationRealtimeTest::typingShowsAndExpires() {
  RealtimeFixture f;
  QVERIFY(f.ready());
  ChatHeaderState &header = *f.state->header();
  f.send("typing_updated", between(kPeer, kOwn, {{"isTyping", true}}));
  QVERIFY(header.peerTyping());
  QCOMPARE(header.typingText(), QStringLiteral("печатает."));
  // The dots move on every 360 ms and start again after three, so the text at 1080 ms is the same
  // as at the beginning.
  f.t.clock.advance(360ms);
  QCOMPARE(header.typingText(), QStringLiteral("печатает.."));
  f.t.clock.advance(360ms);
  QCOMPARE(header.typingText(), QStringLiteral("печатает..."));
  f.t.clock.advance(360ms);
  QCOMPARE(header.typingText(), QStringLiteral("печатает."));
  // A repeated signal restarts the three seconds.
  f.send("typing_updated", between(kPeer, kOwn, {{"isTyping", true}}));
  f.t.clock.advance(2999ms);
  QVERIFY(header.peerTyping());
  f.t.clock.advance(1ms);
  QVERIFY(!header.peerTyping());

  f.send("typing_updated", between(kPeer, kOwn, {{"isTyping", true}}));
  // Null counts as not typing and ends the state at once, while a value of another type, such as a
  // string, drops the whole event.
  f.send("typing_updated", between(kPeer, kOwn, {{"isTyping", QJsonValue::Null}}));
  QVERIFY(!header.peerTyping());
  // Typing to someone else is not shown here.
  f.send("typing_updated", between(kPeer, 99, {{"isTyping", true}}));
  f.send("typing_updated", between(99, kOwn, {{"isTyping", true}}));
  QVERIFY(!header.peerTyping());
  QVERIFY(f.noSync());
}

void ConversationRealtimeTest::profileUpdates() {
  RealtimeFixture f;
  QVERIFY(f.ready());
  // Counts how often the screen is told to redraw the two users, so updates without a visible
  // change can be ruled out.
  QSignalSpy participants(f.state.get(), &ChatScreenState::participantsChanged);
  // Both event types use this payload. An empty avatar argument is sent as JSON null.
  const auto user = [](qint64 id, bool online, const QString &lastSeen, const QString &avatar = QString()) {
    return QJsonObject{{"user", QJsonObject{{"userId", id},
                                            {"username", "anna"},
                                            {"firstName", "Anna"},
                                            {"lastName", "Petrova"},
                                            {"avatarUrl", avatar.isEmpty() ? QJsonValue() : QJsonValue(avatar)},
                                            {"isOnline", online},
                                            {"lastSeenAt", lastSeen}}}};
  };
  f.send("presence_updated", user(kPeer, true, at(10)));
  QCOMPARE(participants.size(), 1);
  QCOMPARE(f.state->header()->presenceText(), QStringLiteral("в сети"));
  QVERIFY(f.state->header()->peerOnline());
  // Only the last-seen time moved while online: nothing to show.
  f.send("presence_updated", user(kPeer, true, at(20)));
  QCOMPARE(participants.size(), 1);
  // 11:58 is shown as two minutes ago, so the clock stands at 12:00 here. After the 60 seconds
  // further down it is 12:01 and the text says three.
  f.send("profile_updated", user(kPeer, false, "2026-03-14T11:58:00.000Z"));
  QCOMPARE(participants.size(), 2);
  QCOMPARE(f.state->header()->presenceText(), QStringLiteral("был(а) 2 минуты назад"));
  // The own avatar feeds the outgoing rows.
  f.send("profile_updated", user(kOwn, true, at(1), "/media/new.png"));
  QCOMPARE(participants.size(), 3);
  // The event carries a relative path, which is resolved against the server's base address.
  QCOMPARE(f.state->ownAvatarSource(), QUrl(f.http.baseUrl() + "/media/new.png"));
  // Neither a user value of the wrong type nor a user outside this conversation may raise the
  // count.
  f.send("profile_updated", {{"user", "not an object"}});
  f.send("profile_updated", user(99, true, at(1)));
  QCOMPARE(participants.size(), 3);
  // The offline peer's minutes move with the 30-second refresh.
  f.t.clock.advance(60s);
  QCOMPARE(f.state->header()->presenceText(), QStringLiteral("был(а) 3 минуты назад"));
}

void ConversationRealtimeTest::wronglyTypedValueDropsTheEvent() {
  RealtimeFixture f;
  QVERIFY(f.ready());
  ModelChanges changes(f.model());
  QJsonObject textSender = message(6, kPeer, "x", at(59));
  // The text "42" would match the peer if it were converted to a number. It is not, and the event
  // is dropped.
  textSender.insert("senderUserId", "42");
  f.send("message_created", {{"message", textSender}});
  QJsonObject noText = message(7, kPeer, "x", at(59));
  noText.remove("text");
  f.send("message_created", {{"message", noText}});
  // Message 2 is loaded, so an id converted from text would have pinned it.
  f.send("message_pinned", between(kPeer, kOwn, {{"messageId", "2"}}));
  f.send("typing_updated", {{"senderUserId", kPeer}, {"receiverUserId", kOwn}, {"isTyping", "yes"}});
  QCOMPARE(changes.structural() + changes.changed.size(), 0);
  QVERIFY(!f.store().pinnedMessageId());
  QVERIFY(!f.realtime().peerTyping());
  // A dropped event does not even lead to a sync.
  QVERIFY(f.noSync());
  // Later events are handled as usual.
  f.send("message_created", {{"message", message(8, kPeer, "fine", at(59))}});
  QVERIFY(f.model().containsId(8));
}

void ConversationRealtimeTest::currentDialogRecognition_data() {
  QTest::addColumn<qint64>("peer");
  QTest::addColumn<QJsonObject>("payload");
  QTest::addColumn<bool>("current");
  // Both users have to match, in either direction. A missing id counts as a mismatch.
  QTest::newRow("own to peer") << kPeer << between(kOwn, kPeer) << true;
  QTest::newRow("peer to own") << kPeer << between(kPeer, kOwn) << true;
  QTest::newRow("peer to someone") << kPeer << between(kPeer, 99) << false;
  QTest::newRow("missing receiver") << kPeer << QJsonObject{{"senderUserId", kPeer}} << false;
  // The outer ids would match, but the inner object is used instead. It names sender 99 and no
  // receiver, so the event is not for this conversation.
  QTest::newRow("message object wins") << kPeer
                                       << between(kPeer, kOwn, {{"message", QJsonObject{{"senderUserId", 99}}}})
                                       << false;
  // In a conversation with oneself both ids have to be the own one, so an ordinary message to 42
  // does not belong there.
  QTest::newRow("notes to oneself") << kOwn << between(kOwn, kOwn) << true;
  QTest::newRow("notes, other dialog") << kOwn << between(kOwn, kPeer) << false;
}

void ConversationRealtimeTest::currentDialogRecognition() {
  QFETCH(qint64, peer);
  QFETCH(QJsonObject, payload);
  QFETCH(bool, current);
  RealtimeFixture f;
  // Set before ready() so that the opened conversation and the parameters name the same peer.
  f.peer = peer;
  ChatScreenParams params;
  params.peerUserId = peer;
  QVERIFY(f.ready(params));
  // Asks for the decision alone; the event is not handled and the list stays as it was.
  QCOMPARE(f.realtime().isCurrentDialogEvent(realtimeEvent("message_created", payload)), current);
}

void ConversationRealtimeTest::aLostConnectionShowsInTheHeaderAndItsReturnFillsTheList() {
  ScriptedWebSocketServer sockets;
  Fixture f;
  ChatRealtimeService service(&f.t.clock, sockets.api());
  // Has to be set before openLoaded(), so that the screen is opened with this service in its
  // context.
  f.t.context.realtime = &service;
  startTask(service.connect(kOwn));
  QTRY_COMPARE(service.state(), ChatRealtimeService::State::Open);
  // Opened while the server is in trouble: the first page fails and the list stays empty.
  f.profileAnswers = 1;
  QVERIFY(f.seed());
  f.scriptOpen(ScriptedReply::json("{\"detail\":\"busy\"}", 503));
  // Succeeds although the page failed with a 503, so the empty list has to be checked separately.
  QVERIFY(f.openLoaded());
  QVERIFY(f.model().isEmpty());
  ChatHeaderState &header = *f.state->header();
  QVERIFY(header.hasPresence());
  const QString presence = header.presenceText();

  // Comes before the abort, so that an attempt to reconnect cannot succeed and skip the waiting
  // state.
  sockets.refuseConnections();
  sockets.abort(0);
  QTRY_COMPARE(service.state(), ChatRealtimeService::State::Waiting);
  // A short break is not shown: the header keeps the old presence until 2000 ms have passed, then
  // reports the connection and no longer shows the peer as online.
  f.t.clock.advance(1999ms);
  QCOMPARE(header.presenceText(), presence);
  f.t.clock.advance(1ms);
  QCOMPARE(header.presenceText(), QStringLiteral("Соединение..."));
  QVERIFY(!header.peerOnline());

  // The server is back: the conversation loads once and the presence returns.
  f.http.script(QStringLiteral("/messages/dialog"), page(messages(1, 3), false));
  f.http.script(QStringLiteral("/users/by-id/%1").arg(kPeer), peerProfile(true));
  QVERIFY(sockets.acceptConnections());
  // The next attempt to connect is timed by the fixture's clock, so it would not come without this
  // step.
  f.t.clock.advance(2s);
  QTRY_COMPARE(service.state(), ChatRealtimeService::State::Open);
  QTRY_COMPARE(ids(f.model()), range(1, 3));
  QTRY_VERIFY(header.peerOnline());
  QVERIFY(header.presenceText() != QStringLiteral("Соединение..."));
  startTask(service.disconnect());
}

// Provides main() for this test class. The .moc include after it supplies the meta-object code for
// the Q_OBJECT class defined above.
QTEST_MAIN(ConversationRealtimeTest)
#include "tst_conversation_realtime.moc"
