/*
 * Scrolls a list continuously while the pointer stands away from the point of a middle press. A
 * press that passes canStart() leads to start(), which lays a covering item over the window,
 * blanks its cursor, filters its events and starts the frame ticker. From then on the filter
 * updates the pointer position, and tick() turns its offset from the press point into a speed and
 * a scroll step. A non-null m_layer is what marks a run as active. The various endings meet in
 * stop(), which gives the window back its cursor and removes the filter and the layer.
 */
#include "middle_click_autoscroll.h"

#include "frame_ticker.h"

#include <QAccessible>
#include <QGuiApplication>
#include <QLineF>
#include <QMouseEvent>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>

#include <algorithm>
#include <cmath>

namespace {

constexpr auto kLayerView = "qrc:/qt/qml/Zentrel/Autoscroll/AutoscrollLayer.qml";
// Above the page and the popups' overlay: the layer covers everything while it runs.
constexpr double kLayerZ = 2e6;

bool isDesktopSystem() {
#if defined(Q_OS_ANDROID) || defined(Q_OS_IOS)
  return false;
#else
  return true;
#endif
}

// Marked as a button for accessibility, by its attached Accessible object (a child of the item)
// or by being one of the controls' buttons.
bool isButton(const QQuickItem *item) {
  // The test goes by class name through the meta-object, so the private Qt Quick headers are not
  // needed.
  if (item->inherits("QQuickAbstractButton"))
    return true;
  // The first attached Accessible object decides; without one the item is not a button.
  for (const QObject *child : item->children())
    if (qstrcmp(child->metaObject()->className(), "QQuickAccessibleAttached") == 0)
      return child->property("role").toInt() == QAccessible::Button;
  return false;
}

bool isInteractiveItem(QQuickItem *item, QPointF local) {
  if (item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit") || isButton(item))
    return true;
  if (item->inherits("QQuickText")) {
    QString link;
    // Called by name because QQuickText is a private class. The point must be in the item's own
    // coordinates, and the string stays empty where there is no link.
    QMetaObject::invokeMethod(item, "linkAt", Q_RETURN_ARG(QString, link), Q_ARG(qreal, local.x()),
                              Q_ARG(qreal, local.y()));
    return !link.isEmpty();
  }
  return false;
}

bool hitsInteractive(QQuickItem *item, QPointF windowPoint) {
  // A hidden or disabled item rules out its whole subtree as well.
  if (!item->isVisible() || !item->isEnabled())
    return false;
  const QPointF local = item->mapFromScene(windowPoint);
  const bool inside = item->contains(local);
  // Children may stand outside their parent's box unless the parent clips them.
  if (!inside && item->clip())
    return false;
  if (inside && isInteractiveItem(item, local))
    return true;
  const QList<QQuickItem *> children = item->childItems();
  // The search ends at the first match in the subtree; which item is on top plays no part.
  return std::any_of(children.begin(), children.end(),
                     [&](QQuickItem *child) { return hitsInteractive(child, windowPoint); });
}

// Mouse events that Qt synthesizes from touch carry the touch device, so they do not count as
// mouse input here.
bool isMouse(const QPointerEvent *event) {
  return event->pointingDevice() && event->pointingDevice()->type() == QInputDevice::DeviceType::Mouse;
}

} // namespace

// The sign is dropped here and put back by tick(). At 112 px, 100 px lie beyond the dead zone: 7 *
// 100 plus 0.045 * 60 * 60 gives 862 px/s. The squared part sets in 40 px past the zone, and the
// cap is reached about 424 px past it.
double MiddleClickAutoscroll::speedForDistance(double distance) {
  const double beyond = std::abs(distance) - kDeadZone;
  // Written as a negation so that a NaN distance also gives 0.
  if (!(beyond > 0))
    return 0;
  const double extra = std::clamp(beyond - 40, 0.0, 500.0);
  return std::clamp(7 * beyond + 0.045 * extra * extra, 0.0, kMaxSpeed);
}

bool MiddleClickAutoscroll::isInteractiveAt(QQuickWindow *window, QPointF windowPoint) {
  return window && hitsInteractive(window->contentItem(), windowPoint);
}

MiddleClickAutoscroll::MiddleClickAutoscroll(QQuickItem *parent) : QQuickItem(parent) {
  // With no accepted button, Qt delivers no presses to this item, so a run cannot start on Android
  // or iOS.
  setAcceptedMouseButtons(isDesktopSystem() ? Qt::MiddleButton : Qt::NoButton);
}

// The layer hangs in the window's item tree, not under this item, so it has to be removed
// explicitly when the item dies during a run.
MiddleClickAutoscroll::~MiddleClickAutoscroll() {
  stop();
}

void MiddleClickAutoscroll::setFlickable(QQuickItem *flickable) {
  if (flickable == m_flickable)
    return;
  // The run must end while m_flickable is still the old list. Its visibility connection is then
  // cut, so that hiding a replaced list cannot stop a later run on the new one.
  stop();
  if (m_flickable)
    disconnect(m_flickable, nullptr, this, nullptr);
  m_flickable = flickable;
  if (flickable)
    connect(flickable, &QQuickItem::visibleChanged, this, [this] {
      if (!m_flickable->isVisible())
        stop();
    });
  emit flickableChanged();
}

void MiddleClickAutoscroll::setClock(FrameClock *clock) {
  if (clock == m_clock)
    return;
  stop();
  // The ticker is bound to the old clock; dropping it makes the next start() build one on the new
  // clock.
  m_ticker.reset();
  m_clock = clock;
  emit clockChanged();
}

MiddleClickAutoscroll::Arrow MiddleClickAutoscroll::arrow() const {
  const double d = distance();
  // The edge belongs to the dead zone: at exactly 12 px both arrows show and speedForDistance()
  // gives 0.
  if (std::abs(d) <= kDeadZone)
    return Arrow::Both;
  return d < 0 ? Arrow::Backward : Arrow::Forward;
}

double MiddleClickAutoscroll::distance() const {
  return m_axis == Qt::Vertical ? m_pointer.y() - m_origin.y() : m_pointer.x() - m_origin.x();
}

bool MiddleClickAutoscroll::listAttached() const {
  // The last term asks whether the item has a scroll range at all, not whether its content
  // overflows. The extent is tested separately by canStart() and tick().
  return m_flickable && m_flickable->isVisible() && isVisible() && window() && m_flickable->window() == window() &&
         scrollRange(m_flickable, scrollAxis(m_flickable));
}

bool MiddleClickAutoscroll::canStart(const QMouseEvent *event) const {
  // buttons() must equal the middle button exactly, so a press made while another button is held
  // does not start a run.
  if (isActive() || !m_clock || !isMouse(event) || event->buttons() != Qt::MiddleButton || !listAttached())
    return false;
  // listAttached() has just found a range for the same item and axis, so the optional holds a
  // value.
  const std::optional<ScrollRange> range = scrollRange(m_flickable, scrollAxis(m_flickable));
  if (range->extent() <= 0 || !m_flickable->property("interactive").toBool())
    return false;
  return !isInteractiveAt(window(), event->scenePosition());
}

void MiddleClickAutoscroll::mousePressEvent(QMouseEvent *event) {
  if (!canStart(event)) {
    // An ignored press goes on to the items further down instead of ending here.
    event->ignore();
    return;
  }
  event->accept();
  start(event->scenePosition());
}

void MiddleClickAutoscroll::start(QPointF windowPoint) {
  QQuickWindow *win = window();
  // Remembered because the item may move to another window during a run; stop() must then restore
  // the cursor and remove the filter where they were set.
  m_window = win;
  // The axis is fixed for the whole run, so distance() and the scroll steps agree on it.
  m_axis = scrollAxis(m_flickable);
  m_origin = windowPoint;
  m_pointer = windowPoint;
  m_startButtonDown = true;
  m_moved = false;
  m_lastElapsed = 0;
  m_stepper.reset();

  // From this assignment on isActive() is true.
  m_layer = createLayer(win->contentItem());

  // Saved before the blank cursor replaces it, since stop() puts this one back.
  m_windowCursor = win->cursor();
  win->setCursor(Qt::BlankCursor);
  win->installEventFilter(this);
  if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
    m_lifecycle =
        connect(app, &QGuiApplication::applicationStateChanged, this, &MiddleClickAutoscroll::handleApplicationState);
  // The ticker is kept between runs and built again only after setClock() has dropped it.
  if (!m_ticker) {
    m_ticker = std::make_unique<FrameTicker>(m_clock->clock());
    connect(m_ticker.get(), &FrameTicker::ticked, this, &MiddleClickAutoscroll::tick);
  }
  m_ticker->start();
  // The horizontal property also notifies through activeChanged, and the arrow through
  // pointerChanged, so both signals are needed to refresh the view.
  emit activeChanged();
  emit pointerChanged();
}

QQuickItem *MiddleClickAutoscroll::createLayer(QQuickItem *windowRoot) {
  QQuickItem *layer = nullptr;
  if (QQmlEngine *engine = qmlEngine(this)) {
    if (!m_layerComponent)
      m_layerComponent = std::make_unique<QQmlComponent>(engine, QUrl(QString::fromLatin1(kLayerView)));
    // Creation is split in two so that the autoscroll property and the parent are set before
    // completeCreate() finishes the bindings.
    QObject *made = m_layerComponent->beginCreate(qmlContext(this));
    layer = qobject_cast<QQuickItem *>(made);
    if (layer) {
      m_layerComponent->setInitialProperties(layer, {{QStringLiteral("autoscroll"), QVariant::fromValue(this)}});
      layer->setParentItem(windowRoot);
      m_layerComponent->completeCreate();
    } else {
      delete made;
    }
  }
  // Without the view (no engine) the layer still covers the window, drawing nothing.
  if (!layer) {
    layer = new QQuickItem;
    layer->setParentItem(windowRoot);
  }
  // Keeps the QML garbage collector from deleting the layer; stop() deletes it.
  QQmlEngine::setObjectOwnership(layer, QQmlEngine::CppOwnership);
  layer->setZ(kLayerZ);
  return layer;
}

void MiddleClickAutoscroll::stop() {
  // Makes a call without a run harmless, so callers need not check first.
  if (!m_layer)
    return;
  QPointer<QQuickItem> layer = m_layer;
  // Cleared before the rest, so that a nested call from the steps below returns at once. The local
  // pointer keeps the layer reachable for its deletion.
  m_layer = nullptr;
  m_startButtonDown = false;
  if (m_ticker)
    m_ticker->stop();
  disconnect(m_lifecycle);
  if (m_window) {
    m_window->removeEventFilter(this);
    m_window->setCursor(m_windowCursor);
  }
  // The starting press made this item the mouse grabber and its release never reached it.
  ungrabMouse();
  m_window = nullptr;
  if (layer) {
    layer->setVisible(false);
    layer->setParentItem(nullptr);
    // Deferred because stop() can be called from event handling or from QML that is still running.
    layer->deleteLater();
  }
  emit activeChanged();
}

void MiddleClickAutoscroll::tick(double elapsedMs) {
  if (!listAttached()) {
    stop();
    return;
  }
  // A stalled frame counts for 50 ms at most, so the list does not leap after a pause of, say, 300
  // ms. At 862 px/s a 16 ms frame moves about 13.8 px.
  const double dt = std::clamp(elapsedMs - m_lastElapsed, 0.0, kMaxFrameMs);
  // Updated before the early returns below, so time spent in the dead zone is not made up later as
  // one large step.
  m_lastElapsed = elapsedMs;
  // Content that has shrunk to fit pauses the scrolling without ending the run.
  if (scrollRange(m_flickable, m_axis)->extent() <= 0)
    return;
  const double d = distance();
  const double speed = speedForDistance(d);
  if (speed <= 0)
    return;
  // In content coordinates the list moves the way the pointer went, for lists laid out either
  // way: a bottom-up list's offset counts from its bottom, its contentY from its top.
  m_stepper.step(m_flickable, m_axis, (d > 0 ? 1 : -1) * speed * dt / 1000);
}

bool MiddleClickAutoscroll::eventFilter(QObject *watched, QEvent *event) {
  if (watched != m_window || !isActive())
    return QQuickItem::eventFilter(watched, event);
  return handleWindowEvent(event);
}

// The window's input while running: every pointer event is seen here first and none reaches the
// items underneath.
bool MiddleClickAutoscroll::handleWindowEvent(QEvent *event) {
  switch (event->type()) {
  // The press or wheel turn that ends a run is swallowed too, so it does not also click or scroll
  // what lies below.
  case QEvent::MouseButtonPress:
  case QEvent::MouseButtonDblClick:
  case QEvent::TouchBegin:
  case QEvent::TabletPress:
  case QEvent::Wheel:
  case QEvent::TouchCancel:
    stop();
    return true;
  case QEvent::MouseMove:
  case QEvent::MouseButtonRelease: {
    auto *mouse = static_cast<QMouseEvent *>(event);
    // Mouse events from other devices are swallowed but do not move the pointer.
    if (!isMouse(mouse))
      return true;
    if (mouse->scenePosition() != m_pointer)
      movePointer(mouse->scenePosition());
    if (m_startButtonDown) {
      // Measured in a straight line over both axes, and m_moved stays set: dragging 10 px out and
      // back still counts as a drag.
      if (QLineF(m_origin, m_pointer).length() > kClickSlop)
        m_moved = true;
      // A release after 4 px leaves the run going; after 7 px it ends it. Later releases are
      // ignored, as m_startButtonDown is then false.
      if (event->type() == QEvent::MouseButtonRelease && mouse->button() == Qt::MiddleButton) {
        m_startButtonDown = false;
        if (m_moved)
          stop();
      }
    }
    return true;
  }
  case QEvent::TouchUpdate:
  case QEvent::TouchEnd:
  case QEvent::TabletMove:
  case QEvent::TabletRelease:
    return true;
  case QEvent::Leave:
    stop();
    // The event is passed on so that the window can still do its own leave handling.
    return false;
  case QEvent::KeyPress:
    if (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
      stop();
      return true;
    }
    // Other keys keep working during a run.
    return false;
  default:
    return false;
  }
}

void MiddleClickAutoscroll::movePointer(QPointF windowPoint) {
  m_pointer = windowPoint;
  emit pointerChanged();
}

void MiddleClickAutoscroll::handleApplicationState(Qt::ApplicationState state) {
  if (state != Qt::ApplicationActive)
    stop();
}

void MiddleClickAutoscroll::itemChange(ItemChange change, const ItemChangeData &value) {
  if ((change == ItemVisibleHasChanged && !value.boolValue) || change == ItemSceneChange)
    stop();
  QQuickItem::itemChange(change, value);
}
