#pragma once

#include <qcoro/qcorotask.h>

#include <utility>

// Starts a task that nobody awaits ("without waiting"). The operations run this way catch their
// own failures; this only keeps a slip from vanishing into the coroutine machinery, where QCoro
// would drop it silently.
inline QCoro::Task<> runDropped(QCoro::Task<> task) {
  try {
    co_await std::move(task);
  } catch (...) {
  }
}
