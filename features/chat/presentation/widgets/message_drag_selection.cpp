#include "message_drag_selection.h"

#include "frame_ticker.h"
#include "message_list_model.h"
#include "scroll_range.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QQuickWindow>

#include <algorithm>
#include <cmath>

namespace {

bool isMouse(const QPointerEvent *event) {
  return event->pointingDevice() && event->pointingDevice()->type() == QInputDevice::DeviceType::Mouse;
}

bool primaryAlone(const QMouseEvent *event) {
  return isMouse(event) && event->button() == Qt::LeftButton && event->buttons() == Qt::LeftButton;
}

// A menu or dialog of the window has the keyboard: the conversation cannot take it now.
bool focusInPopup(const QQuickWindow *window) {
  for (QQuickItem *item = window ? window->activeFocusItem() : nullptr; item; item = item->parentItem())
    if (item->inherits("QQuickPopupItem"))
      return true;
  return false;
}

} // namespace

double MessageDragSelection::edgeDepth(double y, double height) {
  const double zone = std::clamp(height / 3, 1.0, kMaxEdgeZone);
  double depth = 0;
  if (y < zone)
    depth = (y - zone) / zone;
  else if (y > height - zone)
    depth = (y - (height - zone)) / zone;
  return std::clamp(depth, -1.0, 1.0);
}

MessageDragSelection::MessageDragSelection(QQuickItem *parent) : QQuickItem(parent) {
  setFiltersChildMouseEvents(true);
  setAcceptedMouseButtons(Qt::LeftButton);
  if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
    connect(app, &QGuiApplication::applicationStateChanged, this, &MessageDragSelection::handleApplicationState);
}

MessageDragSelection::~MessageDragSelection() {
  watchWindow(nullptr);
}

void MessageDragSelection::setFlickable(QQuickItem *flickable) {
  if (flickable == m_flickable)
    return;
  reset();
  m_flickable = flickable;
  emit flickableChanged();
}

void MessageDragSelection::setClock(FrameClock *clock) {
  if (clock == m_clock)
    return;
  reset();
  m_ticker.reset();
  m_clock = clock;
  if (clock) {
    m_ticker = std::make_unique<FrameTicker>(clock->clock());
    connect(m_ticker.get(), &FrameTicker::ticked, this, &MessageDragSelection::tick);
  }
  emit clockChanged();
}

void MessageDragSelection::setModel(MessageListModel *model) {
  if (model == m_model)
    return;
  reset();
  m_model = model;
  emit modelChanged();
}

bool MessageDragSelection::isDragging() const {
  return m_ticker && m_ticker->isActive();
}

bool MessageDragSelection::shown() const {
  return isVisible() && window() && height() > 0 && m_flickable && m_flickable->isVisible();
}

std::optional<qint64> MessageDragSelection::rowAt(double y, bool nearest) const {
  const double h = height();
  if (!m_flickable || !isVisible() || h <= 0)
    return std::nullopt;
  y = std::clamp(y, 0.0, h);
  auto *content = m_flickable->property("contentItem").value<QQuickItem *>();
  if (!content)
    return std::nullopt;

  struct Row {
    int index;
    qint64 id;
    double top;
    double bottom;
  };
  std::vector<Row> rows;
  for (QQuickItem *child : content->childItems()) {
    const QVariant id = child->property("messageId");
    if (!id.isValid() || !child->isVisible())
      continue;
    // Rows the list keeps for reuse stay among its children: only those it shows count.
    const int index = child->property("index").toInt();
    QQuickItem *shownAt = nullptr;
    QMetaObject::invokeMethod(m_flickable, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, shownAt), Q_ARG(int, index));
    if (shownAt != child)
      continue;
    const double top = child->mapToItem(this, QPointF(0, 0)).y();
    const double bottom = top + child->height();
    if (bottom <= 0 || top >= h)
      continue;
    rows.push_back({index, id.toLongLong(), top, bottom});
  }
  // Newest first, as the list makes them; on a tie of distances the first one wins.
  std::sort(rows.begin(), rows.end(), [](const Row &a, const Row &b) { return a.index < b.index; });

  std::optional<qint64> best;
  double bestDistance = 0;
  for (const Row &row : rows) {
    if (row.top <= y && y < row.bottom)
      return row.id;
    const double distance = y >= row.top ? y - row.bottom : row.top - y;
    if (nearest && (!best || distance < bestDistance)) {
      best = row.id;
      bestDistance = distance;
    }
  }
  return best;
}

