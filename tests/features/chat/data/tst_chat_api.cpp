/*
 * Checks ChatApi from two sides against a local HTTP server: the request a method sends, and the
 * result it gives for a certain answer. In both data tables an operation is wrapped in a Call, a
 * coroutine that runs one method and turns its result into a short text, so methods with different
 * return types can share a column. The describe overloads write the text for successes, and
 * outcomeText adds the one for failures. A last test calls three methods directly while nothing
 * listens on the port.
 */
#include "chat_api.h"
#include "format_error.h"
#include "request_error.h"
#include "request_shape.h"
#include "scripted_http_server.h"
#include "task_outcome.h"
#include "test_context.h"

#include <QTcpServer>
#include <QTest>

#include <functional>

using Call = std::function<QCoro::Task<QString>(const ChatApi &)>;
// Registers Call with Qt's meta-type system, through which QTest keeps table cells and QFETCH
// reads them back. The macro has to stand at global scope, so it comes before the unnamed
// namespace.
Q_DECLARE_METATYPE(Call)

namespace {

// Gives userId:fullName:accountKey:profile:unreadCount. An empty field leaves two colons side by
// side: user 42 named Ann with no key and nothing unread reads "42:Ann::profile:0".
QString describe(const UserProfile &user) {
  return QStringLiteral("%1:%2:%3:%4:%5")
      .arg(user.userId())
      .arg(user.fullName(), user.accountKey(), user.hasProfile() ? "profile" : "none")
      .arg(user.unreadCount());
}
// The word "absent" can't be mistaken for a user, whose text always holds colons.
QString describe(const std::optional<UserProfile> &user) {
  return user ? describe(*user) : QStringLiteral("absent");
}
// Keeps the order of the list, so a row checks order and count together. An empty list gives "[]".
QString describe(const QList<UserProfile> &users) {
  QStringList items;
  for (const UserProfile &user : users)
    items << describe(user);
  return QStringLiteral("[%1]").arg(items.join(u' '));
}
// Shows the paging flag and the message ids, nothing else of a message. Messages 3 and 5 with
// hasMore false give "last [3,5]".
QString describe(const DialogPage &page) {
  QStringList ids;
  for (const ChatMessage &message : page.messages)
    ids << QString::number(message.id());
  return QStringLiteral("%1 [%2]").arg(page.hasMore ? "more" : "last", ids.join(u','));
}
// Tests the optional and not the number, so an id of 0 would read "0" and not "absent".
QString describe(std::optional<qint64> id) {
  return id ? QString::number(*id) : QStringLiteral("absent");
}

// Call this only once the task is done. A failure comes back out of rethrow() as the exception the
// task ended with; a type not caught here passes on to the caller.
QString outcomeText(const TaskOutcome<QString> &outcome) {
  try {
    outcome.rethrow();
  } catch (const FormatError &) {
    return QStringLiteral("FormatError");
  } catch (const RequestError &error) {
    // The detail may be empty, and the space before it stays: status 500 with an empty body gives
    // "RequestError 500 ", trailing space included.
    return QStringLiteral("RequestError %1 %2").arg(error.statusCode()).arg(error.detail());
  }
  // Reached only when rethrow() returned normally, which is what makes the value present.
  return *outcome.value;
}

// One complete message as the server would send it. Only the id varies, so the page rows can tell
// messages apart by it.
QByteArray message(int id) {
  return QStringLiteral("{\"id\":%1,\"senderUserId\":1,\"receiverUserId\":2,\"text\":\"t\",\"createdAt\":\"2026-03-"
                        "14T12:00:00Z\"}")
      .arg(id)
      .toUtf8();
}

// For operations whose result is not compared: "ok" is returned only if the awaited task did not
// throw. The coroutine reads the captured operation from the closure, which its frame does not
// copy, so the Call has to stay alive while its task runs.
template <typename F> Call done(F operation) {
  return [operation](const ChatApi &api) -> QCoro::Task<QString> {
    co_await operation(api);
    co_return QStringLiteral("ok");
  };
}

} // namespace

