/*
 * Runs a dialog list screen against an HTTP server whose answers the test scripts. start stores
 * the user id, scripts the first dialog list, builds the screen and waits until neither loading
 * nor a reload is under way, so a test begins with a settled list. Before start the screen pointer
 * is null, so list must not be called.
 */
#pragma once

#include "chats_list_state.h"
#include "chats_screen_state.h"
#include "dialog_rows_fixture.h"
#include "scripted_http_server.h"
#include "secure_storage_service.h"
#include "test_context.h"

#include <QTest>

#include <boost/json.hpp>

#include <memory>

// A dialog list screen against a scripted server, with the signed-in user in the real keychain.
struct ChatsFixture {
  ScriptedHttpServer server;
  // Takes its address from server, so server must be declared above it. The screen comes last and
  // is destroyed first.
  TestContext t{server.baseUrl()};
  std::unique_ptr<ChatsScreenState> screen;

  ChatsListState *list() const { return screen->list(); }

  static QByteArray listJson(const char *key, const QList<UserProfile> &rows) {
    boost::json::array array;
    for (const UserProfile &row : rows)
      array.emplace_back(row.toJson());
    boost::json::object answer;
    answer[key] = std::move(array);
    return QByteArray::fromStdString(boost::json::serialize(answer));
  }
  static ScriptedReply dialogs(const QList<UserProfile> &rows) {
    return ScriptedReply::json(listJson("dialogs", rows));
  }
  static ScriptedReply users(const QList<UserProfile> &rows) { return ScriptedReply::json(listJson("users", rows)); }

  bool storeUserId(qint64 userId) {
    bool done = false;
    // The values are passed as parameters, not captured: the coroutine keeps its parameters, while
    // the lambda and its captures are gone after this statement.
    [](SecureStorageService storage, qint64 id, bool *flag) -> QCoro::Task<> {
      try {
        co_await storage.saveUserId(id);
      } catch (...) {
      }
      *flag = true;
    }(SecureStorageService(t.context), userId, &done);
    return QTest::qWaitFor([&] { return done; }, 10000);
  }

  // Signs in `userId`, answers the first dialog list with `first` and waits until it is shown.
  bool start(qint64 userId, const QList<UserProfile> &first, double windowWidth = 1280,
             ConversationFactory factory = {}, ChatsScreenController *controller = nullptr) {
    if (!storeUserId(userId))
      return false;
    // Scripted before the screen exists, so the answer is ready whenever it asks.
    server.script(QStringLiteral("/dialogs"), dialogs(first));
    screen = std::make_unique<ChatsScreenState>(t.context, controller, std::function<void()>(), std::move(factory));
    screen->setWindowWidth(windowWidth);
    return QTest::qWaitFor([&] { return !screen->isLoading() && !list()->reloadInFlight(); }, 10000);
  }

  int requestsTo(const QString &path) const {
    int count = 0;
    for (const RecordedRequest &request : server.requests()) {
      if (request.path == path)
        ++count;
    }
    return count;
  }

  static boost::json::object bodyOf(const RecordedRequest &request) {
    return boost::json::parse(request.body.toStdString()).as_object();
  }
};
