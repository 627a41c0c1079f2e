#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <memory>

class Clock;
class ClockTimer;

// Per-frame ticks for view items that move content by themselves (autoscroll, edge scrolling):
// a repeating timer of the injected clock, so tests step frames in virtual time. Each tick
// reports the time since the last start.
class FrameTicker : public QObject {
  Q_OBJECT
public:
  static constexpr std::chrono::milliseconds kFrameInterval{16};

  explicit FrameTicker(Clock &clock, QObject *parent = nullptr);
  ~FrameTicker() override;

  // Restarts the elapsed time at 0.
  void start();
  void stop();
  bool isActive() const;

signals:
  void ticked(double elapsedMs);

private:
  Clock &m_clock;
  std::unique_ptr<ClockTimer> m_timer;
  qint64 m_startMs = 0;
};

// The injected clock as a value a view can hold: screen states hand it to the view items that
// need frame ticks, since QML creates those items and cannot reach the context.
class FrameClock : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Handed out by screen states")
public:
  explicit FrameClock(Clock &clock, QObject *parent = nullptr) : QObject(parent), m_clock(clock) {}

  Clock &clock() const { return m_clock; }

private:
  Clock &m_clock;
};