bool MessageDragSelection::childMouseEventFilter(QQuickItem *item, QEvent *event) {
  Q_UNUSED(item)
  switch (event->type()) {
  case QEvent::MouseButtonPress:
    return handlePress(static_cast<QMouseEvent *>(event));
  case QEvent::MouseMove:
    return handleMove(static_cast<QMouseEvent *>(event));
  case QEvent::MouseButtonRelease:
    return handleRelease(static_cast<QMouseEvent *>(event));
  default:
    return false;
  }
}

// Presses that no row, link or list took (the list not scrolling, say) still start a drag.
void MessageDragSelection::mousePressEvent(QMouseEvent *event) {
  handlePress(event);
  event->setAccepted(m_anchorId.has_value());
}

void MessageDragSelection::mouseMoveEvent(QMouseEvent *event) {
  handleMove(event);
}

void MessageDragSelection::mouseReleaseEvent(QMouseEvent *event) {
  handleRelease(event);
}

void MessageDragSelection::mouseUngrabEvent() {
  // Someone else took the pointer (a menu, the window losing it): the drag is cancelled.
  if (isDragging())
    reset();
}

bool MessageDragSelection::handlePress(QMouseEvent *event) {
  // Other buttons pressed during a drag do nothing.
  if (isDragging())
    return true;
  m_anchorId.reset();
  if (!primaryAlone(event) || !m_model)
    return false;
  const QPointF at = mapFromScene(event->scenePosition());
  const std::optional<qint64> row = rowAt(at.y(), false);
  if (!row)
    return false;
  m_anchorId = row;
  m_lastRowId.reset();
  m_pressPosition = at;
  m_pointer = at;
  m_baseSelection = m_model->selectedMessageIds();
  return false;
}

bool MessageDragSelection::handleMove(QMouseEvent *event) {
  if (!m_anchorId)
    return false;
  m_pointer = mapFromScene(event->scenePosition());
  // The next frame takes the new position.
  if (isDragging())
    return true;
  if (std::abs(m_pointer.y() - m_pressPosition.y()) < kStartDistance || !m_ticker)
    return false;
  // A swipe, a link or a button that already took the pointer keeps it.
  QObject *grabber = event->exclusiveGrabber(event->point(0));
  if (grabber && grabber != this) {
    m_anchorId.reset();
    return false;
  }
  grabMouse();
  cancelOtherGestures(event);
  m_lastElapsed = 0;
  m_stepper.reset();
  m_ticker->start();
  emit draggingChanged();
  updateRange();
  return true;
}

// A drag is no tap and no long press on the row it started on: the handlers watching the press
// are told it was cancelled, as when a list takes a press over to scroll, and let go of it.
void MessageDragSelection::cancelOtherGestures(QMouseEvent *event) {
  const QEventPoint &point = event->point(0);
  const QPointingDevice *device = event->pointingDevice();
  for (const QPointer<QObject> &watcher : event->passiveGrabbers(point))
    if (watcher)
      emit const_cast<QPointingDevice *>(device)->grabChanged(watcher, QPointingDevice::CancelGrabPassive, event,
                                                              point);
  event->clearPassiveGrabbers(point);
}

bool MessageDragSelection::handleRelease(QMouseEvent *event) {
  if (!isDragging()) {
    m_anchorId.reset();
    return false;
  }
  m_pointer = mapFromScene(event->scenePosition());
  updateRange();
  reset();
  return true;
}

