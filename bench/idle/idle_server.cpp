/*
 * Plays the messaging server from generated data, answering HTTP and holding realtime connections
 * open. One row generator, driven only by the dialog count, feeds both the client's cache file and
 * the dialog list answer, so a client starting from its cache is sent the same rows again. The
 * request handler also counts requests and notes when each path was first answered, which tells
 * the benchmark when a start has settled. Set the dialog count before taking the cache content,
 * and reset the records before the client starts. Answers need the owner's event loop to be
 * running.
 */
#include "idle_server.h"

#include "idle_child.h"

#include "dialogs_cache.h"
#include "user_profile.h"

#include <QDateTime>
#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QMetaEnum>
#include <QTcpServer>
#include <QWebSocket>

#include <boost/json.hpp>

namespace {

// A full page of a longer conversation: older messages exist.
constexpr int kConversationMessages = 50;

// Counts back from a fixed moment instead of the current time, so repeated calls give identical
// text: 60 gives 11:59 on the base day.
QString timeText(qint64 secondsBefore) {
  static const QDateTime base(QDate(2026, 3, 14), QTime(12, 0), Qt::UTC);
  return base.addSecs(-secondsBefore).toString(Qt::ISODateWithMs);
}

// Row i belongs to user 1000 + i and its last message is i minutes old, so the rows run from
// newest to oldest. The same count gives the same rows each time.
QList<UserProfile> dialogRows(int count) {
  QList<UserProfile> rows;
  rows.reserve(count);
  for (int i = 0; i < count; ++i) {
    UserProfile::Fields f;
    f.userId = IdleServer::kFirstPeerId + i;
    f.hasProfile = true;
    f.firstName = QStringLiteral("Person");
    f.lastName = QStringLiteral("Number %1").arg(i);
    f.username = QStringLiteral("person%1").arg(i);
    f.isOnline = i % 4 == 0;
    f.lastSeenAt = timeText(600 + i);
    f.lastMessageText = i % 5 == 0 ? QStringLiteral("Short one")
                                   : QStringLiteral("A longer last message that has to be elided in the row, %1").arg(i);
    f.lastMessageType = QStringLiteral("text");
    f.lastMessageAt = timeText(60L * i);
    f.lastMessageSenderId = i % 2 ? IdleServer::kOwnUserId : f.userId;
    f.lastMessageStatus = i % 3 ? QStringLiteral("read") : QStringLiteral("delivered");
    // Odd rows end with a message of the account's own and have nothing unread. Even rows cycle
    // through i % 9: row 4 has 4 unread, row 10 has 1 and row 18 has none.
    f.unreadCount = i % 2 ? 0 : i % 9;
    // Rows 0 to 2 are pinned, which makes user 1003 the first unpinned one. That row exists only
    // when the count is at least 4.
    if (i < IdleServer::kPinnedDialogs) {
      f.isPinned = true;
      f.pinOrder = i;
    }
    rows.append(UserProfile(std::move(f)));
  }
  return rows;
}

// The enum key is in mixed case, so "Get" becomes "GET" to form keys such as "GET /dialogs".
QByteArray methodName(QHttpServerRequest::Method method) {
  const QMetaEnum meta = QMetaEnum::fromType<QHttpServerRequest::Method>();
  return QByteArray(meta.valueToKey(int(method))).toUpper();
}

void answerJson(QHttpServerResponder &responder, const QByteArray &body) {
  responder.write(body, "application/json", QHttpServerResponder::StatusCode::Ok);
}

} // namespace

IdleServer::IdleServer(QObject *parent) : QObject(parent) {}

// Defined here because the header only forward-declares the server and socket classes, and their
// unique pointers need the full types to delete them.
IdleServer::~IdleServer() = default;

