#pragma once

#include <QFuture>
#include <QPromise>
#include <QThreadPool>

#include <memory>
#include <type_traits>
#include <utility>

// Runs a pure computation (decoding a picture, say) on the shared thread pool, so the interface
// keeps drawing meanwhile; co_await the future for its result on the UI thread. The work must
// not touch any object of the UI thread.
template <typename Work> QFuture<std::invoke_result_t<Work>> runInBackground(Work work) {
  using Result = std::invoke_result_t<Work>;
  auto promise = std::make_shared<QPromise<Result>>();
  QFuture<Result> future = promise->future();
  promise->start();
  QThreadPool::globalInstance()->start([promise, work = std::move(work)]() mutable {
    promise->addResult(work());
    promise->finish();
  });
  return future;
}
