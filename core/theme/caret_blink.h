#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <memory>

class Clock;
class ClockTimer;

// The text caret's blink, on the injected clock. While its field has focus the caret is shown
// and hidden in turn, each for half the platform's cursor flash time, for at most
// `kBlinkTimeout` after the last key or click; then it stays shown and no timer runs, so a
// window nobody types into draws no frames. The next input blinks it again.
class CaretBlink : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Owned by the screen whose text field it blinks in")
  Q_PROPERTY(bool shown READ shown NOTIFY shownChanged)
  // The field has focus and takes input; an inactive caret is hidden.
  Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)

public:
  // The freedesktop desktops' cursor-blink time-out (GNOME, GTK and KDE default to 10 s);
  // Qt's style hints give the flash time but carry no time-out.
  static constexpr std::chrono::milliseconds kBlinkTimeout{10000};

  // `flashTime` is one whole on-and-off cycle; zero or less means a steady caret.
  CaretBlink(Clock &clock, std::chrono::milliseconds flashTime, QObject *parent = nullptr);
  ~CaretBlink() override;

  // Qt's own carets blink for as long as their field has focus, and every blink repaints the
  // window. This stills them for good and yields the platform's flash time for the carets
  // blinking by this class (the same on every call).
  static std::chrono::milliseconds takeOverPlatformBlink();

  bool shown() const { return m_active && m_on; }
  bool active() const { return m_active; }
  void setActive(bool active);
  bool blinking() const;

  // A key, click or cursor move: the caret shows at once and blinks for another time-out.
  Q_INVOKABLE void restart();

signals:
  void shownChanged();
  void activeChanged();

private:
  void tick();
  void setOn(bool on);

  std::unique_ptr<ClockTimer> m_timer;
  std::chrono::milliseconds m_halfPeriod;
  bool m_active = false;
  bool m_on = true;
  int m_ticksLeft = 0;
};
