/*
 * Checks what the HTTP client puts on the wire and how it reads what comes back. Requests run as
 * tasks against a local scripted server, which records them, or against bare sockets where the
 * connection itself matters. The event loop carries the real traffic, while time-outs follow the
 * test clock, so a test first waits until the right timer is running and then advances the clock.
 * An answer outside the success range, like a failed connection, arrives as a RequestError, which
 * rethrow() would throw and failureAs() hands over for inspection.
 */
#include "http_client.h"
#include "request_error.h"
#include "scripted_http_server.h"
#include "secure_storage_service.h"
#include "task_outcome.h"
#include "test_context.h"
#include "unaccepting_listener.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <boost/json/serialize.hpp>

using namespace std::chrono_literals;

// Makes the enum known to Qt's meta-type system, so that it can be held in a QVariant.
Q_DECLARE_METATYPE(RequestError::Kind)

class TestHttpClient : public QObject {
  Q_OBJECT

private slots:
  void queryKeepsOrderAndEveryCharacter() {
    ScriptedHttpServer server;
    TestContext test(server.baseUrl());
    const HttpClient http(test.context);
    // The first value holds characters with a meaning in a query: a bare + may be read as a space,
    // & would start a new parameter, and %20 would turn into a space unless its percent sign is
    // escaped as %25. The last one checks that an empty value keeps its key.
    const HttpQuery query{{"q", "c++ & co=1 %20 ü/?"}, {"me", "7"}, {"empty", ""}};
    auto outcome = startTask(http.get(QStringLiteral("/users/search"), query));
    QTRY_VERIFY(outcome->done);
    outcome->rethrow();
    QCOMPARE(server.requestCount(), 1);
    const RecordedRequest &request = server.last();
    QCOMPARE(request.method, QByteArray("GET"));
    QCOMPARE(request.path, QStringLiteral("/users/search"));
    QCOMPARE(request.queryKeys(), (QStringList{"q", "me", "empty"}));
    QCOMPARE(request.queryValue("q"), QStringLiteral("c++ & co=1 %20 ü/?"));
    QCOMPARE(request.queryValue("me"), QStringLiteral("7"));
    QVERIFY(request.body.isEmpty());
  }

  void jsonBodyKeepsKeyOrderAndNulls() {
    ScriptedHttpServer server;
    TestContext test(server.baseUrl());
    const HttpClient http(test.context);
    boost::json::object body;
    // The keys are deliberately not in alphabetical order, so a serializer that sorts them would
    // fail the comparison of bytes below.
    body["zeta"] = 1;
    body["alpha"] = nullptr;
    body["mid"] = "текст \"q\"";
    body["list"] = boost::json::array{3, 1, 2};
    body["flag"] = false;
    auto outcome = startTask(http.post(QStringLiteral("/messages/send"), body));
    QTRY_VERIFY(outcome->done);
    outcome->rethrow();
    const RecordedRequest &request = server.last();
    QCOMPARE(request.method, QByteArray("POST"));
    QCOMPARE(request.body,
             QByteArray("{\"zeta\":1,\"alpha\":null,\"mid\":\"текст \\\"q\\\"\",\"list\":[3,1,2],\"flag\":false}"));
    QCOMPARE(request.header("Content-Type"), QByteArray("application/json"));
    QVERIFY(request.rawQuery.isEmpty());
  }

  // The parameter has to travel in the address alone, with no body made from it.
  void emptyPostCarriesOnlyItsQuery() {
    ScriptedHttpServer server;
    TestContext test(server.baseUrl());
    const HttpClient http(test.context);
    auto outcome = startTask(http.postEmpty(QStringLiteral("/users/delete-avatar"), {{"userId", "7"}}));
    QTRY_VERIFY(outcome->done);
    outcome->rethrow();
    const RecordedRequest &request = server.last();
    QCOMPARE(request.method, QByteArray("POST"));
    QCOMPARE(request.rawQuery, QByteArray("userId=7"));
    QVERIFY(request.body.isEmpty());
  }

