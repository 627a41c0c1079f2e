// Two users chatting through the client's own request and realtime classes against the real
// server: messages and events both ways, delivered and read ticks, typing, edit, delete, pins
// and dialog actions.

#include "auth_api.h"
#include "chat_api.h"
#include "chat_message.h"
#include "chat_realtime_service.h"
#include "realtime_hub.h"
#include "secure_storage_service.h"
#include "server_fixture.h"
#include "task_outcome.h"
#include "test_context.h"

#include <QTest>

namespace {
// One signed-in client: its context, requests and realtime connection, and what it heard.
struct Client {
  explicit Client(quint16 port)
      : context(QStringLiteral("http://127.0.0.1:%1").arg(port)), auth(context.context), chat(context.context),
        realtime(&context.clock, context.context.api, &context.credentials) {
    // The handler keeps a pointer to this Client, so a Client must stay at its address while
    // connected. The tests hold each one through a unique_ptr and never move it.
    QObject::connect(&realtime, &ChatRealtimeService::events,
                     [this](const ChatRealtimeEvent &event) { heard.append(event); });
  }

  // The first event of this type that matches, taken from what was heard.
  std::optional<ChatRealtimeEvent> take(const char *type,
                                        const std::function<bool(const ChatRealtimeEvent &)> &match = {}) {
    std::optional<ChatRealtimeEvent> found;
    (void)QTest::qWaitFor(
        [&] {
          // Takes the oldest match and removes it, so one event cannot satisfy two checks. Events
          // of other types stay in the list for later calls, which lets a test ask for them in
          // another order than they came. After five seconds without a match the result is empty.
          for (int i = 0; i < heard.size(); ++i) {
            if (heard[i].type == QLatin1String(type) && (!match || match(heard[i]))) {
              found = heard.takeAt(i);
              return true;
            }
          }
          return false;
        },
        5000);
    return found;
  }

  // Declared first because the members below are built from it: it is created before them and
  // destroyed after them.
  TestContext context;
  AuthApi auth;
  ChatApi chat;
  ChatRealtimeService realtime;
  QList<ChatRealtimeEvent> heard;
  qint64 id = 0;
};

// Lets an ordinary test function wait for a coroutine by running the event loop, which the server
// in this thread needs too. An error and a timeout both give an empty result. When T is itself
// optional, the outer level says whether the request worked and the inner one whether there was a
// value.
template <typename T> std::optional<T> await(QCoro::Task<T> task) {
  auto outcome = startTask(std::move(task));
  if (!QTest::qWaitFor([&] { return outcome->done; }, 10000) || outcome->error)
    return std::nullopt;
  return outcome->value;
}

// The version for tasks without a result: true only if the task finished in time and without an
// error.
bool await(QCoro::Task<> task) {
  auto outcome = startTask(std::move(task));
  return QTest::qWaitFor([&] { return outcome->done; }, 10000) && !outcome->error;
}

// Gives -1 when the field is absent or not an integer. User and message ids start at 1, so a
// comparison with a real id then fails cleanly.
qint64 intAt(const boost::json::object &o, const char *key) {
  const auto *v = o.if_contains(key);
  return v && v->is_int64() ? v->get_int64() : -1;
}
} // namespace

// Qt Test calls init before and cleanup after every test, so each one starts with an empty server
// and two newly signed-in users. Within a test the steps build on each other and cannot be
// reordered freely.
class TestChatEndToEnd : public QObject {
  Q_OBJECT

private slots:
  void init();
  void cleanup();
  void messagesTicksAndTyping();
  void editDeleteAndPins();
  void dialogActions();

private:
  bool signIn(Client &client, char keyDigit, const QString &name);

  std::unique_ptr<ServerFixture> m_server;
  std::unique_ptr<Client> m_alice;
  std::unique_ptr<Client> m_bob;
};

// Goes through sign-in as a new user would: create the account, store the key, complete the
// profile, open the socket. It stops with false at the first step that fails. The digit is
// repeated 64 times, so it must be a hex digit and differ between clients.
bool TestChatEndToEnd::signIn(Client &client, char keyDigit, const QString &name) {
  const QString key(64, QLatin1Char(keyDigit));
  const auto created = await(client.auth.ensureUser(key));
  // Stored as the account screens store it: from here on every request carries the key.
  if (!created || created->hasProfile() ||
      !await(SecureStorageService(client.context.context).saveAccountKey(key)))
    return false;
  const auto completed = await(client.auth.completeProfile(key, name, std::nullopt));
  if (!completed || !completed->hasProfile() || completed->firstName() != name)
    return false;
  client.id = completed->userId();
  // The task is started but not awaited. What counts is the connection state, which has to become
  // Open within five seconds.
  startTask(client.realtime.connect(client.id));
  return QTest::qWaitFor([&] { return client.realtime.state() == ChatRealtimeService::State::Open; }, 5000);
}

