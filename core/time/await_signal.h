#pragma once

#include <QObject>
#include <QPointer>

#include <coroutine>
#include <memory>

// Awaits the next emission of a parameterless signal and resumes the coroutine right inside that
// emission (QCoro's own signal awaiter resumes through a queued call, one event-loop turn later,
// which breaks virtual time and loses the resumption when the sender dies first). The
// coroutine also resumes when the sender is destroyed before emitting.
template <typename T, typename Signal> class SignalAwaiter {
public:
  SignalAwaiter(T *sender, Signal signal) : m_sender(sender), m_signal(signal) {}

  bool await_ready() const noexcept { return !m_sender; }

  void await_suspend(std::coroutine_handle<> handle) {
    auto state = std::make_shared<Connections>();
    auto resume = [state, handle]() {
      if (state->done)
        return;
      state->done = true;
      QObject::disconnect(state->fired);
      QObject::disconnect(state->destroyed);
      handle.resume();
    };
    state->fired = QObject::connect(m_sender.data(), m_signal, m_sender.data(), resume, Qt::DirectConnection);
    state->destroyed = QObject::connect(m_sender.data(), &QObject::destroyed, resume);
  }

  void await_resume() const noexcept {}

private:
  struct Connections {
    QMetaObject::Connection fired;
    QMetaObject::Connection destroyed;
    bool done = false;
  };

  QPointer<T> m_sender;
  Signal m_signal;
};

template <typename T, typename Signal> SignalAwaiter<T, Signal> awaitSignal(T *sender, Signal signal) {
  return SignalAwaiter<T, Signal>(sender, signal);
}