  void multipartHoldsOneBinarySafeFilePart() {
    ScriptedHttpServer server;
    TestContext test(server.baseUrl());
    const HttpClient http(test.context);
    // The length is given because the text contains a zero byte: 16 written characters and the
    // closing zero make 17. The line breaks and the "--x" resemble a part boundary, and the
    // filling brings the file to 70017 bytes, so it must be neither cut short nor split.
    const QByteArray png = QByteArray("\x89PNG\r\n\x1a\n\0\r\n--x\r\n", 17) + QByteArray(70000, 'z');
    auto outcome = startTask(http.postFile(QStringLiteral("/users/upload-avatar"),
                                           {"file", "avatar.png", "image/png", png}, {{"userId", "7"}}));
    QTRY_VERIFY(outcome->done);
    outcome->rethrow();
    const RecordedRequest &request = server.last();
    QVERIFY(request.header("Content-Type").startsWith("multipart/form-data"));
    QCOMPARE(request.queryKeys(), QStringList{"userId"});
    // The user id belongs in the query and must not turn up as a second part.
    QCOMPARE(request.parts.size(), 1);
    QCOMPARE(request.parts[0].name, QByteArray("file"));
    QCOMPARE(request.parts[0].fileName, QByteArray("avatar.png"));
    QCOMPARE(request.parts[0].contentType, QByteArray("image/png"));
    QCOMPARE(request.parts[0].data, png);
  }

