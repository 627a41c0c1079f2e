/*
 * Drives the message store of a conversation against scripted server replies and a clock that the
 * tests move by hand. A typical test seeds the stored user, queues the replies, opens the screen,
 * and then checks the list, the requests sent and the loading flags. Replies for a path are used
 * in the order they were queued, so they have to be scripted before the call that asks for them. A
 * held reply keeps a load in flight while something else happens. Network and storage work
 * finishes through the event loop, hence the QTRY checks, while the store's own delays end only
 * when the clock is advanced.
 */
#include "http_client.h"
#include "conversation_fixture.h"
#include "local_message_edits.h"
#include "message_navigator.h"

#include <QSignalSpy>

using namespace conversation;
using namespace std::chrono_literals;

namespace {

// The model's every change, to tell "no rebuild" from a rebuild.
struct ModelChanges {
  // The spies count from the moment they are built, so a test creates this after the first load
  // has settled. Otherwise the rows of that load would be counted too.
  explicit ModelChanges(MessageListModel &model)
      : inserted(&model, &QAbstractItemModel::rowsInserted), removed(&model, &QAbstractItemModel::rowsRemoved),
        changed(&model, &QAbstractItemModel::dataChanged), reset(&model, &QAbstractItemModel::modelReset) {}
  int total() const { return int(inserted.size() + removed.size() + changed.size() + reset.size()); }
  QSignalSpy inserted, removed, changed, reset;
};

// Returns no value when nothing is stored under the key. A time-out or an error gives a marker
// text instead, so that a failed read cannot pass for a removed key.
std::optional<QString> readStored(TestContext &t, const QString &key) {
  auto read = startTask(SecureStorageService(t.context).readValue(key));
  if (!QTest::qWaitFor([&] { return read->done; }, 10000) || read->error)
    return QStringLiteral("<read failed>");
  return *read->value;
}

// Spins the event loop until the write is done, for up to ten seconds. False means that it failed
// or took too long, so callers wrap it in QVERIFY.
bool writeStored(TestContext &t, const QString &key, const QString &value) {
  auto written = startTask(SecureStorageService(t.context).writeValue(key, value));
  return QTest::qWaitFor([&] { return written->done; }, 10000) && !written->error;
}

// Builds an own message that is still being sent. The test gives it a negative id, which cannot
// collide with the positive ids of the server's messages.
ChatMessage pendingMessage(qint64 id) {
  ChatMessage::Fields f;
  f.id = id;
  f.senderUserId = kOwn;
  f.receiverUserId = kPeer;
  f.text = QStringLiteral("pending %1").arg(id);
  f.createdAt = QStringLiteral("2026-03-14T12:00:00.000000Z");
  f.isPending = true;
  return ChatMessage(f);
}

// The real store, except that reading the local edits fails as a locked keychain does; every
// write and removal is recorded.
class LockedEditsStore final : public SecureKeyValueStore {
public:
  // Takes over the real store, so requests passed on still reach what a test wrote before the
  // swap.
  explicit LockedEditsStore(std::unique_ptr<SecureKeyValueStore> inner) : m_inner(std::move(inner)) {}

  QCoro::Task<std::optional<QString>> read(const QString &key) override {
    // Only reads of the edits keys fail. Reads of other keys go through, so the stored user can
    // still be found and the conversation opens normally.
    if (key.startsWith(QLatin1String("zentrel_edited_messages")))
      return failing();
    return m_inner->read(key);
  }
  QCoro::Task<> write(const QString &key, const QString &value) override {
    // Noted before the call is passed on, so an attempt counts even if the inner store then fails.
    changes.push_back(key);
    return m_inner->write(key, value);
  }
  QCoro::Task<> remove(const QString &key) override {
    changes.push_back(key);
    return m_inner->remove(key);
  }

  std::vector<QString> changes;

private:
  // A coroutine of its own, because read() is an ordinary function and a throw there would reach
  // the caller before a task exists. Here the error is kept in the task and raised when it is
  // awaited. The co_return is not reached, but it is what makes this function a coroutine.
  static QCoro::Task<std::optional<QString>> failing() {
    throw SecureStoreError("the keyring is locked");
    co_return std::nullopt;
  }

  std::unique_ptr<SecureKeyValueStore> m_inner;
};

} // namespace