// The pointer stays with this item until its release, so the rest of a drag that was reset
// (by Escape, say) does not scroll the list or tap a row.
void MessageDragSelection::reset() {
  const bool wasDragging = isDragging();
  if (m_ticker)
    m_ticker->stop();
  m_anchorId.reset();
  m_lastRowId.reset();
  m_baseSelection.clear();
  if (wasDragging)
    emit draggingChanged();
}

void MessageDragSelection::tick(double elapsedMs) {
  if (!m_flickable || !shown()) {
    reset();
    return;
  }
  const double dt = std::clamp(elapsedMs - m_lastElapsed, 0.0, kMaxFrameMs);
  m_lastElapsed = elapsedMs;
  const double depth = edgeDepth(m_pointer.y(), height());
  // In content coordinates the top edge scrolls up for lists laid out either way.
  if (depth != 0)
    m_stepper.step(m_flickable, Qt::Vertical, depth * kEdgeSpeed * dt / 1000);
  // The list places its rows for the new position at once, so the boxes read here are current.
  updateRange();
}

void MessageDragSelection::updateRange() {
  if (!shown() || !isDragging() || !m_anchorId || !m_model)
    return;
  const std::optional<qint64> row = rowAt(m_pointer.y(), true);
  if (!row || row == m_lastRowId)
    return;
  const QList<qint64> ordered = m_model->nonPendingIds();
  const qsizetype anchorIndex = ordered.indexOf(*m_anchorId);
  if (anchorIndex < 0) {
    // The pressed message is gone, or was never selectable (still being sent).
    reset();
    return;
  }
  const qsizetype rowIndex = ordered.indexOf(*row);
  // A message still being sent is skipped: the run stays as it was and the drag goes on.
  if (rowIndex < 0)
    return;
  m_lastRowId = row;
  const qsizetype first = std::min(anchorIndex, rowIndex);
  const qsizetype last = std::max(anchorIndex, rowIndex);

  QSet<qint64> next;
  if (!m_baseSelection.isEmpty()) {
    const QSet<qint64> present(ordered.begin(), ordered.end());
    for (const qint64 id : std::as_const(m_baseSelection))
      if (present.contains(id))
        next.insert(id);
  }
  const bool deselect = m_baseSelection.contains(*m_anchorId);
  for (qsizetype i = first; i <= last; ++i) {
    if (deselect)
      next.remove(ordered[i]);
    else
      next.insert(ordered[i]);
  }
  requestSelection(next);
}

void MessageDragSelection::requestSelection(const QSet<qint64> &ids) {
  QVariantList list;
  list.reserve(ids.size());
  for (const qint64 id : ids)
    list.append(id);
  emit selectionRequested(list);
}

bool MessageDragSelection::handleEscape() {
  const bool selected = m_model && !m_model->selectedMessageIds().isEmpty();
  if (!m_anchorId && !selected && !isDragging())
    return false;
  if (focusInPopup(window()) || !isEnabled() || !isVisible())
    return false;
  reset();
  requestSelection({});
  return true;
}

bool MessageDragSelection::eventFilter(QObject *watched, QEvent *event) {
  if (watched == m_window && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape)
    return handleEscape();
  return QQuickItem::eventFilter(watched, event);
}

void MessageDragSelection::watchWindow(QQuickWindow *window) {
  if (window == m_window)
    return;
  if (m_window)
    m_window->removeEventFilter(this);
  m_window = window;
  // Escape is seen before the focused item, for as long as this is in the window.
  if (window)
    window->installEventFilter(this);
}

void MessageDragSelection::handleApplicationState(Qt::ApplicationState state) {
  if (state != Qt::ApplicationActive)
    reset();
}

void MessageDragSelection::itemChange(ItemChange change, const ItemChangeData &value) {
  if (change == ItemVisibleHasChanged && !value.boolValue)
    reset();
  if (change == ItemSceneChange) {
    reset();
    watchWindow(value.window);
  }
  QQuickItem::itemChange(change, value);
}