// QTest runs the private slots as tests. A slot ending in _data fills the table for the slot of
// the same name, which then runs once per row.
class TestChatApi : public QObject {
  Q_OBJECT

private slots:
  // One row per call, with the exact request it must produce. The query stands apart from the path
  // and is compared in its encoded form. The GET rows expect an empty body, the POST rows an empty
  // query.
  void requestShapes_data() {
    QTest::addColumn<Call>("call");
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("query");
    QTest::addColumn<QByteArray>("body");
    const QByteArray get("GET");
    const QByteArray post("POST");

    QTest::newRow("findUserById") << Call([](const ChatApi &a) -> QCoro::Task<QString> {
      co_return describe(co_await a.findUserById(42));
    }) << get << "/users/by-id/42" << QByteArray()
                                  << QByteArray();
    // The text must survive as one query value: a bare & would end it, and a bare + is read as a
    // space by form decoding. So + goes out as %2B, & as %26, @ as %40 and the space as %20.
    QTest::newRow("searchUsers") << Call([](const ChatApi &a) -> QCoro::Task<QString> {
      co_return describe(co_await a.searchUsers("@ann+bob & co"));
    }) << get << "/users/search" << QByteArray("q=%40ann%2Bbob%20%26%20co")
                                 << QByteArray();
    QTest::newRow("getDialogs") << Call([](const ChatApi &a) -> QCoro::Task<QString> {
      co_return describe(co_await a.getDialogs(7));
    }) << get << "/dialogs" << QByteArray("me=7")
                                << QByteArray();
    // The peer comes first in the call and the own id second, so (9, 7) means friend=9 and me=7.
    // The limit of 50 is sent although the call does not name one, and before_id is left out
    // altogether.
    QTest::newRow("getDialog, newest") << Call([](const ChatApi &a) -> QCoro::Task<QString> {
      co_return describe(co_await a.getDialog(9, 7));
    }) << get << "/messages/dialog" << QByteArray("me=7&friend=9&limit=50")
                                       << QByteArray();
    // The third argument is the message id to page back from; it is added as before_id after the
    // limit.
    QTest::newRow("getDialog, older") << Call([](const ChatApi &a) -> QCoro::Task<QString> {
      co_return describe(co_await a.getDialog(9, 7, 1234));
    }) << get << "/messages/dialog" << QByteArray("me=7&friend=9&limit=50&before_id=1234")
                                      << QByteArray();
    QTest::newRow("getPinnedMessage") << Call([](const ChatApi &a) -> QCoro::Task<QString> {
      co_return describe(co_await a.getPinnedMessage(9, 7));
    }) << get << "/messages/pinned" << QByteArray("me=7&friend=9")
                                      << QByteArray();
    // The receiver is passed before the sender. The unused voice fields are sent as null, not left
    // out, and the quotes in the text arrive escaped.
    QTest::newRow("sendMessage, text")
        << done([](const ChatApi &a) { return a.sendMessage(ChatMessageType::text, 9, 7, "hi \"you\""); }) << post
        << "/messages/send" << QByteArray()
        << QByteArray("{\"senderUserId\":7,\"receiverUserId\":9,\"text\":\"hi \\\"you\\\"\","
                      "\"messageType\":\"text\",\"voiceBase64\":null,\"voiceDurationMs\":null}");
    QTest::newRow("sendMessage, voice")
        << done([](const ChatApi &a) {
             // A voice message has no text, so text becomes null, while the base64 string passes
             // through unchanged.
             return a.sendMessage(ChatMessageType::voice, 9, 7, std::nullopt, QStringLiteral("UklGRg=="), 1500);
           })
        << post << "/messages/send" << QByteArray()
        << QByteArray("{\"senderUserId\":7,\"receiverUserId\":9,\"text\":null,"
                      "\"messageType\":\"voice\",\"voiceBase64\":\"UklGRg==\",\"voiceDurationMs\":1500}");
    // A missing type is sent as null; it is not replaced by "text".
    QTest::newRow("sendMessage, no type")
        << done([](const ChatApi &a) { return a.sendMessage(std::nullopt, 9, 7, "x"); }) << post << "/messages/send"
        << QByteArray()
        << QByteArray("{\"senderUserId\":7,\"receiverUserId\":9,\"text\":\"x\","
                      "\"messageType\":null,\"voiceBase64\":null,\"voiceDurationMs\":null}");
    QTest::newRow("editMessage") << done([](const ChatApi &a) { return a.editMessage(5, 7, "new"); }) << post
                                 << "/messages/edit" << QByteArray()
                                 << QByteArray("{\"messageId\":5,\"senderUserId\":7,\"text\":\"new\"}");
    // No mode is passed, and the body says "me": deleting for both sides has to be asked for.
    QTest::newRow("deleteMessage") << done([](const ChatApi &a) { return a.deleteMessage(5, 7); }) << post
                                   << "/messages/delete" << QByteArray()
                                   << QByteArray("{\"messageId\":5,\"requesterUserId\":7,\"mode\":\"me\"}");
    QTest::newRow("deleteMessagesBulk") << done([](const ChatApi &a) {
      // The third id is 2^53 + 1, the smallest positive integer a double can't hold; passed
      // through one it would turn into 9007199254740992. The ids 5 and 3 are out of order to show
      // that the list is not sorted.
      return a.deleteMessagesBulk({5, 3, 9007199254740993}, "everyone", 7);
    }) << post << "/messages/delete-bulk"
                                        << QByteArray()
                                        << QByteArray("{\"messageIds\":[5,3,9007199254740993],\"requesterUserId\":7,"
                                                      "\"mode\":\"everyone\"}");
    // The flag comes first in this call, before the message id and the own id.
    QTest::newRow("pinMessage") << done([](const ChatApi &a) { return a.pinMessage(false, 5, 7); }) << post
                                << "/messages/pin" << QByteArray()
                                << QByteArray("{\"messageId\":5,\"requesterUserId\":7,\"forBoth\":false}");
    // Here the flag is left out and forBoth is sent as true, the opposite leaning to
    // deleteMessage, which falls back to "me".
    QTest::newRow("unpinMessage") << done([](const ChatApi &a) { return a.unpinMessage(9, 7); }) << post
                                  << "/messages/unpin" << QByteArray()
                                  << QByteArray("{\"requesterUserId\":7,\"peerId\":9,\"forBoth\":true}");
    QTest::newRow("deleteDialog") << done([](const ChatApi &a) { return a.deleteDialog(9, true, 7); }) << post
                                  << "/dialogs/delete" << QByteArray()
                                  << QByteArray("{\"requesterUserId\":7,\"dialogUserId\":9,\"forBoth\":true}");
    // Takes the same arguments as deleteDialog. Between them the two rows cover both values of the
    // flag.
    QTest::newRow("clearDialog") << done([](const ChatApi &a) { return a.clearDialog(9, false, 7); }) << post
                                 << "/dialogs/clear" << QByteArray()
                                 << QByteArray("{\"requesterUserId\":7,\"dialogUserId\":9,\"forBoth\":false}");
    // Pinning a dialog names the own id userId, while deleting or clearing one names it
    // requesterUserId.
    QTest::newRow("pinDialog") << done([](const ChatApi &a) { return a.pinDialog(9, 7); }) << post << "/dialogs/pin"
                               << QByteArray() << QByteArray("{\"userId\":7,\"dialogUserId\":9}");
    QTest::newRow("unpinDialog") << done([](const ChatApi &a) { return a.unpinDialog(9, 7); }) << post
                                 << "/dialogs/unpin" << QByteArray() << QByteArray("{\"userId\":7,\"dialogUserId\":9}");
    QTest::newRow("reorderPinnedDialogs") << done([](const ChatApi &a) {
      // The order of the ids is the message here, so 4, 9, 2 must arrive just as given.
      return a.reorderPinnedDialogs({4, 9, 2}, 7);
    }) << post << "/dialogs/reorder-pins" << QByteArray()
                                          << QByteArray("{\"userId\":7,\"orderedDialogUserIds\":[4,9,2]}");
  }
  void requestShapes() {
    QFETCH(Call, call);
    QFETCH(QByteArray, method);
    QFETCH(QString, path);
    QFETCH(QByteArray, query);
    QFETCH(QByteArray, body);
    verifyRequestShape(call, method, path, query, body);
  }

