#pragma once

#include <QString>
#include <QTest>

#include <exception>
#include <memory>
#include <optional>
#include <type_traits>

#include <qcoro/qcorotask.h>

// Runs a task to its end without blocking and keeps what it gave, so a test can wait for it
// with QTRY_VERIFY(outcome->done) while the event loop and virtual time move on.
template <typename T> struct TaskOutcome {
  bool done = false;
  std::optional<T> value;
  std::exception_ptr error;

  // Rethrows the task's failure as its own type, for QVERIFY_THROWS_EXCEPTION or a catch.
  void rethrow() const {
    if (error)
      std::rethrow_exception(error);
  }
};

template <> struct TaskOutcome<void> {
  bool done = false;
  std::exception_ptr error;
  void rethrow() const {
    if (error)
      std::rethrow_exception(error);
  }
};

template <typename T> struct TaskOutcomeCollector {
  static QCoro::Task<> collect(QCoro::Task<T> task, std::shared_ptr<TaskOutcome<T>> outcome) {
    try {
      if constexpr (std::is_void_v<T>)
        co_await std::move(task);
      else
        outcome->value.emplace(co_await std::move(task));
    } catch (...) {
      outcome->error = std::current_exception();
    }
    outcome->done = true;
  }
};

template <typename T> std::shared_ptr<TaskOutcome<T>> startTask(QCoro::Task<T> task) {
  auto outcome = std::make_shared<TaskOutcome<T>>();
  TaskOutcomeCollector<T>::collect(std::move(task), outcome);
  return outcome;
}

// The failure of a finished task as the given error type, or nothing when it failed otherwise
// or did not fail.
template <typename E, typename T> std::optional<E> failureAs(const TaskOutcome<T> &outcome) {
  try {
    outcome.rethrow();
  } catch (const E &error) {
    return error;
  } catch (...) {
  }
  return std::nullopt;
}

// The failure's message, for test output.
template <typename T> QString outcomeErrorText(const TaskOutcome<T> &outcome) {
  try {
    outcome.rethrow();
  } catch (const std::exception &error) {
    return QString::fromUtf8(error.what());
  } catch (...) {
    return QStringLiteral("unknown error");
  }
  return QStringLiteral("success");
}

// Starts expr into `var` (a shared TaskOutcome), waits for it and requires success. Waits with
// QTest::qWaitFor, which checks after every event-loop pass instead of every 50 ms as QTRY_*
// does, so a test of a hundred keychain calls stays fast.
#define AWAIT_OK(var, expr)                                                                                            \
  auto var = startTask(expr);                                                                                          \
  QVERIFY(QTest::qWaitFor([&] { return var->done; }, 10000));                                                          \
  QVERIFY2(!var->error, qPrintable(outcomeErrorText(*var)))

// Starts expr into `var`, waits for it and requires it to fail with the exception type.
#define AWAIT_FAILS(var, expr, Exception)                                                                              \
  auto var = startTask(expr);                                                                                          \
  QVERIFY(QTest::qWaitFor([&] { return var->done; }, 10000));                                                          \
  QVERIFY2(failureAs<Exception>(*var).has_value(),                                                                     \
           qPrintable(QStringLiteral("expected " #Exception ", got: ") + outcomeErrorText(*var)))
