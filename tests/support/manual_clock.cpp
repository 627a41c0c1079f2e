/*
 * Keeps time as a plain millisecond count that moves only on request. Each timer enters itself in
 * the clock's list and notes its due time when started; advance repeatedly picks the earliest due
 * one, moves the count there and emits its timeout. The clock does not own the timers, so each
 * side detaches from the other when destroyed.
 */
#include "manual_clock.h"

#include <algorithm>

class ManualTimer final : public ClockTimer {
public:
  ManualTimer(ManualClock *clock, QObject *parent) : ClockTimer(parent), m_clock(clock) {
    m_clock->m_timers.push_back(this);
  }
  ~ManualTimer() override {
    if (m_clock) {
      auto &timers = m_clock->m_timers;
      timers.erase(std::remove(timers.begin(), timers.end(), this), timers.end());
    }
  }

  void start(std::chrono::milliseconds interval) override {
    m_interval = interval.count();
    m_due = m_clock->m_nowMs + m_interval;
    // A restart takes a new number too, which puts the timer behind others already due at the same
    // millisecond.
    m_sequence = ++m_clock->m_sequence;
    m_active = true;
  }
  void stop() override { m_active = false; }
  bool isActive() const override { return m_active; }
  void setSingleShot(bool singleShot) override { m_singleShot = singleShot; }
  bool isSingleShot() const override { return m_singleShot; }

  ManualClock *m_clock;
  qint64 m_interval = 0;
  qint64 m_due = 0;
  quint64 m_sequence = 0;
  bool m_active = false;
  bool m_singleShot = false;
};

ManualClock::ManualClock(QDateTime start) : m_nowMs(start.toMSecsSinceEpoch()) {}

ManualClock::~ManualClock() {
  // Timers may outlive the clock; the null pointer keeps their destructors away from the list that
  // is gone.
  for (ManualTimer *timer : m_timers)
    timer->m_clock = nullptr;
}

QDateTime ManualClock::now() const { return QDateTime::fromMSecsSinceEpoch(m_nowMs, Qt::UTC); }

std::unique_ptr<ClockTimer> ManualClock::createTimer(QObject *parent) {
  return std::make_unique<ManualTimer>(this, parent);
}

ManualTimer *ManualClock::nextDue(qint64 limitMs) const {
  ManualTimer *best = nullptr;
  for (ManualTimer *timer : m_timers) {
    if (!timer->m_active || timer->m_due > limitMs)
      continue;
    if (!best || timer->m_due < best->m_due || (timer->m_due == best->m_due && timer->m_sequence < best->m_sequence))
      best = timer;
  }
  return best;
}

void ManualClock::advance(std::chrono::milliseconds duration) {
  const qint64 target = m_nowMs + duration.count();
  while (ManualTimer *timer = nextDue(target)) {
    // After setNow has jumped past a due time, the late timer fires at the current time instead of
    // pulling it back.
    m_nowMs = std::max(m_nowMs, timer->m_due);
    if (timer->m_singleShot) {
      // Cleared before the signal, so a slot can start the timer again and have that start count.
      timer->m_active = false;
    } else {
      // A 300 ms timer advanced by 1000 ms fires at 300, 600 and 900. The minimum step of 1 lets
      // the loop end for an interval of 0.
      timer->m_due += std::max<qint64>(timer->m_interval, 1);
      timer->m_sequence = ++m_sequence;
    }
    emit timer->timeout();
  }
  m_nowMs = target;
}

void ManualClock::setNow(const QDateTime &now) { m_nowMs = now.toMSecsSinceEpoch(); }

int ManualClock::activeTimerCount() const {
  return int(std::count_if(m_timers.begin(), m_timers.end(), [](ManualTimer *t) { return t->m_active; }));
}

QStringList ManualClock::activeTimers() const {
  QStringList timers;
  for (ManualTimer *timer : m_timers)
    if (timer->m_active)
      timers << QStringLiteral("%1 ms %2").arg(timer->m_interval).arg(timer->m_singleShot ? "once" : "repeating");
  return timers;
}

qint64 ManualClock::msUntilNextTimer() const {
  qint64 best = -1;
  for (ManualTimer *timer : m_timers)
    if (timer->m_active && (best < 0 || timer->m_due - m_nowMs < best))
      best = timer->m_due - m_nowMs;
  return best;
}
