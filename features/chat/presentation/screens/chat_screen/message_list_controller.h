#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

class QPropertyAnimation;

// The conversation's hold on its message list view (a reversed ListView): where it is
// scrolled, measured from the newest end, and the jumps and animations the conversation asks
// for. The view hands its list in; until then (and after the list is gone) it is detached and
// every request does nothing.
class MessageListController : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Owned by the conversation")
  Q_PROPERTY(QQuickItem *listView READ listView WRITE setListView NOTIFY attachedChanged)
  Q_PROPERTY(bool attached READ isAttached NOTIFY attachedChanged)
  // Distance from the newest end, in logical pixels.
  Q_PROPERTY(double offset READ offset NOTIFY scrolled)
  Q_PROPERTY(double maxScrollExtent READ maxScrollExtent NOTIFY scrolled)

public:
  struct Metrics {
    bool attached = false;
    double offset = 0;    // from the newest end
    double maxExtent = 0; // the offset of the oldest end
  };

  explicit MessageListController(QObject *parent = nullptr);
  ~MessageListController() override;

  QQuickItem *listView() const { return m_list.data(); }
  void setListView(QQuickItem *list);
  bool isAttached() const { return !m_list.isNull(); }
  Metrics metrics() const;
  double offset() const { return metrics().offset; }
  double maxScrollExtent() const { return metrics().maxExtent; }

  // Straight to the newest end, without animation.
  void jumpToLatest();
  // To an offset from the newest end, clamped to the extents, easing out over `ms`.
  QCoro::Task<> animateTo(double offset, int ms);
  // When the row is built, laid out and inside the viewport: brings its centre to the
  // viewport's centre (clamped) over `ms`, and reports true; otherwise false.
  QCoro::Task<bool> animateToRow(int row, int ms);
  // The jump control's action: eases to the newest end over 260 ms.
  Q_INVOKABLE void scrollToLatest();
  // The same once the window has drawn its next frame.
  void scrollToLatestAfterFrame();
  void jumpToLatestAfterFrame();

signals:
  void attachedChanged();
  // Any change of the position or the extents.
  void scrolled();

private slots:
  void noteOffset();

private:
  void keepOffsetOnResize();
  double contentY() const;
  double minContentY() const;
  double maxContentY() const;
  QCoro::Task<> animateContentY(double target, int ms);

  QPointer<QQuickItem> m_list;
  QPointer<QPropertyAnimation> m_animation;
  // The offset before the last change of the viewport's height.
  double m_lastOffset = 0;
  double m_settledHeight = 0;
};