bool IdleServer::listen() {
  m_http = std::make_unique<QHttpServer>();
  // Receives the requests that no route takes, which is everything but the realtime path. The key
  // leaves out the query, so conversations with different peers share one count.
  m_http->setMissingHandler([this](const QHttpServerRequest &request, QHttpServerResponder &&responder) {
    const QString path = request.url().path();
    ++m_requests[QString::fromLatin1(methodName(request.method())) + QLatin1Char(' ') + path];
    if (path == QLatin1String("/version"))
      answerJson(responder, R"({"minVersion":"0.1.0"})");
    else if (path == QLatin1String("/dialogs"))
      answerJson(responder, dialogsAnswer());
    else if (path == QLatin1String("/messages/dialog"))
      answerJson(responder, conversationAnswer(request.query().queryItemValue(QStringLiteral("friend")).toLongLong()));
    else if (path == QLatin1String("/messages/pinned"))
      answerJson(responder, R"({"messageId":null})");
    else if (path.startsWith(QLatin1String("/users/by-id/"))) {
      // The prefix is 13 characters long, so "/users/by-id/1003" leaves 1003.
      const qint64 id = path.mid(13).toLongLong();
      boost::json::object user{{"userId", id},     {"firstName", "Person"}, {"lastName", "Peer"},
                               {"isOnline", false}, {"showOnlineStatus", true}, {"lastSeenAt", timeText(900).toStdString()}};
      answerJson(responder, QByteArray::fromStdString(boost::json::serialize(user)));
    } else
      answerJson(responder, "{}");
    // Later requests leave the first time unchanged. It is taken after the answer is handed to the
    // responder, so a recorded path has been dealt with.
    if (!m_firstAnswered.contains(path))
      m_firstAnswered.insert(path, monotonicUs());
  });
  // The realtime channel: the upgrade is taken over when this route writes nothing.
  m_http->route("/ws/<arg>", [](const QString &, const QHttpServerRequest &, QHttpServerResponder &&) {});
  connect(m_http.get(), &QHttpServer::newWebSocketConnection, this, [this] {
    while (m_http->hasPendingWebSocketConnections()) {
      // The pointer owns the connection, and letting it go would close the socket on the client.
      // Sockets are kept until the server is destroyed.
      std::unique_ptr<QWebSocket> socket = m_http->nextPendingWebSocketConnection();
      if (socket)
        m_sockets.push_back(std::move(socket));
    }
  });
  // Port 0 lets the system choose a free one, and a result of 0 means listening failed. The base
  // address is usable only after this succeeds.
  m_port = m_http->listen(QHostAddress::LocalHost, 0);
  return m_port != 0;
}

QString IdleServer::baseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_port); }

void IdleServer::setDialogCount(int count) { m_dialogs = count; }

QByteArray IdleServer::cacheFileContent() const { return DialogsCache::encode(dialogRows(m_dialogs)); }

std::optional<qint64> IdleServer::firstAnsweredUs(const QString &path) const {
  const auto it = m_firstAnswered.find(path);
  return it == m_firstAnswered.end() ? std::nullopt : std::optional<qint64>(*it);
}

// Both records go together: a first-answer time left from an earlier start would make the next one
// look settled too soon.
void IdleServer::resetRequests() {
  m_requests.clear();
  m_firstAnswered.clear();
}

QByteArray IdleServer::dialogsAnswer() const {
  boost::json::array dialogs;
  for (const UserProfile &row : dialogRows(m_dialogs))
    dialogs.push_back(row.toJson());
  return QByteArray::fromStdString(boost::json::serialize(boost::json::object{{"dialogs", std::move(dialogs)}}));
}

// Messages run from oldest to newest, 50 minutes to 1 minute before the base time. Ids start at
// peer * 100, so peer 1003 has 100300 to 100349 and peers never overlap.
QByteArray IdleServer::conversationAnswer(qint64 peer) {
  boost::json::array messages;
  for (int i = 0; i < kConversationMessages; ++i) {
    const bool mine = i % 3 == 0;
    messages.push_back(boost::json::object{
        {"id", peer * 100 + i},
        {"senderUserId", mine ? kOwnUserId : peer},
        {"receiverUserId", mine ? peer : kOwnUserId},
        {"text", i % 4 ? "How is it going? Let me know when you are back." : "ok"},
        {"messageType", "text"},
        {"createdAt", timeText(60L * (kConversationMessages - i)).toStdString()},
        {"status", "read"}});
  }
  return QByteArray::fromStdString(
      boost::json::serialize(boost::json::object{{"messages", std::move(messages)}, {"hasMore", true}}));
}