class ConversationStoreTest : public QObject {
  Q_OBJECT

private slots:
  void openSequenceLoadsInOrder();
  void emptyFirstPageEndsTheSpinner();
  void failedFirstPageEndsTheSpinner();
  void refreshKeepsPagedHistoryOnlyWhileMoreExists_data();
  void refreshKeepsPagedHistoryOnlyWhileMoreExists();
  void unchangedPageChangesNothing();
  void readTimeAloneIsAChange();
  void oneLoadAtATimeWithOneFollowUp();
  void pagesBackNearTheOldestEnd_data();
  void pagesBackNearTheOldestEnd();
  void failedPageBackCanBeRetried();
  void pinnedMessageOutsideThePageIsDropped();
  void editStoreKeyAndBadValues();
  void editStoreKeepsEntriesOfLoadedMessages();
  void unreadableEditStoreIsLeftAlone();
  void failedProfileLookupForgetsThePeer();
  void peerChangeLoadsTheNewDialogOnly();
  void teardownCancelsEverything();
};

void ConversationStoreTest::openSequenceLoadsInOrder() {
  Fixture f;
  QVERIFY(f.seed(kOwn, QStringLiteral("/media/me.png")));
  f.scriptOpen(page(messages(1, 3), false), 2);
  QVERIFY(f.openLoaded());
  QStringList paths;
  for (const RecordedRequest &r : f.http.requests())
    paths << r.path;
  // Only the first three requests have a fixed order: profile, pinned message, then the page.
  // Others may follow without failing the test.
  QCOMPARE(paths.mid(0, 3), (QStringList{"/users/by-id/42", "/messages/pinned", "/messages/dialog"}));
  const RecordedRequest &dialog = f.http.requests().at(2);
  // The exact list of keys also shows that a first page is asked for without "before_id", which
  // appears only when paging back.
  QCOMPARE(dialog.queryKeys(), (QStringList{"me", "friend", "limit"}));
  QCOMPARE(dialog.queryValue("me"), QStringLiteral("17"));
  QCOMPARE(dialog.queryValue("friend"), QStringLiteral("42"));
  QCOMPARE(f.state->ownUserId(), kOwn);
  QCOMPARE(f.state->peerProfile()->fullName(), QStringLiteral("Anna Petrova"));
  // The stored avatar is a path on the server, so the state has to put the base address in front
  // of it.
  QCOMPARE(f.state->ownAvatarSource(), QUrl(f.http.baseUrl() + "/media/me.png"));
  QCOMPARE(ids(f.model()), range(1, 3));
  // Message 2 is part of the loaded page, so the pin is kept and resolves to a message.
  QCOMPARE(f.store().pinnedMessageId(), 2);
  QCOMPARE(f.store().pinnedMessage()->id(), 2);
}

void ConversationStoreTest::emptyFirstPageEndsTheSpinner() {
  Fixture f;
  QVERIFY(f.seed());
  f.scriptOpen(page({}, false));
  f.open();
  // Checked before the event loop runs: the spinner must already be on when open() returns, before
  // an answer can arrive.
  QVERIFY(f.store().isLoading());
  QTRY_VERIFY(!f.store().isLoading());
  QCOMPARE(f.model().size(), 0);
  QVERIFY(!f.store().hasMore());
}

void ConversationStoreTest::failedFirstPageEndsTheSpinner() {
  Fixture f;
  QVERIFY(f.seed());
  f.scriptOpen(ScriptedReply::json("{\"detail\":\"boom\"}", 500));
  QVERIFY(f.openLoaded());
  QCOMPARE(f.model().size(), 0);
  // A failed load has to release its guard as well as the spinner, or later loads would only be
  // noted as pending and never start.
  QVERIFY(!f.store().loadInFlight());

  // Without a stored user nothing is asked and the spinner goes too.
  Fixture none;
  QVERIFY(none.seed(std::nullopt));
  QVERIFY(none.openLoaded());
  QCOMPARE(none.requestsTo("/messages/dialog"), 0);
}

// The ranges include both ends. The trailing -1 is the message still being sent, which has to
// survive the refresh in both rows.
void ConversationStoreTest::refreshKeepsPagedHistoryOnlyWhileMoreExists_data() {
  QTest::addColumn<bool>("serverHasMore");
  QTest::addColumn<QList<qint64>>("expected");
  QList<qint64> kept = range(21, 130);
  kept.append(-1);
  QList<qint64> dropped = range(81, 130);
  dropped.append(-1);
  QTest::newRow("more exists") << true << kept;
  QTest::newRow("no more") << false << dropped;
}

