#pragma once

#include "frame_ticker.h"
#include "scroll_range.h"

#include <QCursor>
#include <QPointF>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include <memory>

class QQmlComponent;
class QQuickWindow;

// Browser-style autoscroll for a scrolling list. It lies under the list, so the middle presses
// the rows leave reach it; one that lands on no link, text field or button replaces the mouse
// cursor by a direction indicator at the pointer, and the list then scrolls every frame, faster
// the farther the pointer is from where the button went down. A click leaves it running until
// the next press, wheel turn or Escape; a press, drag and release ends on the release. While it
// runs the window's pointer input goes to it alone, so nothing underneath is clicked.
class MiddleClickAutoscroll : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QQuickItem *flickable READ flickable WRITE setFlickable NOTIFY flickableChanged)
  Q_PROPERTY(FrameClock *clock READ clock WRITE setClock NOTIFY clockChanged)
  Q_PROPERTY(bool active READ isActive NOTIFY activeChanged)
  // What the indicator layer draws: the pointer in window coordinates and the arrow to show.
  Q_PROPERTY(QPointF pointer READ pointer NOTIFY pointerChanged)
  Q_PROPERTY(Arrow arrow READ arrow NOTIFY pointerChanged)
  Q_PROPERTY(bool horizontal READ isHorizontal NOTIFY activeChanged)

public:
  // Within the dead zone both arrows, beyond it the one the pointer went towards (down or
  // right: Forward).
  enum class Arrow { Both, Forward, Backward };
  Q_ENUM(Arrow)

  static constexpr double kDeadZone = 12;
  // A press that moves farther than this before its release is a drag, which stops on release.
  static constexpr double kClickSlop = 6;
  static constexpr double kMaxSpeed = 9600;
  static constexpr double kMaxFrameMs = 50;

  // Scrolling speed in px/s for a distance from the anchor along the list's axis.
  static double speedForDistance(double distance);
  // Whether a press at this window point would hit a text field, a link or a button.
  static bool isInteractiveAt(QQuickWindow *window, QPointF windowPoint);

  explicit MiddleClickAutoscroll(QQuickItem *parent = nullptr);
  ~MiddleClickAutoscroll() override;

  QQuickItem *flickable() const { return m_flickable.data(); }
  void setFlickable(QQuickItem *flickable);
  FrameClock *clock() const { return m_clock.data(); }
  void setClock(FrameClock *clock);

  bool isActive() const { return m_layer != nullptr; }
  QPointF pointer() const { return m_pointer; }
  Arrow arrow() const;
  bool isHorizontal() const { return m_axis == Qt::Horizontal; }
  // Along the list's axis: pointer minus anchor (positive downwards or to the right).
  double distance() const;

  Q_INVOKABLE void stop();

signals:
  void flickableChanged();
  void clockChanged();
  void activeChanged();
  void pointerChanged();

protected:
  void mousePressEvent(QMouseEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;
  void itemChange(ItemChange change, const ItemChangeData &value) override;

private:
  bool canStart(const QMouseEvent *event) const;
  void start(QPointF windowPoint);
  QQuickItem *createLayer(QQuickItem *windowRoot);
  void tick(double elapsedMs);
  bool handleWindowEvent(QEvent *event);
  void movePointer(QPointF windowPoint);
  void handleApplicationState(Qt::ApplicationState state);
  // True while the list is shown and scrolls along one axis.
  bool listAttached() const;

  QPointer<QQuickItem> m_flickable;
  QPointer<FrameClock> m_clock;
  std::unique_ptr<FrameTicker> m_ticker;
  std::unique_ptr<QQmlComponent> m_layerComponent;
  QPointer<QQuickWindow> m_window;
  QPointer<QQuickItem> m_layer;
  QCursor m_windowCursor;
  ScrollStepper m_stepper;
  Qt::Orientation m_axis = Qt::Vertical;
  QPointF m_origin;
  QPointF m_pointer;
  double m_lastElapsed = 0;
  // The middle button that started it is still down.
  bool m_startButtonDown = false;
  bool m_moved = false;
  QMetaObject::Connection m_lifecycle;
};
