#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <optional>

#include <qcoro/qcorotask.h>

class ChatScreenState;
class ClockTimer;

// Brings a message into view (from a quoted block or the pinned bar) and flashes it for two
// seconds.
class MessageNavigator : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Owned by the conversation")

public:
  static constexpr std::chrono::milliseconds kHighlightDuration{2000};

  explicit MessageNavigator(ChatScreenState &screen);
  ~MessageNavigator() override;

  // Nothing when the message is not loaded. Scrolls to its row when it is built, otherwise by
  // an estimate from its position and then precisely; then flashes it.
  QCoro::Task<> scrollToMessage(qint64 messageId);
  QCoro::Task<bool> animateToMessageKey(qint64 rowKey, int durationMs);
  void highlightMessage(qint64 messageId);

  std::optional<qint64> highlightedMessageId() const { return m_highlightedMessageId; }
  void setHighlightedMessageId(std::optional<qint64> messageId);
  // Stops the flash when its message is gone.
  void dropHighlightIfMissing();

private:
  ChatScreenState &m_screen;
  std::optional<qint64> m_highlightedMessageId;
  // Timers are children: one that goes with this object ends a wait on it only once this
  // object is no longer reachable through a QPointer.
  ClockTimer *m_highlightTimer = nullptr;
  // The short pause between the estimated and the precise scroll.
  ClockTimer *m_settleTimer = nullptr;
};