// Starts with 71 to 120, pages back to 21 and refreshes with 81 to 130. If the server has more,
// the older 21 to 80 stay in front of the new page, 111 entries with the pending one. If it has no
// more, the page is the whole history and only its 50 messages and the pending one remain.
void ConversationStoreTest::refreshKeepsPagedHistoryOnlyWhileMoreExists() {
  QFETCH(bool, serverHasMore);
  QFETCH(QList<qint64>, expected);
  Fixture f;
  QVERIFY(f.seed());
  f.scriptOpen(page(messages(71, 120), true));
  QVERIFY(f.openLoaded());
  f.http.script("/messages/dialog", page(messages(21, 70), true));
  f.store().loadMoreMessages();
  QTRY_COMPARE(f.model().size(), 100);
  // Paging back asks for what lies before the oldest loaded message, here 71.
  QCOMPARE(f.http.last().queryValue("before_id"), QStringLiteral("71"));
  f.model().appendMessages({pendingMessage(-1)});

  f.http.script("/messages/dialog", page(messages(81, 130), serverHasMore));
  f.store().loadMessages();
  QVERIFY(f.settle());
  QCOMPARE(ids(f.model()), expected);
  QVERIFY(f.model().at(f.model().size() - 1).isPending());
  QCOMPARE(f.store().hasMore(), serverHasMore);
}

// A refresh that brings the same messages must not touch the model, since even a needless
// dataChanged would make the view redo its rows. The spinner stays off too, because the list is
// already on show.
void ConversationStoreTest::unchangedPageChangesNothing() {
  Fixture f;
  QVERIFY(f.openSettled(page(messages(1, 5), false)));
  ModelChanges changes(f.model());
  QSignalSpy loading(&f.store(), &ChatMessageStore::isLoadingChanged);
  f.http.script("/messages/dialog", page(messages(1, 5), false));
  f.store().loadMessages();
  QVERIFY(f.settle());
  // Shows that the refresh really went out, so the zero counts below are not those of a load that
  // never ran.
  QCOMPARE(f.requestsTo("/messages/dialog"), 2);
  QCOMPARE(changes.total(), 0);
  QCOMPARE(loading.size(), 0);
}

void ConversationStoreTest::readTimeAloneIsAChange() {
  Fixture f;
  QVERIFY(f.openSettled(page(messages(1, 5), false)));
  ModelChanges changes(f.model());
  QJsonArray read = messages(1, 5);
  // toObject() returns a copy, so the changed message has to be put back into the array
  // afterwards.
  QJsonObject third = read[2].toObject();
  third.insert("readAt", "2026-03-14T12:00:00.000Z");
  read[2] = third;
  f.http.script("/messages/dialog", page(read, false));
  f.store().loadMessages();
  // The list changed: the load waits 50 ms to jump to the newest end before it ends.
  QTRY_COMPARE(changes.changed.size(), 1);
  QCOMPARE(changes.inserted.size() + changes.removed.size() + changes.reset.size(), 0);
  // Model rows and message positions are numbered differently, so the position of message 3, which
  // is 2, is converted before it is compared.
  QCOMPARE(changes.changed.first().at(0).toModelIndex().row(), f.model().rowOfIndex(2));
  QCOMPARE(f.model().at(2).status(), ChatMessageStatus::read);
  QVERIFY(f.store().loadInFlight());
  f.t.clock.advance(49ms);
  QVERIFY(f.store().loadInFlight());
  f.t.clock.advance(1ms);
  QVERIFY(!f.store().loadInFlight());
}

// Calls made during a load are not queued one by one: five of them leave a single pending flag and
// cause one more request. That makes three in all: the opening load, the held one and the
// follow-up.
void ConversationStoreTest::oneLoadAtATimeWithOneFollowUp() {
  Fixture f;
  QVERIFY(f.openSettled(page(messages(1, 2), false)));
  f.http.script("/messages/dialog", ScriptedReply::hold());
  f.http.script("/messages/dialog", page(messages(1, 4), false));
  f.store().loadMessages();
  QTRY_COMPARE(f.http.heldCount(), 1);
  for (int i = 0; i < 5; ++i)
    f.store().loadMessages();
  QVERIFY(f.store().reloadPending());
  QCOMPARE(f.requestsTo("/messages/dialog"), 2);
  f.http.answerHeld(page(messages(1, 3), false));
  QTRY_COMPARE(f.model().size(), 3);
  // The list grew, so the first load is still waiting out its 50 ms. The follow-up can start only
  // after that, and it brings the fourth message.
  f.t.clock.advance(50ms);
  QTRY_COMPARE(f.model().size(), 4);
  f.t.clock.advance(50ms);
  QVERIFY(f.settle());
  QVERIFY(!f.store().reloadPending());
  QCOMPARE(f.requestsTo("/messages/dialog"), 3);
}

