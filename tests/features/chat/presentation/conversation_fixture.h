#pragma once

#include "chat_composer.h"
#include "chat_header_state.h"
#include "chat_message_store.h"
#include "chat_realtime_handler.h"
#include "chat_screen_state.h"
#include "message_list_model.h"
#include "scripted_http_server.h"
#include "secure_storage_service.h"
#include "task_outcome.h"
#include "test_context.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <boost/json.hpp>

#include <memory>

// One conversation of user 17 with user 42 against a scripted server: the stored user id,
// the peer's profile, the pinned id and the pages the test gives.
namespace conversation {

constexpr qint64 kOwn = 17;
constexpr qint64 kPeer = 42;

inline QString at(int minute, int second = 0) {
  return QStringLiteral("2026-03-14T11:%1:%2.000Z")
      .arg(minute, 2, 10, QLatin1Char('0'))
      .arg(second, 2, 10, QLatin1Char('0'));
}

inline QJsonObject message(qint64 id, qint64 sender, const QString &text, const QString &createdAt,
                           const QJsonObject &extra = {}) {
  QJsonObject m{{"id", id},
                {"senderUserId", sender},
                {"receiverUserId", sender == kOwn ? kPeer : kOwn},
                {"text", text},
                {"createdAt", createdAt}};
  for (auto it = extra.begin(); it != extra.end(); ++it)
    m.insert(it.key(), it.value());
  return m;
}

// Messages first..last, alternating senders in runs of two, a minute apart.
inline QJsonArray messages(qint64 first, qint64 last) {
  QJsonArray out;
  for (qint64 id = first; id <= last; ++id)
    out.append(message(id, (id / 2) % 2 ? kOwn : kPeer, QStringLiteral("message %1").arg(id),
                       QStringLiteral("2026-03-%1T%2:%3:00.000Z")
                           .arg(1 + id / 1440, 2, 10, QLatin1Char('0'))
                           .arg((id / 60) % 24, 2, 10, QLatin1Char('0'))
                           .arg(id % 60, 2, 10, QLatin1Char('0'))));
  return out;
}

inline ScriptedReply page(const QJsonArray &messages, bool hasMore) {
  return ScriptedReply::json(
      QJsonDocument(QJsonObject{{"messages", messages}, {"hasMore", hasMore}}).toJson(QJsonDocument::Compact));
}

inline ScriptedReply peerProfile(bool online = false, const QString &lastSeenAt = QString()) {
  QJsonObject user{{"userId", kPeer},
                   {"username", "anna"},
                   {"firstName", "Anna"},
                   {"lastName", "Petrova"},
                   {"avatarUrl", QJsonValue::Null},
                   {"showOnlineStatus", true},
                   {"isOnline", online},
                   {"lastSeenAt", lastSeenAt.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(lastSeenAt)}};
  return ScriptedReply::json(QJsonDocument(user).toJson(QJsonDocument::Compact));
}

inline ChatRealtimeEvent realtimeEvent(const QString &type, const QJsonObject &payload) {
  const QByteArray json = QJsonDocument(payload).toJson(QJsonDocument::Compact);
  return ChatRealtimeEvent{type,
                           boost::json::parse(std::string_view(json.constData(), size_t(json.size()))).as_object()};
}

inline QList<qint64> ids(const MessageListModel &model) {
  QList<qint64> out;
  for (qsizetype i = 0; i < model.size(); ++i)
    out.append(model.at(i).id());
  return out;
}

inline QList<qint64> range(qint64 first, qint64 last) {
  QList<qint64> out;
  for (qint64 id = first; id <= last; ++id)
    out.append(id);
  return out;
}

class Fixture {
public:
  Fixture() : t(http.baseUrl()) {}
  ~Fixture() { state.reset(); }

  // Stores the own user id (and avatar) the screen reads at start.
  bool seed(std::optional<qint64> own = kOwn, const QString &avatar = QString()) {
    SecureStorageService storage(t.context);
    bool ok = true;
    if (own) {
      auto saved = startTask(storage.saveUserId(*own));
      ok = QTest::qWaitFor([&] { return saved->done; }, 10000) && !saved->error;
    }
    if (ok && !avatar.isEmpty()) {
      auto saved = startTask(storage.saveAvatar(avatar));
      ok = QTest::qWaitFor([&] { return saved->done; }, 10000) && !saved->error;
    }
    return ok;
  }

  // The answers of the open sequence; `first` is the first page.
  void scriptOpen(const ScriptedReply &first, qint64 pinned = 0) {
    for (int i = 0; i < profileAnswers; ++i)
      http.script(QStringLiteral("/users/by-id/%1").arg(peer), peerProfile());
    http.script(QStringLiteral("/messages/pinned"),
                ScriptedReply::json(pinned ? QByteArray("{\"messageId\":") + QByteArray::number(pinned) + "}"
                                           : QByteArray("{\"messageId\":null}")));
    http.script(QStringLiteral("/messages/dialog"), first);
  }

  ChatScreenState &open(ChatScreenParams params = {}) {
    if (params.peerUserId == 0)
      params.peerUserId = peer;
    if (params.title.isEmpty())
      params.title = QStringLiteral("Anna Petrova");
    state = std::make_unique<ChatScreenState>(t.context, std::move(params));
    return *state;
  }

  // Opens and waits until the first page is in and its load has ended (a changed list waits
  // 50 ms of virtual time to jump to the newest end).
  bool openLoaded(ChatScreenParams params = {}) {
    open(std::move(params));
    if (!QTest::qWaitFor([&] { return !state->store()->isLoading(); }, 10000))
      return false;
    return settle();
  }

  // The usual start: the own user stored, the open sequence answered with `first`, the first page
  // in and its load ended.
  bool openSettled(const ScriptedReply &first) {
    if (!seed())
      return false;
    scriptOpen(first);
    return openLoaded() && settle();
  }

  // Lets a running load end.
  bool settle() {
    return QTest::qWaitFor(
        [&] {
          t.clock.advance(std::chrono::milliseconds(50));
          return !state->store()->loadInFlight();
        },
        10000);
  }

  int requestsTo(const QString &path) const {
    int n = 0;
    for (const RecordedRequest &r : http.requests())
      n += r.path == path;
    return n;
  }

  MessageListModel &model() { return *state->messages(); }
  ChatMessageStore &store() { return *state->store(); }
  ChatComposer &composer() { return *state->composer(); }
  ChatRealtimeHandler &realtime() { return *state->realtime(); }

  qint64 peer = kPeer;
  // The peer look-up is also made again when the application becomes active.
  int profileAnswers = 3;
  ScriptedHttpServer http;
  TestContext t;
  std::unique_ptr<ChatScreenState> state;
};

} // namespace conversation
