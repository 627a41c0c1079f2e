#include "message_list_controller.h"

#include "await_signal.h"

#include <QPropertyAnimation>
#include <QQuickItem>
#include <QQuickWindow>

#include <algorithm>
#include <cmath>

MessageListController::MessageListController(QObject *parent) : QObject(parent) {}

MessageListController::~MessageListController() = default;

void MessageListController::setListView(QQuickItem *list) {
  if (list == m_list)
    return;
  if (m_list)
    QObject::disconnect(m_list, nullptr, this, nullptr);
  m_list = list;
  if (list) {
    // The list is a Flickable: its geometry signals are found by name.
    for (const char *signal : {SIGNAL(contentYChanged()), SIGNAL(contentHeightChanged()), SIGNAL(originYChanged())})
      QObject::connect(list, signal, this, SLOT(noteOffset()));
    QObject::connect(list, &QQuickItem::heightChanged, this, &MessageListController::keepOffsetOnResize);
    m_settledHeight = list->height();
    m_lastOffset = metrics().offset;
    // A conversation opens at its newest end, once its frame is laid out.
    jumpToLatestAfterFrame();
    QObject::connect(list, &QObject::destroyed, this, &MessageListController::attachedChanged);
  }
  emit attachedChanged();
  emit scrolled();
}

void MessageListController::noteOffset() {
  // A move that comes with a new height is the list's own reaction to the resize, handled
  // below; only moves at a settled height say where the user is.
  if (m_list && m_list->height() == m_settledHeight)
    m_lastOffset = metrics().offset;
  emit scrolled();
}

void MessageListController::keepOffsetOnResize() {
  // The list is anchored at its newest end: when its viewport grows or shrinks (a bar above or
  // below it comes or goes), the distance from that end stays, and the newest rows stay put.
  if (!m_animation)
    m_list->setProperty("contentY", maxContentY() - std::clamp(m_lastOffset, 0.0, maxContentY() - minContentY()));
  m_settledHeight = m_list->height();
  noteOffset();
}

double MessageListController::contentY() const {
  return m_list ? m_list->property("contentY").toDouble() : 0;
}

// The reversed list's newest end is where its content ends, even when the content is shorter
// than the viewport (the rows then sit at the bottom); the oldest end is never below it.
double MessageListController::maxContentY() const {
  if (!m_list)
    return 0;
  return m_list->property("originY").toDouble() + m_list->property("contentHeight").toDouble() +
         m_list->property("bottomMargin").toDouble() - m_list->height();
}

double MessageListController::minContentY() const {
  if (!m_list)
    return 0;
  return std::min(m_list->property("originY").toDouble() - m_list->property("topMargin").toDouble(), maxContentY());
}

MessageListController::Metrics MessageListController::metrics() const {
  if (!m_list)
    return {};
  const double top = minContentY();
  const double bottom = maxContentY();
  return {true, std::max(0.0, bottom - contentY()), bottom - top};
}

void MessageListController::jumpToLatest() {
  if (!m_list)
    return;
  if (m_animation)
    m_animation->stop();
  // Index 0 is the newest message, at the bottom of the reversed list: build its rows first,
  // then stand exactly at the end of the scroll extent.
  QMetaObject::invokeMethod(m_list, "positionViewAtBeginning");
  m_list->setProperty("contentY", maxContentY());
}

QCoro::Task<> MessageListController::animateContentY(double target, int ms) {
  if (!m_list)
    co_return;
  if (m_animation)
    m_animation->stop();
  auto *animation = new QPropertyAnimation(m_list, "contentY", this);
  animation->setDuration(ms);
  animation->setStartValue(contentY());
  animation->setEndValue(target);
  animation->setEasingCurve(QEasingCurve::OutCubic);
  m_animation = animation;
  QPointer<QPropertyAnimation> guard(animation);
  animation->start(QAbstractAnimation::DeleteWhenStopped);
  // Resumes when the animation ends, is stopped by a newer one, or dies with the list.
  if (guard)
    co_await awaitSignal(animation, &QAbstractAnimation::finished);
}

QCoro::Task<> MessageListController::animateTo(double offset, int ms) {
  if (!m_list)
    co_return;
  const Metrics m = metrics();
  const double target = maxContentY() - std::clamp(offset, 0.0, m.maxExtent);
  co_await animateContentY(target, ms);
}

QCoro::Task<bool> MessageListController::animateToRow(int row, int ms) {
  if (!m_list)
    co_return false;
  QQuickItem *item = nullptr;
  QMetaObject::invokeMethod(m_list, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, item), Q_ARG(int, row));
  if (!item || !item->isVisible())
    co_return false;
  const double top = contentY();
  const double height = m_list->height();
  if (item->y() + item->height() < top || item->y() > top + height)
    co_return false;
  const double target = std::clamp(item->y() + item->height() / 2 - height / 2, minContentY(), maxContentY());
  if (std::abs(target - top) >= 1)
    co_await animateContentY(target, ms);
  co_return true;
}

void MessageListController::scrollToLatest() {
  if (!m_list)
    return;
  [](QPointer<MessageListController> self) -> QCoro::Task<> {
    co_await self->animateTo(0, 260);
    // Rows built on the way refine the list's height estimate, which moves the end a little:
    // settle on it exactly.
    if (self && self->offset() > 0.5)
      self->jumpToLatest();
  }(this);
}

void MessageListController::scrollToLatestAfterFrame() {
  if (!m_list || !m_list->window())
    return;
  QQuickWindow *window = m_list->window();
  QObject::connect(window, &QQuickWindow::afterAnimating, this, &MessageListController::scrollToLatest,
                   Qt::SingleShotConnection);
  window->update();
}

void MessageListController::jumpToLatestAfterFrame() {
  if (!m_list)
    return;
  if (QQuickWindow *window = m_list->window()) {
    QObject::connect(window, &QQuickWindow::afterAnimating, this, &MessageListController::jumpToLatest,
                     Qt::SingleShotConnection);
    window->update();
    return;
  }
  QObject::connect(m_list, &QQuickItem::windowChanged, this, &MessageListController::jumpToLatestAfterFrame,
                   Qt::SingleShotConnection);
}