  // The same Call is run against several answers. The result column holds either a describe text
  // or the failure text from outcomeText.
  void readsAnswers_data() {
    QTest::addColumn<Call>("call");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QString>("result");

    // This lookup reports no failure to its caller: a 404, a wrong shape and a list in place of an
    // object all end as "absent".
    const Call find = [](const ChatApi &a) -> QCoro::Task<QString> { co_return describe(co_await a.findUserById(42)); };
    // The key "secret" and the unread count 3 are both in the answer, yet the result has an empty
    // key and 0. The name loses its outer spaces.
    QTest::newRow("user by id")
        << find << 200
        << QByteArray("{\"userId\":42,\"accountKey\":\"secret\",\"firstName\":\" Ann \",\"unreadCount\":3}")
        << "42:Ann::profile:0";
    QTest::newRow("user by id, 404") << find << 404 << QByteArray("{\"detail\":\"User not found\"}") << "absent";
    QTest::newRow("user by id, bad shape") << find << 200 << QByteArray("{\"userId\":\"42\"}") << "absent";
    QTest::newRow("user by id, list") << find << 200 << QByteArray("[{\"userId\":42}]") << "absent";

    // Unlike the lookup by id, a search lets failures through, as FormatError for a bad body and
    // RequestError for a bad status.
    const Call search = [](const ChatApi &a) -> QCoro::Task<QString> {
      co_return describe(co_await a.searchUsers("a"));
    };
    // The first user has just a last name, which then is the full name. The second has no name at
    // all, hence the empty field in "1:::profile:0".
    QTest::newRow("search") << search << 200
                            << QByteArray("{\"users\":[{\"userId\":3,\"lastName\":\"B\"},{\"userId\":1}]}")
                            << "[3:B::profile:0 1:::profile:0]";
    // One bad element fails the whole search; user 3 is not returned on its own.
    QTest::newRow("search, element not an object")
        << search << 200 << QByteArray("{\"users\":[{\"userId\":3},5]}") << "FormatError";
    QTest::newRow("search, no list") << search << 200 << QByteArray("{\"users\":null}") << "FormatError";
    QTest::newRow("search, failure") << search << 500 << QByteArray() << "RequestError 500 ";

    const Call dialogs = [](const ChatApi &a) -> QCoro::Task<QString> { co_return describe(co_await a.getDialogs(7)); };
    // Here the unread count is kept, unlike in the lookup by id, and null counts as 0. The pin and
    // last-message fields don't show in the result; they only have to be readable.
    QTest::newRow("dialogs") << dialogs << 200
                             << QByteArray(
                                    "{\"dialogs\":[{\"userId\":9,\"unreadCount\":4,\"isPinned\":true,"
                                    "\"pinOrder\":0,\"lastMessageText\":\"hi\"},{\"userId\":8,\"unreadCount\":null}]}")
                             << "[9:::profile:4 8:::profile:0]";
    QTest::newRow("dialogs, one bad entry fails all")
        << dialogs << 200 << QByteArray("{\"dialogs\":[{\"userId\":9},{\"userId\":8,\"unreadCount\":\"3\"}]}")
        << "FormatError";
    QTest::newRow("dialogs, missing") << dialogs << 200 << QByteArray("{}") << "FormatError";

    const Call page = [](const ChatApi &a) -> QCoro::Task<QString> { co_return describe(co_await a.getDialog(9, 7)); };
    // Without hasMore the page is taken as the last one. The messages keep the order of the
    // answer.
    QTest::newRow("page, hasMore absent") << page << 200 << "{\"messages\":[" + message(3) + "," + message(5) + "]}"
                                          << "last [3,5]";
    QTest::newRow("page, hasMore") << page << 200 << "{\"messages\":[" + message(3) + "],\"hasMore\":true}"
                                   << "more [3]";
    // Null is treated like a missing flag, but a value of another type, as in the next row, is a
    // format error.
    QTest::newRow("page, hasMore null") << page << 200 << QByteArray("{\"messages\":[],\"hasMore\":null}") << "last []";
    QTest::newRow("page, hasMore as text")
        << page << 200 << QByteArray("{\"messages\":[],\"hasMore\":\"yes\"}") << "FormatError";
    QTest::newRow("page, no messages key") << page << 200 << QByteArray("{\"hasMore\":false}") << "FormatError";
    // Message 4 has nothing but its id, so the page fails as a whole although message 3 is good.
    QTest::newRow("page, bad message") << page << 200 << "{\"messages\":[" + message(3) + ",{\"id\":4}]}"
                                       << "FormatError";

    // Like the lookup by id, this one turns failures into an empty result, even a status of 500.
    // An id sent as text is not converted.
    const Call pinned = [](const ChatApi &a) -> QCoro::Task<QString> {
      co_return describe(co_await a.getPinnedMessage(9, 7));
    };
    QTest::newRow("pinned") << pinned << 200 << QByteArray("{\"messageId\":5}") << "5";
    QTest::newRow("pinned, none") << pinned << 200 << QByteArray("{\"messageId\":null}") << "absent";
    QTest::newRow("pinned, as text") << pinned << 200 << QByteArray("{\"messageId\":\"5\"}") << "absent";
    QTest::newRow("pinned, failure") << pinned << 500 << QByteArray("{\"detail\":\"x\"}") << "absent";

    // The body of a successful answer is not looked at, so "[1]" is fine. A refusal still throws,
    // with the server's detail in the error.
    const Call send = done([](const ChatApi &a) { return a.sendMessage(ChatMessageType::text, 9, 7, "hi"); });
    QTest::newRow("send, answer ignored") << send << 200 << QByteArray("[1]") << "ok";
    QTest::newRow("send, refused with a reason")
        << send << 409 << QByteArray("{\"detail\":\"Blocked\"}") << "RequestError 409 Blocked";
  }
  void readsAnswers() {
    QFETCH(Call, call);
    QFETCH(int, status);
    QFETCH(QByteArray, answer);
    QFETCH(QString, result);
    ScriptedHttpServer server;
    // The reply is the same for whatever is requested, so this test says nothing about paths;
    // requestShapes covers those. It must be set before the call starts.
    server.setDefaultReply(ScriptedReply::json(answer, status));
    TestContext test(server.baseUrl());
    const ChatApi api(test.context);
    // The local variable call outlives the task, as the captured operations need.
    auto outcome = startTask(call(api));
    // Runs the event loop until the task ends; outcomeText may not be called before.
    QTRY_VERIFY(outcome->done);
    QCOMPARE(outcomeText(*outcome), result);
  }

