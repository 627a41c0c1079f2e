/*
 * Checks AuthApi from both sides: the requests it sends and what it makes of the answers. A Call
 * wraps one operation in a coroutine that gives a QString, so operations with different result
 * types fit one table column; the describe overloads turn results into text and outcomeText does
 * the same for failures. requestShapes passes each Call to verifyRequestShape with the expected
 * request, while readsAnswers plays back a scripted status and body and compares the text. Two
 * tests without tables cover the avatar upload and an AuthApi destroyed while its request is
 * pending.
 */
#include "auth_api.h"
#include "format_error.h"
#include "request_error.h"
#include "request_shape.h"
#include "scripted_http_server.h"
#include "task_outcome.h"
#include "test_context.h"

#include <QTest>

#include <boost/json/serialize.hpp>

#include <functional>

using Call = std::function<QCoro::Task<QString>(const AuthApi &)>;
// QtTest needs a metatype to carry a Call in a data column. The macro has to stand outside any
// namespace, so it cannot move into the anonymous one below.
Q_DECLARE_METATYPE(Call)

namespace {

// Comparing serialized text checks every field toJson writes in one go, but also makes the result
// depend on the order in which it writes them.
QString describe(const UserProfile &user) {
  return QString::fromStdString(boost::json::serialize(user.toJson()));
}
// Pointers convert to bool implicitly, so a string literal passed to describe would pick this
// overload and give "true". Operations that already give a QString are therefore returned without
// describe.
QString describe(bool value) {
  return value ? QStringLiteral("true") : QStringLiteral("false");
}
// Marks the current session with a star: sessions "a" and "b", the second one current, give
// "[a,b*]", and an empty list gives "[]".
QString describe(const QList<DeviceSession> &sessions) {
  QStringList ids;
  for (const DeviceSession &session : sessions)
    ids << session.sessionId() + (session.isCurrent() ? QStringLiteral("*") : QString());
  return QStringLiteral("[%1]").arg(ids.join(u','));
}

// What an operation gave, or which failure it raised.
QString outcomeText(const TaskOutcome<QString> &outcome) {
  try {
    // Has to come before value is read, since a failed operation has no result to give. Exceptions
    // of other types are not caught here and leave the function.
    outcome.rethrow();
  } catch (const FormatError &) {
    return QStringLiteral("FormatError");
  } catch (const RequestError &error) {
    // The detail is filled in last, so a percent sign in the server's text is not taken for a
    // place marker. With an empty detail the text ends in a space, as the "ping failure" row
    // expects.
    return QStringLiteral("RequestError %1 %2").arg(error.statusCode()).arg(error.detail());
  }
  return *outcome.value;
}

const char *kUser = "{\"userId\":7,\"accountKey\":\"k1\",\"username\":null,\"firstName\":\"Ann\",\"hasProfile\":true}";
// What kUser becomes after parsing and writing out again. Fields absent from the answer appear
// with their defaults: showOnlineStatus is true, isOnline and isPinned are false, unreadCount is 0
// and the others are null. A new field in UserProfile's JSON has to be added here too.
const char *kUserRead = "{\"userId\":7,\"accountKey\":\"k1\",\"username\":null,\"firstName\":\"Ann\",\"lastName\":null,"
                        "\"avatarUrl\":null,\"hasProfile\":true,\"showOnlineStatus\":true,\"isOnline\":false,"
                        "\"lastSeenAt\":null,\"lastMessageText\":null,\"lastMessageType\":null,"
                        "\"lastMessageVoiceDurationMs\":null,\"lastMessageAt\":null,\"lastMessageSenderId\":null,"
                        "\"lastMessageStatus\":null,\"unreadCount\":0,\"isPinned\":false,\"pinOrder\":null}";

} // namespace