// The limit is 200 pixels from the oldest end and includes 200 itself.
void ConversationStoreTest::pagesBackNearTheOldestEnd_data() {
  QTest::addColumn<double>("fromOldestEnd");
  QTest::addColumn<bool>("pages");
  QTest::newRow("199 px") << 199.0 << true;
  QTest::newRow("200 px") << 200.0 << true;
  QTest::newRow("201 px") << 201.0 << false;
}

void ConversationStoreTest::pagesBackNearTheOldestEnd() {
  QFETCH(double, fromOldestEnd);
  QFETCH(bool, pages);
  Fixture f;
  QVERIFY(f.openSettled(page(messages(51, 100), true)));
  f.http.script("/messages/dialog", ScriptedReply::hold());
  const double extent = 5000;
  // The values are whether the list is attached, its position and its full extent. The oldest end
  // lies at the extent, so 199 pixels away is position 4801, and 201 pixels is 4799, which does
  // not page.
  f.store().handleScrollForPagination({true, extent - fromOldestEnd, extent});
  QCOMPARE(f.store().loadingMore(), pages);
  if (!pages)
    return;
  QTRY_COMPARE(f.http.heldCount(), 1);
  QCOMPARE(f.http.last().queryValue("before_id"), QStringLiteral("51"));
  // Guarded while it runs, and while a full load runs; a detached list never pages.
  f.store().handleScrollForPagination({true, extent, extent});
  // Still two requests, the opening one and the first page back: the second scroll event was
  // ignored while that page was on its way.
  QCOMPARE(f.requestsTo("/messages/dialog"), 2);
  f.http.answerHeld(page(messages(1, 50), false));
  QTRY_COMPARE(f.model().size(), 100);
  // The server said that nothing older exists, so the next scroll to the very end must not ask
  // again.
  QVERIFY(!f.store().hasMore());
  QVERIFY(!f.store().loadingMore());
  f.store().handleScrollForPagination({true, extent, extent});
  QVERIFY(!f.store().loadingMore());
}

// A failed page back clears the loading flag but leaves the messages and hasMore as they were.
// Were hasMore cleared too, older history would be out of reach until a fresh load.
void ConversationStoreTest::failedPageBackCanBeRetried() {
  Fixture f;
  QVERIFY(f.openSettled(page(messages(51, 100), true)));
  f.http.script("/messages/dialog", ScriptedReply::json("{}", 503));
  f.store().handleScrollForPagination({true, 1000, 1000});
  QTRY_VERIFY(!f.store().loadingMore());
  QCOMPARE(f.model().size(), 50);
  QVERIFY(f.store().hasMore());
  // The same position with the list detached: no paging starts, although the end is reached and
  // more exists.
  f.store().handleScrollForPagination({false, 1000, 1000});
  QVERIFY(!f.store().loadingMore());
  f.http.script("/messages/dialog", page(messages(1, 50), false));
  f.store().handleScrollForPagination({true, 1000, 1000});
  QTRY_COMPARE(f.model().size(), 100);
}

// The server reports message 7 as pinned, but the page holds 51 to 100. There is no message to
// show for it, so the id is cleared together with the pin, even though older pages exist.
void ConversationStoreTest::pinnedMessageOutsideThePageIsDropped() {
  Fixture f;
  QVERIFY(f.seed());
  f.scriptOpen(page(messages(51, 100), true), 7);
  QVERIFY(f.openLoaded());
  QVERIFY(!f.store().pinnedMessageId());
  QVERIFY(!f.store().hasPinnedMessage());
}

