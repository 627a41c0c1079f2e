#pragma once

#include "chat_message.h"
#include "chat_realtime_service.h"
#include "chat_screen_state.h"
#include "task_outcome.h"
#include "test_context.h"
#include "user_profile.h"

#include <QTest>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class ChatsScreenState;
class HomeScreenState;
class MessageListModel;
class ViewHarness;
class ZentrelApp;

// Waits (in real time, up to 10 s) for a task and yields its value; nothing when it failed.
template <typename T> std::optional<T> awaitValue(QCoro::Task<T> task) {
  auto outcome = startTask(std::move(task));
  if (!QTest::qWaitFor([&] { return outcome->done; }, 10000) || outcome->error)
    return std::nullopt;
  return outcome->value;
}

// The same for a task without a value: whether it completed without failing.
bool awaitDone(QCoro::Task<> task);
// The same for a task whose value does not matter.
template <typename T> bool awaitDone(QCoro::Task<T> task) {
  return awaitValue(std::move(task)).has_value();
}

// One person signed in against a real server, with their own keychain entry, virtual clock,
// realtime connection and, once opened, a conversation screen.
struct ConversationClient {
  // `prepare` runs first, to give the context platform pieces (a fed microphone, a player).
  ConversationClient(const QString &baseUrl, const QString &firstName,
                     const std::function<void(TestContext &)> &prepare = {});
  ~ConversationClient();

  // Stores the user id, connects the realtime channel and opens the dialog with `peer` in
  // desktop mode; true once its first page has loaded.
  bool open(qint64 peer, const QString &title, std::function<void(const UserProfile &)> onOpenDialog = {});
  // Lets virtual time run so debounced syncs and the loads they start finish.
  bool settle(std::chrono::milliseconds step = std::chrono::milliseconds(50));

  const MessageListModel &model() const;
  // The newest message that is the server's copy, not a pending one.
  std::optional<ChatMessage> lastServerMessage() const;

  TestContext t;
  ChatRealtimeService realtime;
  qint64 userId = 0;
  std::unique_ptr<ChatScreenState> state;
};

// The dialog list the home screen shows: the desktop layout's, or the mobile one's first tab.
ChatsScreenState *dialogListOf(const HomeScreenState &home);

// A client's whole application, signed in and shown on its home screen in a 1280 × 720 view:
// the route table, the root object and the dialog list the home screen hosts. Leaving it
// navigates back to "/" so the home screen lets go of the realtime connection first.
class SignedInApp {
public:
  explicit SignedInApp(ConversationClient &client);
  ~SignedInApp();

  // Stores the user id and shows "/home"; true once the dialog list is the home body.
  bool start();
  ViewHarness &harness() { return *m_harness; }
  ChatsScreenState *chats() const { return m_chats; }

private:
  ConversationClient &m_client;
  std::unique_ptr<ZentrelApp> m_app;
  std::unique_ptr<ViewHarness> m_harness;
  ChatsScreenState *m_chats = nullptr;
};