class TestAuthApi : public QObject {
  Q_OBJECT

private slots:
  // Each row holds a call and the request it must produce. The lambdas capture nothing and take
  // the AuthApi by reference, so the api object must live until the coroutine has finished. QtTest
  // stores a bare string literal as a QString, which suits the path column; the byte columns need
  // an explicit QByteArray.
  void requestShapes_data() {
    QTest::addColumn<Call>("call");
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("query");
    QTest::addColumn<QByteArray>("body");

    QTest::newRow("ensureUser") << Call([](const AuthApi &a) -> QCoro::Task<QString> {
      co_return describe(co_await a.ensureUser("key"));
    }) << QByteArray("POST") << "/auth/ensure"
                                << QByteArray() << QByteArray("{\"accountKey\":\"key\"}");
    QTest::newRow("completeProfile, no last name") << Call([](const AuthApi &a) -> QCoro::Task<QString> {
      co_return describe(co_await a.completeProfile("key", "Анна", std::nullopt));
    }) << QByteArray("POST") << "/auth/complete-profile"
                                                   << QByteArray()
                                                   << QByteArray("{\"accountKey\":\"key\",\"username\":null,"
                                                                 "\"firstName\":\"Анна\",\"lastName\":null}");
    QTest::newRow("completeProfile, last name") << Call([](const AuthApi &a) -> QCoro::Task<QString> {
      co_return describe(co_await a.completeProfile("key", "A", QStringLiteral("B")));
    }) << QByteArray("POST") << "/auth/complete-profile"
                                                << QByteArray()
                                                << QByteArray("{\"accountKey\":\"key\",\"username\":null,"
                                                              "\"firstName\":\"A\",\"lastName\":\"B\"}");
    QTest::newRow("fetchMinVersion") << Call([](const AuthApi &a) -> QCoro::Task<QString> {
      co_return co_await a.fetchMinVersion();
    }) << QByteArray("GET") << "/version"
                                     << QByteArray() << QByteArray();
    // The arguments come in a different order from the body's fields: the session id is passed
    // last but written second, and the app name is passed second but written last. Distinct values
    // in each place make a mix-up visible.
    QTest::newRow("registerSession") << Call([](const AuthApi &a) -> QCoro::Task<QString> {
      co_await a.registerSession("key", "app", "label", "linux", "sid");
      co_return {};
    }) << QByteArray("POST") << "/sessions/register"
                                     << QByteArray()
                                     << QByteArray("{\"accountKey\":\"key\",\"sessionId\":\"sid\",\"deviceLabel\":"
                                                   "\"label\",\"platform\":\"linux\",\"appName\":\"app\"}");
    QTest::newRow("pingPresence") << Call([](const AuthApi &a) -> QCoro::Task<QString> {
      co_await a.pingPresence(7);
      co_return {};
    }) << QByteArray("POST") << "/presence/ping"
                                  << QByteArray() << QByteArray("{\"userId\":7}");
    QTest::newRow("pingPresenceWithSession") << Call([](const AuthApi &a) -> QCoro::Task<QString> {
      co_await a.pingPresenceWithSession("sid", 7);
      co_return {};
    }) << QByteArray("POST") << "/presence/ping"
                                             << QByteArray() << QByteArray("{\"userId\":7,\"sessionId\":\"sid\"}");
    // The session id holds a space and a plus sign on purpose. They must arrive as %20 and %2B,
    // because a bare plus in a query is often read as a space.
    QTest::newRow("getSessions") << Call([](const AuthApi &a) -> QCoro::Task<QString> {
      co_return describe(co_await a.getSessions("s i+d", 7));
    }) << QByteArray("GET") << "/sessions"
                                 << QByteArray("userId=7&sessionId=s%20i%2Bd") << QByteArray();
    // The caller's own session goes into sessionId and the one to end into targetSessionId.
    // Swapping the two would end the wrong session.
    QTest::newRow("terminateSession") << Call([](const AuthApi &a) -> QCoro::Task<QString> {
      co_await a.terminateSession("mine", "theirs", 7);
      co_return {};
    }) << QByteArray("POST") << "/sessions/terminate"
                                      << QByteArray()
                                      << QByteArray(
                                             "{\"userId\":7,\"sessionId\":\"mine\",\"targetSessionId\":\"theirs\"}");
    QTest::newRow("terminateOtherSessions") << Call([](const AuthApi &a) -> QCoro::Task<QString> {
      co_await a.terminateOtherSessions("mine", 7);
      co_return {};
    }) << QByteArray("POST") << "/sessions/terminate-others"
                                            << QByteArray() << QByteArray("{\"userId\":7,\"sessionId\":\"mine\"}");
    QTest::newRow("getShowOnlineStatus") << Call([](const AuthApi &a) -> QCoro::Task<QString> {
      co_return describe(co_await a.getShowOnlineStatus(7));
    }) << QByteArray("GET") << "/users/privacy"
                                         << QByteArray("userId=7") << QByteArray();
    QTest::newRow("updateShowOnlineStatus") << Call([](const AuthApi &a) -> QCoro::Task<QString> {
      co_return describe(co_await a.updateShowOnlineStatus(false, 7));
    }) << QByteArray("POST") << "/users/privacy"
                                            << QByteArray() << QByteArray("{\"userId\":7,\"showOnlineStatus\":false}");
    // A POST without a body: the user id travels in the query instead, so the content type check
    // in requestShapes does not apply to it.
    QTest::newRow("deleteAvatar") << Call([](const AuthApi &a) -> QCoro::Task<QString> {
      co_await a.deleteAvatar(7);
      co_return {};
    }) << QByteArray("POST") << "/users/delete-avatar"
                                  << QByteArray("userId=7") << QByteArray();
    QTest::newRow("updateProfile") << Call([](const AuthApi &a) -> QCoro::Task<QString> {
      co_return describe(co_await a.updateProfile("A", std::nullopt, 7, QStringLiteral("ann")));
    }) << QByteArray("POST") << "/users/update-profile"
                                   << QByteArray()
                                   << QByteArray(
                                          "{\"userId\":7,\"username\":\"ann\",\"firstName\":\"A\",\"lastName\":null}");
    QTest::newRow("updateProfile, no username")
        << Call([](const AuthApi &a) -> QCoro::Task<QString> {
             co_return describe(co_await a.updateProfile("A", QStringLiteral("B"), 7, std::nullopt));
           })
        << QByteArray("POST") << "/users/update-profile" << QByteArray()
        << QByteArray("{\"userId\":7,\"username\":null,\"firstName\":\"A\",\"lastName\":\"B\"}");
    QTest::newRow("checkUsernameAvailability") << Call([](const AuthApi &a) -> QCoro::Task<QString> {
      co_return describe(co_await a.checkUsernameAvailability(std::nullopt, "ann"));
    }) << QByteArray("GET") << "/users/check-username"
                                               << QByteArray("username=ann") << QByteArray();
    // The excluded id is added only when there is one; the row above expects no excludeUserId at
    // all, not an empty value.
    QTest::newRow("checkUsernameAvailability, excluding") << Call([](const AuthApi &a) -> QCoro::Task<QString> {
      co_return describe(co_await a.checkUsernameAvailability(7, "ann"));
    }) << QByteArray("GET") << "/users/check-username" << QByteArray("username=ann&excludeUserId=7")
                                                          << QByteArray();
  }
  void requestShapes() {
    QFETCH(Call, call);
    QFETCH(QByteArray, method);
    QFETCH(QString, path);
    QFETCH(QByteArray, query);
    QFETCH(QByteArray, body);
    RecordedRequest request;
    verifyRequestShape(call, method, path, query, body, &request);
    // A failed check inside verifyRequestShape returns only from that helper. Without this test
    // the slot would go on and examine a request that may never have been filled in.
    if (QTest::currentTestFailed())
      return;
    if (!body.isEmpty())
      QCOMPARE(request.header("Content-Type"), QByteArray("application/json"));
  }