  // With the connection refused, the two lookups come back empty while getDialogs reports the
  // failure to its caller.
  void lookUpsNeverFailEvenWithoutAServer() {
    quint16 port = 0;
    {
      // Port 0 lets the system pick a free port. The probe closes at the end of the block, which
      // leaves a port number on which nothing listens.
      QTcpServer probe;
      QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
      port = probe.serverPort();
    }
    TestContext test(QStringLiteral("http://127.0.0.1:%1").arg(port));
    const ChatApi api(test.context);
    auto user = startTask(api.findUserById(1));
    auto pinned = startTask(api.getPinnedMessage(1, 2));
    auto dialogs = startTask(api.getDialogs(2));
    QTRY_VERIFY(user->done && pinned->done && dialogs->done);
    // Both halves count: the task must not have thrown, and the optional it returned must be
    // empty.
    QVERIFY(!user->error && !user->value->has_value());
    QVERIFY(!pinned->error && !pinned->value->has_value());
    const std::optional<RequestError> error = failureAs<RequestError>(*dialogs);
    QVERIFY(error);
    QCOMPARE(error->kind(), RequestError::Kind::Connection);
  }
};

// Runs the tests under a QCoreApplication, which gives the network code its event loop without
// needing a display.
QTEST_GUILESS_MAIN(TestChatApi)
#include "tst_chat_api.moc"
