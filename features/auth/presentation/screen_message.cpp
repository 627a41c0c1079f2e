#include "screen_message.h"

#include "clock.h"

ScreenMessage::ScreenMessage(Clock *clock, QObject *parent) : QObject(parent), m_timer(clock->createTimer()) {
  m_timer->setSingleShot(true);
  connect(m_timer.get(), &ClockTimer::timeout, this, &ScreenMessage::hide);
}

ScreenMessage::~ScreenMessage() = default;

void ScreenMessage::show(const QString &text) {
  m_text = text;
  m_shown = true;
  m_timer->start(kDuration);
  emit changed();
}

void ScreenMessage::hide() {
  m_timer->stop();
  if (!m_shown)
    return;
  // The text stays so the fading box keeps it while it goes.
  m_shown = false;
  emit changed();
}