void ConversationStoreTest::editStoreKeyAndBadValues() {
  Fixture f;
  QVERIFY(f.seed());
  const QString key = QStringLiteral("zentrel_edited_messages:17_42");
  // Message 5 is in the page loaded below, so its entry is dropped for its empty edit time and not
  // because the message is missing.
  QVERIFY(writeStored(f.t, key, QStringLiteral("{\"5\":{\"text\":\"a\",\"editedAt\":\"\"}}")));
  f.scriptOpen(page(messages(1, 6), false));
  QVERIFY(f.openLoaded());
  QCOMPARE(f.store().editedMessagesStorageKey(), key);
  QVERIFY(f.store().localEdits().isEmpty());
  // The first applied load writes the empty store back, which removes the key.
  QTRY_COMPARE(readStored(f.t, key), std::optional<QString>());

  // Without a known own user, the first number in the key is 0.
  QCOMPARE(LocalMessageEdits::storageKey(std::nullopt, 42), QStringLiteral("zentrel_edited_messages:0_42"));
}

// Message 3 is in the loaded page and keeps its entry. Message 99 is not, so its entry goes, and
// the shortened store is written back.
void ConversationStoreTest::editStoreKeepsEntriesOfLoadedMessages() {
  Fixture f;
  QVERIFY(f.seed());
  const QString key = QStringLiteral("zentrel_edited_messages:17_42");
  QVERIFY(writeStored(f.t, key,
                      QStringLiteral("{\"3\":{\"text\":\"x\",\"editedAt\":\"t1\"},\"99\":{\"text\":\"y\",\"editedAt\":"
                                     "\"t2\"}}")));
  f.scriptOpen(page(messages(1, 6), false));
  QVERIFY(f.openLoaded());
  QTRY_COMPARE(readStored(f.t, key), QStringLiteral("{\"3\":{\"text\":\"x\",\"editedAt\":\"t1\"}}"));
  QCOMPARE(f.store().localEdits().size(), 1);

  // A realtime deletion drops the entry and writes the store back (here: removes it).
  f.realtime().handleRealtimeEvent(
      realtimeEvent("message_deleted", {{"messageId", 3}, {"senderUserId", kPeer}, {"receiverUserId", kOwn}}));
  // The entry is gone from memory as soon as the event is handled, while the stored copy follows a
  // little later and has to be waited for.
  QVERIFY(f.store().localEdits().isEmpty());
  QTRY_COMPARE(readStored(f.t, key), std::optional<QString>());
}

void ConversationStoreTest::unreadableEditStoreIsLeftAlone() {
  Fixture f;
  QVERIFY(f.seed());
  const QString key = QStringLiteral("zentrel_edited_messages:17_42");
  QVERIFY(writeStored(f.t, key, QStringLiteral("{\"3\":{\"text\":\"x\",\"editedAt\":\"t1\"}}")));
  // The store is wrapped only after the entry has been written, so the test's own write does not
  // appear in the recorded changes.
  auto locked = std::make_unique<LockedEditsStore>(std::move(f.t.platform.secureStore));
  // The platform takes ownership two lines down, so a plain pointer is kept to look at the
  // recorded changes later.
  LockedEditsStore *store = locked.get();
  f.t.platform.secureStore = std::move(locked);
  f.scriptOpen(page(messages(1, 6), false));
  QVERIFY(f.openLoaded());
  f.realtime().handleRealtimeEvent(
      realtimeEvent("message_deleted", {{"messageId", 5}, {"senderUserId", kPeer}, {"receiverUserId", kOwn}}));
  // Not read, so never written back: what is stored stays for a later start.
  QVERIFY(store->changes.empty());
  // The deletion still took effect in the list, so an unreadable edits store does not hold up
  // realtime events.
  QCOMPARE(f.model().size(), 5);
}

void ConversationStoreTest::failedProfileLookupForgetsThePeer() {
  Fixture f;
  // Limits the fixture to one good profile answer, so that the look-ups after opening meet the 404
  // replies scripted below.
  f.profileAnswers = 1;
  QVERIFY(f.seed());
  f.scriptOpen(page(messages(1, 2), false));
  QVERIFY(f.openLoaded());
  QVERIFY(f.state->peerProfile());
  QSignalSpy participants(f.state.get(), &ChatScreenState::participantsChanged);
  f.http.script("/users/by-id/42", ScriptedReply::json("{}", 404));
  f.http.script("/users/by-id/42", ScriptedReply::json("{}", 404));
  f.store().loadParticipants();
  // The first failed look-up turns a known peer into an unknown one, which is a change and is
  // signalled once.
  QTRY_COMPARE(participants.size(), 1);
  QVERIFY(!f.state->peerProfile());
  QVERIFY(!f.state->header()->hasPresence());
  // Looking again with the same outcome changes nothing.
  AWAIT_OK(again, f.store().loadParticipants());
  // Three look-ups went out, one from opening and two that failed. The signal count staying at one
  // is therefore not due to a skipped request.
  QCOMPARE(f.requestsTo("/users/by-id/42"), 3);
  QCOMPARE(participants.size(), 1);
}

