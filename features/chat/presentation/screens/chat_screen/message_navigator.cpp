/*
 * Scrolls the reversed message list to a loaded message and then flashes it. A jump first animates
 * to the row found by its stable key; if that fails, it scrolls to a position estimated from the
 * message's index, pauses briefly and tries the key once more. The highlighted id is held here and
 * mirrored into the list model, and a single-shot timer clears both.
 */
#include "message_navigator.h"

#include "await_signal.h"
#include "chat_screen_state.h"
#include "clock.h"
#include "message_list_controller.h"
#include "message_list_model.h"

#include <QPointer>

#include <algorithm>

// release() is right here because each timer is a child of this object, which deletes it.
MessageNavigator::MessageNavigator(ChatScreenState &screen)
    : m_screen(screen), m_highlightTimer(screen.clock().createTimer(this).release()),
      m_settleTimer(screen.clock().createTimer(this).release()) {
  m_highlightTimer->setSingleShot(true);
  m_settleTimer->setSingleShot(true);
  QObject::connect(m_highlightTimer, &ClockTimer::timeout, this, [this] { setHighlightedMessageId(std::nullopt); });
}

MessageNavigator::~MessageNavigator() = default;

QCoro::Task<> MessageNavigator::scrollToMessage(qint64 messageId) {
  MessageListModel &model = *m_screen.messages();
  const qsizetype a = model.indexOfId(messageId);
  if (a < 0)
    co_return;
  // This object can be destroyed during any wait below, so self is checked after each one before a
  // member is touched.
  QPointer self(this);
  const qint64 key = model.rowKeyFor(messageId);
  const bool reached = co_await animateToMessageKey(key, 240);
  if (!self)
    co_return;
  MessageListController &list = *m_screen.listController();
  const qsizetype n = model.size();
  if (!reached && list.isAttached() && n > 1) {
    // Far off screen and not built yet: estimate by its place in the reversed list first.
    const double extent = list.maxScrollExtent();
    // Row 0 is the newest message, at offset 0. With 101 messages, index 75 and an extent of 8000,
    // this gives 8000 * 25 / 100 = 2000. The n > 1 check above keeps the divisor from being zero.
    const double estimate = std::clamp(extent * double(n - 1 - a) / double(n - 1), 0.0, extent);
    co_await list.animateTo(estimate, 320);
    if (!self)
      co_return;
    m_settleTimer->start(std::chrono::milliseconds(16));
    co_await awaitSignal(m_settleTimer, &ClockTimer::timeout);
    if (!self)
      co_return;
    co_await animateToMessageKey(key, 140);
    if (!self)
      co_return;
  }
  highlightMessage(messageId);
}

QCoro::Task<bool> MessageNavigator::animateToMessageKey(qint64 rowKey, int durationMs) {
  MessageListModel &model = *m_screen.messages();
  // The hash maps id to key, so finding a key means scanning the values. A key that was pruned
  // during a wait gives false.
  const auto found =
      std::find_if(model.rowKeys().cbegin(), model.rowKeys().cend(), [rowKey](qint64 key) { return key == rowKey; });
  if (found == model.rowKeys().cend())
    co_return false;
  const qsizetype i = model.indexOfId(found.key());
  if (i < 0)
    co_return false;
  co_return co_await m_screen.listController()->animateToRow(model.rowOfIndex(i), durationMs);
}

void MessageNavigator::highlightMessage(qint64 messageId) {
  // Restarting the timer gives a repeated highlight its full duration, even when the id is
  // unchanged and the setter returns early.
  m_highlightTimer->stop();
  setHighlightedMessageId(messageId);
  m_highlightTimer->start(kHighlightDuration);
}

void MessageNavigator::setHighlightedMessageId(std::optional<qint64> messageId) {
  if (messageId == m_highlightedMessageId)
    return;
  m_highlightedMessageId = messageId;
  m_screen.messages()->setHighlightedMessageId(messageId);
}

void MessageNavigator::dropHighlightIfMissing() {
  if (m_highlightedMessageId && !m_screen.messages()->containsId(*m_highlightedMessageId))
    setHighlightedMessageId(std::nullopt);
}
