/*
 * Implements the timers and time readings of the system clock, and builds one-shot timers and
 * coroutine sleeps on top of createTimer(). Because those two helpers go through the virtual call,
 * they follow whichever Clock they are called on.
 */
#include "clock.h"

#include <QTimer>

#include "await_signal.h"

namespace {

class QtClockTimer final : public ClockTimer {
public:
  explicit QtClockTimer(QObject *parent) : ClockTimer(parent) {
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &ClockTimer::timeout);
  }

  void start(std::chrono::milliseconds interval) override { m_timer.start(interval); }
  void stop() override { m_timer.stop(); }
  bool isActive() const override { return m_timer.isActive(); }
  void setSingleShot(bool singleShot) override { m_timer.setSingleShot(singleShot); }
  bool isSingleShot() const override { return m_timer.isSingleShot(); }

private:
  QTimer m_timer;
};

} // namespace

std::unique_ptr<ClockTimer> Clock::startSingleShot(std::chrono::milliseconds interval, QObject *parent) {
  auto timer = createTimer(parent);
  timer->setSingleShot(true);
  timer->start(interval);
  return timer;
}

QCoro::Task<> Clock::sleep(std::chrono::milliseconds interval) {
  // Held in the coroutine frame, the timer outlives the suspension. It starts before the await,
  // yet a QTimer fires only from the event loop, so the timeout cannot slip by before awaitSignal
  // connects.
  auto timer = startSingleShot(interval);
  co_await awaitSignal(timer.get(), &ClockTimer::timeout);
}

QDateTime SystemClock::now() const { return QDateTime::currentDateTimeUtc(); }

qint64 SystemClock::nowMicroseconds() const {
  // QDateTime keeps milliseconds only.
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

std::unique_ptr<ClockTimer> SystemClock::createTimer(QObject *parent) {
  return std::make_unique<QtClockTimer>(parent);
}
