#pragma once

#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

class QKeyEvent;
class QQuickWindow;

// Holds the desktop home's dialog list while an overlay (sidebar or panel) is open: Escape is
// taken before any focused control sees it and handed to `escape`, and the content can neither
// take the keyboard focus nor keep it. Escape is left alone while the guard's page is not the
// top one or a popup (a dialog or menu of a panel) is open above it.
class MenuEscapeGuard : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)

public:
  explicit MenuEscapeGuard(QQuickItem *parent = nullptr);
  ~MenuEscapeGuard() override;

  bool active() const { return m_active; }
  void setActive(bool active);

  // The early key handler: true when the event is Escape's and was taken.
  bool handleKey(QKeyEvent *event);
  // The guard's page is shown on top and no popup is open in its window.
  bool pageIsCurrent() const;

signals:
  void activeChanged();
  // Escape was pressed while active.
  void escape();

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;
  void itemChange(ItemChange change, const ItemChangeData &value) override;

private:
  void watch(QQuickWindow *window);

  bool m_active = false;
  QPointer<QQuickWindow> m_window;
};
