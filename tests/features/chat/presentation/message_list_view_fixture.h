#pragma once

#include "conversation_fixture.h"
#include "scroll_range.h"
#include "view_harness.h"

#include <QQuickItem>
#include <QQuickView>
#include <QTest>

#include <chrono>

// The conversation on screen, and what the mouse does over its message list: rows found by
// message id, the list's offset from its newest end, frames in virtual time.
namespace conversation {

class MessageListViewFixture : public Fixture {
public:
  // Opens the conversation on one page of `list` (with the pinned message given) and shows it,
  // 1000 × 720 on desktop and 420 × 780 otherwise, settled at its newest end. Without parameters
  // of the caller's it can be closed, and the closings are counted.
  bool ready(const QJsonArray &list, bool desktop = true, bool hasMore = false, qint64 pinned = 0,
             std::optional<ChatScreenParams> given = std::nullopt) {
    if (!seed())
      return false;
    scriptOpen(page(list, hasMore), pinned);
    ChatScreenParams params = given.value_or(ChatScreenParams{});
    params.desktopMode = desktop;
    if (!given)
      params.onClose = [this] { ++closed; };
    if (!openLoaded(params))
      return false;
    http.setDefaultReply(page(list, hasMore));
    harness.resize(desktop ? QSize(1000, 720) : QSize(420, 780));
    if (!harness.load("Chat", "ChatScreen", state.get()))
      return false;
    harness.grab();
    return QTest::qWaitFor(
        [&] { return state->listController()->isAttached() && state->listController()->offset() < 0.5; });
  }

  QQuickView *view() { return harness.view(); }
  QQuickItem *list() { return harness.find(QStringLiteral("messageList")); }
  // Distance from the newest end and the farthest it can be.
  double offset() { return state->listController()->offset(); }
  double maxOffset() { return state->listController()->maxScrollExtent(); }
  void scrollToOffset(double offset) {
    const std::optional<ScrollRange> range = scrollRange(list(), Qt::Vertical);
    setScrollPosition(list(), Qt::Vertical, range->clamp(range->max - offset));
    harness.grab();
  }

  // The row of a message the list shows now, and its bubble's centre in the window.
  QQuickItem *row(qint64 id) {
    QQuickItem *content = list()->property("contentItem").value<QQuickItem *>();
    for (QQuickItem *item : content->childItems()) {
      if (item->objectName() != QLatin1String("messageRow") || item->property("messageId").toLongLong() != id)
        continue;
      QQuickItem *shown = nullptr;
      QMetaObject::invokeMethod(list(), "itemAtIndex", Q_RETURN_ARG(QQuickItem *, shown),
                                Q_ARG(int, item->property("index").toInt()));
      if (shown == item)
        return item;
    }
    return nullptr;
  }
  QPoint bubbleCentre(qint64 id) {
    QQuickItem *bubble = findItem(row(id), QStringLiteral("messageBubble"));
    return bubble->mapToScene(QPointF(bubble->width() / 2, bubble->height() / 2)).toPoint();
  }
  // The message whose row is at the middle of the list now.
  qint64 idAtCentre() {
    QQuickItem *l = list();
    QQuickItem *content = l->property("contentItem").value<QQuickItem *>();
    const QPointF centre = content->mapFromItem(l, QPointF(l->width() / 2, l->height() / 2));
    QQuickItem *at = content->childAt(centre.x(), centre.y());
    return at ? at->property("messageId").toLongLong() : 0;
  }
  double rowTop(qint64 id) { return row(id)->mapToScene(QPointF(0, 0)).y(); }
  QPoint listCentre() {
    QQuickItem *l = list();
    return l->mapToScene(QPointF(l->width() / 2, l->height() / 2)).toPoint();
  }

  // Frames of 16 ms in virtual time.
  void frames(int count) { t.clock.advance(std::chrono::milliseconds(16 * count)); }

  ViewHarness harness;
  int closed = 0;
};

} // namespace conversation