void ConversationStoreTest::peerChangeLoadsTheNewDialogOnly() {
  Fixture f;
  QVERIFY(f.openSettled(page(messages(1, 5), false)));

  // A refresh for 42 is still on its way when the host switches to 43.
  f.http.script("/messages/dialog", ScriptedReply::hold());
  f.store().loadMessages();
  QTRY_COMPARE(f.http.heldCount(), 1);
  // The replies for 43 are queued before the switch, because updateParameters() starts the new
  // look-ups itself.
  f.http.script("/users/by-id/43", ScriptedReply::json("{\"userId\":43,\"firstName\":\"Boris\"}"));
  f.http.script("/messages/dialog", page(messages(200, 201), false));
  ChatScreenParams params;
  params.peerUserId = 43;
  params.title = QStringLiteral("Boris");
  f.state->updateParameters(params);
  // These hold as soon as the switch returns: the old messages and profile are gone and the
  // spinner is back, so nothing of 42 is shown under the new title.
  QVERIFY(f.store().isLoading());
  QCOMPARE(f.model().size(), 0);
  QVERIFY(!f.state->peerProfile());
  QCOMPARE(f.state->title(), QStringLiteral("Boris"));

  // 42's page arrives late and is dropped; the follow-up loads 43's.
  f.http.answerHeld(page(messages(1, 9), true));
  QTRY_VERIFY(!f.store().isLoading());
  QTRY_COMPARE(ids(f.model()), (QList<qint64>{200, 201}));
  // The newest request asks for 43. It could go out only once the load for 42 had ended, because
  // the store runs one load at a time.
  QCOMPARE(f.http.last().queryValue("friend"), QStringLiteral("43"));
  QTRY_VERIFY(f.state->peerProfile());
  QCOMPARE(f.state->peerProfile()->userId(), 43);
}

void ConversationStoreTest::teardownCancelsEverything() {
  Fixture f;
  QVERIFY(f.seed());
  f.scriptOpen(page(messages(1, 5), false));
  QVERIFY(f.openLoaded());
  // The next four calls set different parts of the screen going, so that several timers are
  // running. The count checked afterwards makes sure that the teardown has something to cancel.
  f.store().scheduleMessagesSync();
  f.state->navigator()->highlightMessage(3);
  f.realtime().setFriendTyping(true);
  f.composer().requestInputFocus();
  QVERIFY(f.t.clock.activeTimerCount() > 3);
  f.http.script("/messages/dialog", ScriptedReply::hold());
  f.store().loadMessages();
  QTRY_COMPARE(f.http.heldCount(), 1);
  // The held request's receive time-out starts once the client has seen the request go out, which
  // on a busy machine can come after the server has it.
  const QString receiveTimeout = QStringLiteral("%1 ms once").arg(HttpClient::kReceiveTimeout.count());
  // Waiting for this entry fixes the starting point. If the state were destroyed earlier, the
  // time-out could appear after the list is compared and make the result depend on timing.
  QTRY_VERIFY(f.t.clock.activeTimers().contains(receiveTimeout));
  // Destroys the screen state while a load is in flight. From here on the test uses only the clock
  // and the HTTP server, which outlive it.
  f.state.reset();
  // Only that time-out is left.
  QCOMPARE(f.t.clock.activeTimers(), QStringList{receiveTimeout});
  // The late answer finds nothing to change, and nothing starts again.
  f.http.answerHeld(page(messages(1, 9), false));
  QTRY_COMPARE(f.http.heldCount(), 0);
  QTRY_COMPARE(f.t.clock.activeTimerCount(), 0);
  // Moves well past the delays used above, so a timer set up late by leftover work would have had
  // its chance to fire and start others.
  f.t.clock.advance(5000ms);
  QCOMPARE(f.t.clock.activeTimerCount(), 0);
}

QTEST_MAIN(ConversationStoreTest)
#include "tst_conversation_store.moc"