  void uploadsTheAvatarAsOneFilePart() {
    ScriptedHttpServer server;
    server.script("/users/upload-avatar", ScriptedReply::json("{\"avatarUrl\":\"/media/7.png\"}"));
    TestContext test(server.baseUrl());
    const AuthApi api(test.context);
    // The explicit length is needed because the data contains zero bytes. Built from the pointer
    // alone, the array would stop after the 8-byte PNG signature instead of holding all 16 bytes,
    // and the comparison of the part's data would no longer cover embedded zeros.
    const QByteArray png("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
    auto outcome = startTask(api.uploadAvatar(png, 7));
    // QTRY_VERIFY keeps the event loop running while it waits, which lets the request and the
    // scripted server make progress; a blocking wait on this thread would stall them. The rethrow
    // that follows turns a failed upload into an exception before value is read.
    QTRY_VERIFY(outcome->done);
    outcome->rethrow();
    QCOMPARE(*outcome->value, QStringLiteral("/media/7.png"));
    const RecordedRequest &request = server.last();
    QCOMPARE(request.method, QByteArray("POST"));
    QCOMPARE(request.path, QStringLiteral("/users/upload-avatar"));
    QCOMPARE(request.rawQuery, QByteArray("userId=7"));
    QCOMPARE(request.parts.size(), 1);
    QCOMPARE(request.parts[0].name, QByteArray("file"));
    QCOMPARE(request.parts[0].fileName, QByteArray("avatar.png"));
    QCOMPARE(request.parts[0].contentType, QByteArray("image/png"));
    QCOMPARE(request.parts[0].data, png);
  }

  // Each row gives a status and a body, and the text outcomeText must make of them. The rows draw
  // the line between answers that are tolerated, such as absent or null optional fields, and wrong
  // types, which end in FormatError without any conversion.
  void readsAnswers_data() {
    QTest::addColumn<Call>("call");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QString>("result");

    const Call ensure = [](const AuthApi &a) -> QCoro::Task<QString> {
      co_return describe(co_await a.ensureUser("k1"));
    };
    QTest::newRow("user") << ensure << 200 << QByteArray(kUser) << kUserRead;
    QTest::newRow("user without key") << ensure << 200 << QByteArray("{\"userId\":7,\"hasProfile\":true}")
                                      << "FormatError";
    QTest::newRow("user id as text") << ensure << 200
                                     << QByteArray("{\"userId\":\"7\",\"accountKey\":\"k\",\"hasProfile\":true}")
                                     << "FormatError";
    QTest::newRow("list instead of user") << ensure << 200 << QByteArray("[]") << "FormatError";
    QTest::newRow("no body") << ensure << 200 << QByteArray() << "FormatError";
    QTest::newRow("server error") << ensure << 500 << QByteArray("{\"detail\":\"db down\"}")
                                  << "RequestError 500 db down";
    QTest::newRow("username taken") << Call([](const AuthApi &a) -> QCoro::Task<QString> {
      co_return describe(co_await a.updateProfile("A", std::nullopt, 7, QStringLiteral("taken")));
    }) << 409 << QByteArray("{\"detail\":\"Username is already taken\"}")
                                    << "RequestError 409 Username is already taken";

    const Call sessions = [](const AuthApi &a) -> QCoro::Task<QString> {
      co_return describe(co_await a.getSessions("b", 7));
    };
    QTest::newRow("sessions null") << sessions << 200 << QByteArray("{\"sessions\":null}") << "[]";
    QTest::newRow("sessions absent") << sessions << 200 << QByteArray("{}") << "[]";
    // Elements that are not objects are skipped: of the five here, 3, "x" and null drop out, which
    // leaves a and b.
    QTest::newRow("sessions with odd elements")
        << sessions << 200
        << QByteArray("{\"sessions\":[{\"sessionId\":\"a\"},3,\"x\",null,{\"sessionId\":\"b\",\"isCurrent\":true}]}")
        << "[a,b*]";
    // An element that is an object gets no such leniency. One field of the wrong type fails the
    // whole list instead of dropping that session.
    QTest::newRow("session with numeric createdAt")
        << sessions << 200 << QByteArray("{\"sessions\":[{\"sessionId\":\"a\",\"createdAt\":5}]}") << "FormatError";
    QTest::newRow("sessions not a list") << sessions << 200 << QByteArray("{\"sessions\":{}}") << "FormatError";

    const Call privacy = [](const AuthApi &a) -> QCoro::Task<QString> {
      co_return describe(co_await a.getShowOnlineStatus(7));
    };
    QTest::newRow("privacy null means shown") << privacy << 200 << QByteArray("{\"showOnlineStatus\":null}") << "true";
    QTest::newRow("privacy hidden") << privacy << 200 << QByteArray("{\"showOnlineStatus\":false}") << "false";
    // Zero is not taken as false. Only a real boolean counts, while null falls back to true as in
    // the row above.
    QTest::newRow("privacy as number") << privacy << 200 << QByteArray("{\"showOnlineStatus\":0}") << "FormatError";
    const Call hide = [](const AuthApi &a) -> QCoro::Task<QString> {
      co_return describe(co_await a.updateShowOnlineStatus(false, 7));
    };
    // The fallback differs from the one for reading: an empty answer gives back the value just
    // sent, here false, where the reading default would have given true.
    QTest::newRow("update privacy, empty answer keeps the sent value") << hide << 200 << QByteArray("{}") << "false";
    QTest::newRow("update privacy, server's value wins")
        << hide << 200 << QByteArray("{\"showOnlineStatus\":true}") << "true";

    const Call version = [](const AuthApi &a) -> QCoro::Task<QString> { co_return co_await a.fetchMinVersion(); };
    QTest::newRow("version") << version << 200 << QByteArray("{\"minVersion\":\"1.2.3\"}") << "1.2.3";
    QTest::newRow("version as number") << version << 200 << QByteArray("{\"minVersion\":1.2}") << "FormatError";
    const Call upload = [](const AuthApi &a) -> QCoro::Task<QString> { co_return co_await a.uploadAvatar("png", 7); };
    QTest::newRow("upload without address") << upload << 200 << QByteArray("{}") << "FormatError";

    const Call check = [](const AuthApi &a) -> QCoro::Task<QString> {
      co_return describe(co_await a.checkUsernameAvailability(std::nullopt, "ann"));
    };
    // A name counts as available only when valid and available are both true. An absent or null
    // flag counts as false, so an incomplete answer never offers a name.
    QTest::newRow("available only") << check << 200 << QByteArray("{\"available\":true}") << "false";
    QTest::newRow("valid and available") << check << 200 << QByteArray("{\"valid\":true,\"available\":true}") << "true";
    QTest::newRow("valid, available null")
        << check << 200 << QByteArray("{\"valid\":true,\"available\":null}") << "false";
    QTest::newRow("valid, taken") << check << 200 << QByteArray("{\"valid\":true,\"available\":false}") << "false";

    const Call ping = [](const AuthApi &a) -> QCoro::Task<QString> {
      co_await a.pingPresence(7);
      co_return QStringLiteral("ok");
    };
    // The body is ignored on success, so text that is not JSON does no harm. The status still
    // counts, as the 503 in the next row shows.
    QTest::newRow("ping answer is not read") << ping << 200 << QByteArray("not json") << "ok";
    QTest::newRow("ping failure") << ping << 503 << QByteArray() << "RequestError 503 ";
  }
  void readsAnswers() {
    QFETCH(Call, call);
    QFETCH(int, status);
    QFETCH(QByteArray, answer);
    QFETCH(QString, result);
    ScriptedHttpServer server;
    // Set without a path, so one reply serves whichever operation the row calls; the addresses are
    // left to requestShapes.
    server.setDefaultReply(ScriptedReply::json(answer, status));
    TestContext test(server.baseUrl());
    const AuthApi api(test.context);
    auto outcome = startTask(call(api));
    QTRY_VERIFY(outcome->done);
    QCOMPARE(outcomeText(*outcome), result);
  }

  // An operation already under way must finish after its AuthApi is gone. Code in AuthApi's
  // coroutines that runs after a suspension therefore must not rely on the object still being
  // there.
  void requestOutlivesItsApi() {
    ScriptedHttpServer server;
    server.setDefaultReply(ScriptedReply::hold());
    TestContext test(server.baseUrl());
    auto api = std::make_unique<AuthApi>(test.context);
    auto outcome = startTask(api->ensureUser("k1"));
    // Waits until the server holds the request, so that the AuthApi is destroyed while the answer
    // is outstanding. Resetting it earlier could miss the case under test.
    QTRY_COMPARE(server.heldCount(), 1);
    api.reset();
    server.answerHeld(ScriptedReply::json(kUser));
    QTRY_VERIFY(outcome->done);
    outcome->rethrow();
    QCOMPARE(outcome->value->userId(), 7);
  }
};

// The guiless main creates a QCoreApplication, which supplies the event loop for the network calls
// without needing a display.
QTEST_GUILESS_MAIN(TestAuthApi)
#include "tst_auth_api.moc"
