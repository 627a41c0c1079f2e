#pragma once

#include "clock.h"

#include <QPointer>
#include <QStringList>

#include <vector>

class ManualTimer;

// Virtual time for tests: nothing moves until `advance`, which fires every due timer in order of
// its due time (ties in the order they were started), moving "now" to each as it fires.
class ManualClock final : public Clock {
public:
  explicit ManualClock(QDateTime start = QDateTime(QDate(2026, 3, 14), QTime(12, 0), Qt::UTC));
  ~ManualClock() override;

  QDateTime now() const override;
  std::unique_ptr<ClockTimer> createTimer(QObject *parent = nullptr) override;

  void advance(std::chrono::milliseconds duration);
  // Moves "now" without firing anything (a jump of the wall clock).
  void setNow(const QDateTime &now);

  int activeTimerCount() const;
  // The running timers in the order they were created, as "8000 ms repeating" or "900 ms once",
  // so a test can say which ones it expects and show the rest.
  QStringList activeTimers() const;
  // Milliseconds until the next timer fires, or -1 when none is running.
  qint64 msUntilNextTimer() const;

private:
  friend class ManualTimer;
  ManualTimer *nextDue(qint64 limitMs) const;

  qint64 m_nowMs;
  quint64 m_sequence = 0;
  std::vector<ManualTimer *> m_timers;
};
