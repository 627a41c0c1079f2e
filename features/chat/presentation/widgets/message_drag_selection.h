#pragma once

#include "frame_ticker.h"
#include "scroll_range.h"

#include <QPointF>
#include <QPointer>
#include <QQuickItem>
#include <QSet>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

class MessageListModel;
class QQuickWindow;

// Selecting a run of messages by dragging over them with the left mouse button, like lines of
// text. It wraps the message list and lets every event through to it until a press on a message
// has moved 5 px up or down; from then on the run from the pressed message to the one under the
// pointer joins the selection as it was at the press, or leaves it when the pressed message was
// selected. Near the top or bottom edge the list scrolls so the run can grow past what is shown.
// Escape clears the selection. The conversation owns the selection: this only proposes new sets
// (`selectionRequested`), made of messages that are not pending.
class MessageDragSelection : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  Q_MOC_INCLUDE("message_list_model.h")
  Q_PROPERTY(QQuickItem *flickable READ flickable WRITE setFlickable NOTIFY flickableChanged)
  Q_PROPERTY(FrameClock *clock READ clock WRITE setClock NOTIFY clockChanged)
  // The selectable messages in list order and the current selection.
  Q_PROPERTY(MessageListModel *model READ model WRITE setModel NOTIFY modelChanged)
  Q_PROPERTY(bool dragging READ isDragging NOTIFY draggingChanged)

public:
  static constexpr double kStartDistance = 5;
  static constexpr double kMaxEdgeZone = 64;
  static constexpr double kEdgeSpeed = 1250;
  static constexpr double kMaxFrameMs = 50;

  // How deep `y` lies in the edge zones of an area `height` high: from −1 (at or above the top)
  // through 0 (between the zones) to 1 (at or below the bottom).
  static double edgeDepth(double y, double height);

  explicit MessageDragSelection(QQuickItem *parent = nullptr);
  ~MessageDragSelection() override;

  QQuickItem *flickable() const { return m_flickable.data(); }
  void setFlickable(QQuickItem *flickable);
  FrameClock *clock() const { return m_clock.data(); }
  void setClock(FrameClock *clock);
  MessageListModel *model() const { return m_model.data(); }
  void setModel(MessageListModel *model);
  // Past the start distance, with the list scrolling at the edges.
  bool isDragging() const;

  // The message whose row is at `y` (this item's coordinates); with `nearest`, else the row
  // closest to it.
  std::optional<qint64> rowAt(double y, bool nearest) const;

signals:
  void flickableChanged();
  void clockChanged();
  void modelChanged();
  void draggingChanged();
  void selectionRequested(const QVariantList &ids);

protected:
  bool childMouseEventFilter(QQuickItem *item, QEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void mouseUngrabEvent() override;
  bool eventFilter(QObject *watched, QEvent *event) override;
  void itemChange(ItemChange change, const ItemChangeData &value) override;

private:
  // Each returns whether the event is taken from the items underneath.
  bool handlePress(QMouseEvent *event);
  bool handleMove(QMouseEvent *event);
  bool handleRelease(QMouseEvent *event);
  void cancelOtherGestures(QMouseEvent *event);
  void tick(double elapsedMs);
  void updateRange();
  void reset();
  bool handleEscape();
  bool shown() const;
  void requestSelection(const QSet<qint64> &ids);
  void watchWindow(QQuickWindow *window);
  void handleApplicationState(Qt::ApplicationState state);

  QPointer<QQuickItem> m_flickable;
  QPointer<FrameClock> m_clock;
  QPointer<MessageListModel> m_model;
  std::unique_ptr<FrameTicker> m_ticker;
  QPointer<QQuickWindow> m_window;
  std::optional<qint64> m_anchorId;
  std::optional<qint64> m_lastRowId;
  QPointF m_pressPosition;
  QPointF m_pointer;
  QSet<qint64> m_baseSelection;
  ScrollStepper m_stepper;
  double m_lastElapsed = 0;
};