void TestChatEndToEnd::init() {
  // This server demands a key, so every request below also proves that the client classes send
  // theirs.
  m_server = std::make_unique<ServerFixture>(true);
  m_alice = std::make_unique<Client>(m_server->port());
  m_bob = std::make_unique<Client>(m_server->port());
  QVERIFY(signIn(*m_alice, 'a', QStringLiteral("Alice")));
  QVERIFY(signIn(*m_bob, 'b', QStringLiteral("Bob")));
  // Both sockets are registered by the server before anything is sent.
  QTRY_COMPARE(m_server->app().hub().socketCount(), 2);
}

void TestChatEndToEnd::cleanup() {
  // The clients go first because they hold connections to the server.
  m_alice.reset();
  m_bob.reset();
  m_server.reset();
}

void TestChatEndToEnd::messagesTicksAndTyping() {
  // Bob finds Alice and writes first.
  const auto found = await(m_bob->chat.searchUsers(QStringLiteral("ali")));
  QVERIFY(found && found->size() == 1 && found->first().userId() == m_alice->id);
  // Two levels to check: the request succeeded, and it found a user.
  const auto profile = await(m_bob->chat.findUserById(m_alice->id));
  QVERIFY(profile && *profile && (*profile)->firstName() == QStringLiteral("Alice"));

  // The receiver's id comes before the sender's, here and in the other calls that send.
  QVERIFY(await(m_bob->chat.sendMessage(ChatMessageType::text, m_alice->id, m_bob->id, QStringLiteral("hi Alice"))));
  // The sender hears of the message too. Taking the event from both lists also matters later: left
  // in Bob's, it would be mistaken for Alice's answer.
  for (Client *c : {m_alice.get(), m_bob.get()}) {
    const auto created = c->take("message_created");
    QVERIFY(created);
    const ChatMessage message = ChatMessage::fromJson(created->payload.at("message"));
    QCOMPARE(message.text(), QStringLiteral("hi Alice"));
    QCOMPARE(message.senderUserId(), m_bob->id);
    // Alice has a socket open, so the message is delivered at once.
    QCOMPARE(message.status(), ChatMessageStatus::delivered);
  }

  // Alice opens the conversation: the page marks it read and Bob's tick turns to read.
  const auto page = await(m_alice->chat.getDialog(m_bob->id, m_alice->id));
  QVERIFY(page && page->messages.size() == 1 && !page->hasMore);
  const auto read = m_bob->take("message_status_changed");
  QVERIFY(read);
  QCOMPARE(read->payload.at("status").as_string(), "read");
  // Fetching the page again shows that the read mark is stored on the server and not just
  // announced by the event.
  const auto bobPage = await(m_bob->chat.getDialog(m_alice->id, m_bob->id));
  QVERIFY(bobPage && bobPage->messages.size() == 1);
  QCOMPARE(bobPage->messages.first().status(), ChatMessageStatus::read);

  // Typing goes to the peer only, named by the socket's own user.
  m_alice->realtime.sendTyping(m_bob->id, true);
  const auto typing = m_bob->take("typing_updated");
  QVERIFY(typing);
  // The client passed only the peer's id, so the sender's id must have been filled in by the
  // server.
  QCOMPARE(intAt(typing->payload, "senderUserId"), m_alice->id);
  QCOMPARE(typing->payload.at("isTyping").as_bool(), true);

  // Alice answers; the dialog lists of both show the conversation.
  QVERIFY(await(m_alice->chat.sendMessage(ChatMessageType::text, m_bob->id, m_alice->id, QStringLiteral("hi Bob"))));
  QVERIFY(m_bob->take("message_created"));
  const auto dialogs = await(m_bob->chat.getDialogs(m_bob->id));
  QVERIFY(dialogs && dialogs->size() == 1);
  const UserProfile &row = dialogs->first();
  QCOMPARE(row.userId(), m_alice->id);
  QCOMPARE(row.lastMessageText(), std::optional<QString>(QStringLiteral("hi Bob")));
  QCOMPARE(row.lastMessageSenderId(), std::optional<qint64>(m_alice->id));
  // Only Alice's answer is unread. Bob's own message does not count towards his number.
  QCOMPARE(row.unreadCount(), 1);
  QVERIFY(row.isOnline());
}

