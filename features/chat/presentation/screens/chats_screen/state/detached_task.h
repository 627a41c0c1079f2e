#pragma once

#include <qcoro/qcorotask.h>

// Starts a task nobody waits for. Its failure is dropped here on purpose: the screens' background
// steps are silent on failure, and an escaping exception would be swallowed by the task anyway.
inline void startDetached(QCoro::Task<> task) {
  [](QCoro::Task<> running) -> QCoro::Task<> {
    try {
      co_await std::move(running);
    } catch (...) {
    }
  }(std::move(task));
}
