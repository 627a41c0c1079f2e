/*
 * Each tick reports the clock's distance from the last start() instead of counting intervals, so
 * late or skipped ticks do not make the elapsed time drift.
 */
#include "frame_ticker.h"

#include "clock.h"

FrameTicker::FrameTicker(Clock &clock, QObject *parent)
    : QObject(parent), m_clock(clock), m_timer(clock.createTimer()) {
  m_timer->setSingleShot(false);
  connect(m_timer.get(), &ClockTimer::timeout, this, [this] { emit ticked(double(m_clock.nowMs() - m_startMs)); });
}

FrameTicker::~FrameTicker() = default;

void FrameTicker::start() {
  m_startMs = m_clock.nowMs();
  m_timer->start(kFrameInterval);
}

void FrameTicker::stop() {
  m_timer->stop();
}

bool FrameTicker::isActive() const {
  return m_timer->isActive();
}