  // Each row gives an answer and what must become of it. For a failure the decoded body is read
  // from the error instead of from the result, and detail holds the reason, empty if the server
  // gave none in text.
  void readsAnswers_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<bool>("fails");
    QTest::addColumn<QByteArray>("decoded"); // the decoded body, serialized again
    QTest::addColumn<QString>("detail");
    // Boost.JSON writes the number 1.5 as 1.5E0, so the expected text differs from the answer
    // although the value is the same.
    QTest::newRow("object") << 200 << QByteArray("{\"b\":1,\"a\":[true,null,1.5]}") << false
                            << QByteArray("{\"b\":1,\"a\":[true,null,1.5E0]}") << QString();
    QTest::newRow("empty body") << 204 << QByteArray() << false << QByteArray("null") << QString();
    // A body that isn't JSON is no error: it comes back as a JSON string, hence the extra quotes.
    QTest::newRow("not JSON") << 200 << QByteArray("pong") << false << QByteArray("\"pong\"") << QString();
    // The highest status that still counts as success.
    QTest::newRow("299") << 299 << QByteArray("[]") << false << QByteArray("[]") << QString();
    QTest::newRow("409 with a reason") << 409 << QByteArray("{\"detail\":\"Имя занято\"}") << true
                                       << QByteArray("{\"detail\":\"Имя занято\"}") << QStringLiteral("Имя занято");
    QTest::newRow("404 empty") << 404 << QByteArray() << true << QByteArray("null") << QString();
    QTest::newRow("500 text") << 500 << QByteArray("Internal Server Error") << true
                              << QByteArray("\"Internal Server Error\"") << QString();
    // Here the detail is a list, not text. The reason stays empty, but the whole body is still
    // kept in the error.
    QTest::newRow("422 detail not text") << 422 << QByteArray("{\"detail\":[{\"loc\":1}]}") << true
                                         << QByteArray("{\"detail\":[{\"loc\":1}]}") << QString();
  }
  void readsAnswers() {
    QFETCH(int, status);
    QFETCH(QByteArray, answer);
    QFETCH(bool, fails);
    QFETCH(QByteArray, decoded);
    QFETCH(QString, detail);
    ScriptedHttpServer server;
    server.script("/x", ScriptedReply::json(answer, status));
    TestContext test(server.baseUrl());
    const HttpClient http(test.context);
    auto outcome = startTask(http.post(QStringLiteral("/x"), {}));
    QTRY_VERIFY(outcome->done);
    if (!fails) {
      // Throws if the request failed after all, so an unexpected error fails the row before the
      // result is read.
      outcome->rethrow();
      QCOMPARE(QByteArray::fromStdString(boost::json::serialize(*outcome->value)), decoded);
      return;
    }
    const std::optional<RequestError> error = failureAs<RequestError>(*outcome);
    QVERIFY(error);
    QCOMPARE(error->kind(), RequestError::Kind::HttpStatus);
    QCOMPARE(error->statusCode(), status);
    QCOMPARE(QByteArray::fromStdString(boost::json::serialize(error->body())), decoded);
    QCOMPARE(error->detail(), detail);
  }

  void redirectIsNotFollowed() {
    ScriptedHttpServer server;
    // A 307 asks for the same method and body to be sent again, so following it would pass the
    // account key on to the other address.
    ScriptedReply redirect = ScriptedReply::json("", 307);
    redirect.headers.append({"Location", (server.baseUrl() + "/elsewhere").toLatin1()});
    server.script("/auth/ensure", redirect);
    TestContext test(server.baseUrl());
    const HttpClient http(test.context);
    auto outcome = startTask(http.post(QStringLiteral("/auth/ensure"), {{"accountKey", "secret"}}));
    QTRY_VERIFY(outcome->done);
    const std::optional<RequestError> error = failureAs<RequestError>(*outcome);
    QVERIFY(error);
    QCOMPARE(error->statusCode(), 307);
    // A second request would mean that the redirect had been followed.
    QCOMPARE(server.requestCount(), 1);
  }

  void refusedConnectionIsAConnectionError() {
    quint16 port = 0;
    {
      // The probe takes a free port and gives it up at the end of the block, which leaves an
      // address where nothing is listening.
      QTcpServer probe;
      QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
      port = probe.serverPort();
    }
    TestContext test(QStringLiteral("http://127.0.0.1:%1").arg(port));
    const HttpClient http(test.context);
    auto outcome = startTask(http.get(QStringLiteral("/version")));
    QTRY_VERIFY(outcome->done);
    const std::optional<RequestError> error = failureAs<RequestError>(*outcome);
    QVERIFY(error);
    QCOMPARE(error->kind(), RequestError::Kind::Connection);
    // No answer came, so there is no status and the body is null.
    QCOMPARE(error->statusCode(), 0);
    QVERIFY(error->body().is_null());
  }

  void connectionNotMadeIn5SecondsTimesOut() {
    // Never completes a connection, so the client stays in the connecting phase.
    UnacceptingListener listener;
    QVERIFY(listener.isReady());
    TestContext test(listener.baseUrl());
    const HttpClient http(test.context);
    auto outcome = startTask(http.post(QStringLiteral("/auth/ensure"), {{"accountKey", "k"}}));
    // The time-out runs once the socket starts connecting.
    QTRY_COMPARE(test.clock.activeTimerCount(), 1);
    test.clock.advance(4999ms);
    // Gives a time-out that fired too early the chance to finish the task, otherwise the check
    // below would miss it. One more millisecond then makes the full 5 seconds.
    QCoreApplication::processEvents();
    QVERIFY(!outcome->done);
    test.clock.advance(1ms);
    QTRY_VERIFY(outcome->done);
    const std::optional<RequestError> error = failureAs<RequestError>(*outcome);
    QVERIFY(error);
    QCOMPARE(error->kind(), RequestError::Kind::TimeOut);
    // The timer must not outlive the request.
    QCOMPARE(test.clock.activeTimerCount(), 0);
  }

  void aServerThatStaysSilentTimesOutAfter15Seconds() {
    ScriptedHttpServer server;
    // The server takes the request but holds back the answer.
    server.script("/version", ScriptedReply::hold());
    TestContext test(server.baseUrl());
    const HttpClient http(test.context);
    auto outcome = startTask(http.get(QStringLiteral("/version")));
    // Waits until the request has arrived. Advancing the clock earlier could run out the 5 seconds
    // for connecting instead.
    QTRY_COMPARE(server.heldCount(), 1);
    // The connection is made; only the receive time-out runs now.
    QTRY_COMPARE(test.clock.activeTimerCount(), 1);
    test.clock.advance(14999ms);
    QCoreApplication::processEvents();
    QVERIFY(!outcome->done);
    test.clock.advance(1ms);
    QTRY_VERIFY(outcome->done);
    const std::optional<RequestError> error = failureAs<RequestError>(*outcome);
    QVERIFY(error);
    // Silence after connecting is reported as Connection, whereas a connection that isn't made in
    // time is reported as TimeOut.
    QCOMPARE(error->kind(), RequestError::Kind::Connection);
    QCOMPARE(test.clock.activeTimerCount(), 0);
  }

  void aSlowAnswerThatKeepsComingIsNotCutOff() {
    // A server that writes its answer in three pieces, 14 s of silence apart.
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost, 0));
    QTcpSocket *peer = nullptr;
    // Plain sockets are used here so that the test itself decides when each part of the answer is
    // sent.
    connect(&server, &QTcpServer::newConnection, this, [&] { peer = server.nextPendingConnection(); });
    TestContext test(QStringLiteral("http://127.0.0.1:%1").arg(server.serverPort()));
    const HttpClient http(test.context);
    auto outcome = startTask(http.get(QStringLiteral("/dialogs")));
    // Once the request can be read, the connection is made and the client is waiting for the
    // answer.
    QTRY_VERIFY(peer && peer->bytesAvailable() > 0);
    QTRY_COMPARE(test.clock.activeTimerCount(), 1);
    const QByteArray body = "{\"dialogs\":[]}";
    // The body has 14 bytes and is sent as 4 + 6 + 4, the first four together with the headers.
    // The stated length tells the client that the answer isn't complete before the third piece.
    const QList<QByteArray> pieces{"HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                                       QByteArray::number(body.size()) + "\r\n\r\n" + body.left(4),
                                   body.mid(4, 6), body.mid(10)};
    for (const QByteArray &piece : pieces) {
      // Three silences of 14 seconds make 42 in all, far beyond the limit of 15, so the request
      // survives only if each piece starts the count again.
      test.clock.advance(14s);
      QCoreApplication::processEvents();
      QVERIFY(!outcome->done);
      peer->write(piece);
      peer->flush();
      // If the clock moved on before the piece was read, two silences would add up to 28 seconds
      // and end the request.
      QTest::qWait(50); // the piece reaches the client on its own time
    }
    QTRY_VERIFY(outcome->done);
    outcome->rethrow();
    QCOMPARE(QString::fromStdString(boost::json::serialize(*outcome->value)), QString::fromUtf8(body));
  }

  void theStoredAccountKeySignsEveryRequestFromThenOn() {
    ScriptedHttpServer server;
    TestContext test(server.baseUrl());
    const HttpClient http(test.context);
    // Uses the same client each time. The checks inside only leave the lambda when they fail, not
    // the test.
    auto send = [&] {
      auto outcome = startTask(http.get(QStringLiteral("/dialogs"), {{"me", "7"}}));
      QTRY_VERIFY(outcome->done);
      outcome->rethrow();
    };
    send();
    QVERIFY(server.last().header("Authorization").isEmpty());

    const QString key(64, QLatin1Char('c'));
    // Saved through the storage service and not through the client, which has to notice the new
    // key on its next request although it was made before.
    auto saved = startTask(SecureStorageService(test.context).saveAccountKey(key));
    QTRY_VERIFY(saved->done);
    saved->rethrow();
    send();
    QCOMPARE(server.last().header("Authorization"), "Bearer " + key.toLatin1());

    // Signing out forgets it at once, for requests made by clients that already exist too.
    auto cleared = startTask(SecureStorageService(test.context).clearAuthSession());
    QTRY_VERIFY(cleared->done);
    send();
    QVERIFY(server.last().header("Authorization").isEmpty());
  }

  // Unlike the account key, the address is fixed when the client is made: changing the context
  // afterwards must not redirect it.
  void baseAddressIsTakenAtConstruction() {
    ScriptedHttpServer server;
    TestContext test(server.baseUrl());
    const HttpClient http(test.context);
    test.context.api = ApiConfig::resolve(QStringLiteral("http://127.0.0.1:1"));
    QCOMPARE(http.baseUrl(), server.baseUrl());
    QCOMPARE(http.url(QStringLiteral("/users/by-id/42")).toString(),
             server.baseUrl() + QStringLiteral("/users/by-id/42"));
  }
};

// No window is needed, but the sockets need the event loop of an application object.
QTEST_GUILESS_MAIN(TestHttpClient)
#include "tst_http_client.moc"
