#include "caret_blink.h"

#include "clock.h"

#include <QGuiApplication>
#include <QStyleHints>

CaretBlink::CaretBlink(Clock &clock, std::chrono::milliseconds flashTime, QObject *parent)
    : QObject(parent), m_timer(clock.createTimer(this)), m_halfPeriod(flashTime / 2) {
  connect(m_timer.get(), &ClockTimer::timeout, this, &CaretBlink::tick);
}

CaretBlink::~CaretBlink() = default;

std::chrono::milliseconds CaretBlink::takeOverPlatformBlink() {
  QStyleHints *hints = QGuiApplication::styleHints();
  // Read before the first change, so a second call does not see the stilled value.
  static const int platformFlashTime = hints->cursorFlashTime();
  hints->setCursorFlashTime(0);
  return std::chrono::milliseconds(platformFlashTime);
}

bool CaretBlink::blinking() const { return m_timer->isActive(); }

void CaretBlink::setActive(bool active) {
  if (active == m_active)
    return;
  const bool wasShown = shown();
  m_active = active;
  if (active) {
    restart();
  } else {
    m_timer->stop();
    m_on = true;
  }
  emit activeChanged();
  if (shown() != wasShown)
    emit shownChanged();
}

void CaretBlink::restart() {
  setOn(true);
  if (!m_active || m_halfPeriod.count() <= 0) {
    m_timer->stop();
    return;
  }
  // Counted in half periods rather than read from the clock, so a jump of the wall clock
  // neither ends the blink early nor keeps it going.
  m_ticksLeft = int(kBlinkTimeout / m_halfPeriod);
  m_timer->start(m_halfPeriod);
}

void CaretBlink::tick() {
  if (--m_ticksLeft <= 0) {
    m_timer->stop();
    setOn(true);
    return;
  }
  setOn(!m_on);
}

void CaretBlink::setOn(bool on) {
  if (on == m_on)
    return;
  const bool wasShown = shown();
  m_on = on;
  if (shown() != wasShown)
    emit shownChanged();
}
