#pragma once

#include "scripted_http_server.h"
#include "task_outcome.h"
#include "test_context.h"

#include <QTest>

#include <functional>

// Makes one request through a fresh request object of type `Api` against a scripted server and
// checks it arrived exactly so: method, path, raw query and raw body. Yields the request for
// further checks; a failed comparison ends the test function with the usual report.
template <typename Api, typename Result>
void verifyRequestShape(const std::function<QCoro::Task<Result>(const Api &)> &call, const QByteArray &method,
                        const QString &path, const QByteArray &query, const QByteArray &body,
                        RecordedRequest *recorded = nullptr) {
  ScriptedHttpServer server;
  TestContext test(server.baseUrl());
  const Api api(test.context);
  auto outcome = startTask(call(api));
  QTRY_VERIFY(outcome->done);
  QCOMPARE(server.requestCount(), 1);
  const RecordedRequest &request = server.last();
  QCOMPARE(request.method, method);
  QCOMPARE(request.path, path);
  QCOMPARE(request.rawQuery, query);
  QCOMPARE(request.body, body);
  if (recorded)
    *recorded = request;
}
