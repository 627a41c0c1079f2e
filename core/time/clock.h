#pragma once

#include <QDateTime>
#include <QObject>

#include <chrono>
#include <memory>

#include <qcoro/qcorotask.h>

// A timer driven by a Clock. Production timers wrap QTimer; test timers fire in virtual time.
class ClockTimer : public QObject {
  Q_OBJECT
public:
  using QObject::QObject;
  ~ClockTimer() override = default;

  virtual void start(std::chrono::milliseconds interval) = 0;
  virtual void stop() = 0;
  virtual bool isActive() const = 0;
  virtual void setSingleShot(bool singleShot) = 0;
  virtual bool isSingleShot() const = 0;

signals:
  void timeout();
};

// The one source of "now" and of every timer and sleep, injected so tests run in virtual time.
class Clock {
public:
  virtual ~Clock() = default;

  // The current time in UTC.
  virtual QDateTime now() const = 0;
  virtual std::unique_ptr<ClockTimer> createTimer(QObject *parent = nullptr) = 0;

  qint64 nowMs() const { return now().toMSecsSinceEpoch(); }
  // Microseconds since 1970-01-01 UTC; a clock that only keeps milliseconds gives them × 1000.
  virtual qint64 nowMicroseconds() const { return nowMs() * 1000; }

  // A single-shot timer already running; the caller owns it and may stop it.
  std::unique_ptr<ClockTimer> startSingleShot(std::chrono::milliseconds interval, QObject *parent = nullptr);

  // Completes after the interval has passed on this clock.
  QCoro::Task<> sleep(std::chrono::milliseconds interval);
};

// Wall-clock time and QTimer-based timers (precise, since several intervals are exact rules).
class SystemClock final : public Clock {
public:
  QDateTime now() const override;
  qint64 nowMicroseconds() const override;
  std::unique_ptr<ClockTimer> createTimer(QObject *parent = nullptr) override;
};