void TestChatEndToEnd::editDeleteAndPins() {
  QVERIFY(await(m_alice->chat.sendMessage(ChatMessageType::text, m_bob->id, m_alice->id, QStringLiteral("helo"))));
  const auto created = m_bob->take("message_created");
  QVERIFY(created);
  // The id is taken from the event Bob received, so the steps below work on the message as the
  // other side knows it.
  const qint64 id = ChatMessage::fromJson(created->payload.at("message")).id();

  QVERIFY(await(m_alice->chat.editMessage(id, m_alice->id, QStringLiteral("hello"))));
  const auto edited = m_bob->take("message_edited");
  QVERIFY(edited);
  const ChatMessage message = ChatMessage::fromJson(edited->payload.at("message"));
  QCOMPARE(message.text(), QStringLiteral("hello"));
  QVERIFY(message.editedAt().has_value());
  // Bob cannot edit Alice's message.
  QVERIFY(!await(m_bob->chat.editMessage(id, m_bob->id, QStringLiteral("mine now"))));

  // The leading true pins for both users, which is why Alice hears of it and can read the pin and
  // remove it.
  QVERIFY(await(m_bob->chat.pinMessage(true, id, m_bob->id)));
  const auto pinned = m_alice->take("message_pinned");
  QVERIFY(pinned);
  QCOMPARE(intAt(pinned->payload, "messageId"), id);
  QCOMPARE(await(m_alice->chat.getPinnedMessage(m_bob->id, m_alice->id)), std::optional<std::optional<qint64>>(id));
  QVERIFY(await(m_alice->chat.unpinMessage(m_bob->id, m_alice->id)));
  QVERIFY(m_bob->take("message_unpinned"));
  // A filled outer value with an empty inner one means the request worked and nothing is pinned. A
  // plain empty value would mean that the request failed.
  QCOMPARE(await(m_bob->chat.getPinnedMessage(m_alice->id, m_bob->id)),
           std::optional<std::optional<qint64>>(std::optional<qint64>()));

  // This removes the message for Bob alone. Alice can still delete the same id for everyone
  // afterwards, and her event carries it.
  QVERIFY(await(m_bob->chat.deleteMessage(id, m_bob->id)));
  QVERIFY(m_bob->take("message_deleted"));
  QVERIFY(await(m_alice->chat.deleteMessagesBulk({id}, QStringLiteral("everyone"), m_alice->id)));
  const auto deleted = m_alice->take("message_deleted");
  QVERIFY(deleted);
  QCOMPARE(intAt(deleted->payload, "messageId"), id);
  const auto page = await(m_alice->chat.getDialog(m_bob->id, m_alice->id));
  QVERIFY(page && page->messages.isEmpty());
}

void TestChatEndToEnd::dialogActions() {
  QVERIFY(await(m_alice->chat.sendMessage(ChatMessageType::text, m_bob->id, m_alice->id, QStringLiteral("one"))));
  // A note to herself gives Alice a second dialog, as putting pins in order takes at least two.
  QVERIFY(await(m_alice->chat.sendMessage(ChatMessageType::text, m_alice->id, m_alice->id, QStringLiteral("note"))));
  QVERIFY(m_alice->take("message_created"));

  QVERIFY(await(m_alice->chat.pinDialog(m_bob->id, m_alice->id)));
  QVERIFY(m_alice->take("dialogs_changed"));
  QVERIFY(await(m_alice->chat.pinDialog(m_alice->id, m_alice->id)));
  // Bob was pinned first and Alice's own dialog second. The new order puts her own first, so the
  // list can only come out right if the reordering was applied.
  QVERIFY(await(m_alice->chat.reorderPinnedDialogs({m_alice->id, m_bob->id}, m_alice->id)));
  const auto dialogs = await(m_alice->chat.getDialogs(m_alice->id));
  QVERIFY(dialogs && dialogs->size() == 2);
  QCOMPARE(dialogs->at(0).userId(), m_alice->id);
  QVERIFY(dialogs->at(0).isPinned());
  // Pin positions count from 0, so the second dialog has 1.
  QCOMPARE(dialogs->at(1).pinOrder(), std::optional<qint64>(1));
  // The list must name every pinned dialog. With Alice's own left out it is refused.
  QVERIFY(!await(m_alice->chat.reorderPinnedDialogs({m_bob->id}, m_alice->id)));

  QVERIFY(await(m_alice->chat.clearDialog(m_bob->id, true, m_alice->id)));
  const auto cleared = m_bob->take("dialog_cleared");
  QVERIFY(cleared);
  QCOMPARE(intAt(cleared->payload, "requesterUserId"), m_alice->id);
  QCOMPARE(cleared->payload.at("forBoth").as_bool(), true);

  // With false only Bob's side goes. The conversation remains for Alice, and her next message
  // brings it back to his list.
  QVERIFY(await(m_bob->chat.deleteDialog(m_alice->id, false, m_bob->id)));
  QVERIFY(m_bob->take("dialog_deleted"));
  const auto bobDialogs = await(m_bob->chat.getDialogs(m_bob->id));
  QVERIFY(bobDialogs && bobDialogs->isEmpty());
  QVERIFY(await(m_alice->chat.sendMessage(ChatMessageType::text, m_bob->id, m_alice->id, QStringLiteral("back"))));
  QVERIFY(m_bob->take("message_created"));
  const auto back = await(m_bob->chat.getDialogs(m_bob->id));
  // One unread message and not two: "one" was cleared for both earlier, so only "back" counts.
  QVERIFY(back && back->size() == 1 && back->first().unreadCount() == 1);
}

QTEST_GUILESS_MAIN(TestChatEndToEnd)
#include "tst_chat_end_to_end.moc"
