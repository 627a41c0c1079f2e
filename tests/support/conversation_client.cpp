/*
 * Runs a chat client against a real server inside a test. ConversationClient creates a fresh
 * account in its constructor, open() connects it and builds the chat screen state, and settle()
 * drives the test clock until loading and syncing rest. SignedInApp then reuses that client's
 * context and router to load the whole app at its home screen. Failures show as an unset userId or
 * a false result, so callers have to check them.
 */
#include "conversation_client.h"

#include "auth_api.h"
#include "chat_message_store.h"
#include "chats_screen_state.h"
#include "desktop_home_screen_state.h"
#include "home_screen_state.h"
#include "message_list_model.h"
#include "mobile_home_screen_state.h"
#include "routes.h"
#include "secure_storage_service.h"
#include "view_harness.h"
#include "zentrel_app.h"

#include <QRandomGenerator>

// Runs the event loop until the task is done; false if it takes over ten seconds or ends with an
// error.
bool awaitDone(QCoro::Task<> task) {
  auto outcome = startTask(std::move(task));
  return QTest::qWaitFor([&] { return outcome->done; }, 10000) && !outcome->error;
}

ConversationClient::ConversationClient(const QString &baseUrl, const QString &firstName,
                                       const std::function<void(TestContext &)> &prepare)
    : t(baseUrl), realtime(&t.clock, t.context.api, &t.credentials) {
  t.context.realtime = &realtime;
  t.outbox.watch(&realtime);
  if (prepare)
    prepare(t);
  // 64 random hex digits, so each client gets an account of its own.
  QString key;
  for (int i = 0; i < 64; ++i)
    key += QString::number(QRandomGenerator::global()->bounded(16), 16);
  // The steps depend on each other, and userId is set after the last one. If any fails it stays
  // unset and open() refuses to start.
  const std::optional<UserProfile> created = awaitValue(AuthApi(t.context).ensureUser(key));
  // Stored as the account screens store it, so every request after this one carries the key.
  if (created && awaitDone(SecureStorageService(t.context).saveAccountKey(key)) &&
      awaitValue(AuthApi(t.context).completeProfile(key, firstName, std::nullopt)))
    userId = created->userId();
}

ConversationClient::~ConversationClient() {
  // The screen state was built on the context, so it goes before the realtime pointer is cleared;
  // the service itself is destroyed after this body.
  state.reset();
  t.context.realtime = nullptr;
}

bool ConversationClient::open(qint64 peer, const QString &title,
                              std::function<void(const UserProfile &)> onOpenDialog) {
  if (!userId || !awaitDone(SecureStorageService(t.context).saveUserId(userId)))
    return false;
  // The screen state is made once the connection is open, so its first load runs with realtime
  // already working.
  realtime.connect(userId);
  if (!QTest::qWaitFor([&] { return realtime.state() == ChatRealtimeService::State::Open; }, 10000))
    return false;
  ChatScreenParams params;
  params.peerUserId = peer;
  params.title = title;
  params.desktopMode = true;
  params.onOpenDialog = std::move(onOpenDialog);
  state = std::make_unique<ChatScreenState>(t.context, params);
  return QTest::qWaitFor([&] { return !state->store()->isLoading(); }, 10000) && settle();
}

// Each poll moves the test clock on by step, which lets syncs scheduled on it come due. Needs the
// state that open() creates.
bool ConversationClient::settle(std::chrono::milliseconds step) {
  return QTest::qWaitFor(
      [&] {
        t.clock.advance(step);
        return !state->store()->loadInFlight() && !state->store()->isSyncScheduled();
      },
      10000);
}

const MessageListModel &ConversationClient::model() const { return *state->messages(); }

// Searches from the newest message back past pending ones: with a server message followed by two
// pending ones, it yields the first.
std::optional<ChatMessage> ConversationClient::lastServerMessage() const {
  for (qsizetype i = model().size() - 1; i >= 0; --i)
    if (!model().at(i).isPending())
      return model().at(i);
  return std::nullopt;
}

// The desktop and mobile layouts keep the list in different places. Null means that neither shows
// it yet, which start() uses to wait.
ChatsScreenState *dialogListOf(const HomeScreenState &home) {
  if (auto *desktop = qobject_cast<DesktopHomeScreenState *>(home.bodyState()))
    return desktop->chats();
  if (auto *mobile = qobject_cast<MobileHomeScreenState *>(home.bodyState()))
    return qobject_cast<ChatsScreenState *>(mobile->bodyState());
  return nullptr;
}

SignedInApp::SignedInApp(ConversationClient &client) : m_client(client) {}

// The view holds a pointer to the app, so it goes first. The router then leaves the home screen
// while the app still exists, and the app goes last.
SignedInApp::~SignedInApp() {
  m_harness.reset();
  if (m_app)
    m_client.t.router.go(QStringLiteral("/"));
  m_app.reset();
}

bool SignedInApp::start() {
  TestContext &t = m_client.t;
  if (!awaitDone(SecureStorageService(t.context).saveUserId(m_client.userId)))
    return false;
  registerRoutes(t.router, t.context);
  m_app = std::make_unique<ZentrelApp>(&t.router);
  m_harness = std::make_unique<ViewHarness>(QSize(1280, 720));
  // The route is set before the view loads, so the app comes up on the home screen.
  t.router.go(QStringLiteral("/home"));
  if (!m_harness->loadWithProperties(appViewUrl("App", "Main"), {{QStringLiteral("app"), QVariant::fromValue(m_app.get())}}))
    return false;
  auto *home = qobject_cast<HomeScreenState *>(t.router.currentState());
  if (!home)
    return false;
  if (!QTest::qWaitFor([&] { return dialogListOf(*home) != nullptr; }, 10000))
    return false;
  m_chats = dialogListOf(*home);
  return true;
}
