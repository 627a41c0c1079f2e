#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <memory>

class Clock;
class ClockTimer;

// The short message a screen shows at its bottom edge; it hides itself after a few seconds.
class ScreenMessage : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Owned by a screen's state")
  Q_PROPERTY(QString text READ text NOTIFY changed)
  Q_PROPERTY(bool shown READ isShown NOTIFY changed)

public:
  static constexpr std::chrono::milliseconds kDuration{4000};

  explicit ScreenMessage(Clock *clock, QObject *parent = nullptr);
  ~ScreenMessage() override;

  QString text() const { return m_text; }
  bool isShown() const { return m_shown; }

  // Replaces whatever is shown and starts the duration afresh.
  void show(const QString &text);
  Q_INVOKABLE void hide();

signals:
  void changed();

private:
  std::unique_ptr<ClockTimer> m_timer;
  QString m_text;
  bool m_shown = false;
};
