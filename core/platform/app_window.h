#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QWindow;

// The main window as the application sees it: whether the user is in it, its title, and
// bringing it to the front. A QObject, so the screens that use it can tell when it is gone.
class AppWindow : public QObject {
  Q_OBJECT
public:
  using QObject::QObject;
  virtual bool isActive() const = 0;
  virtual QString title() const = 0;
  virtual void setTitle(const QString &title) = 0;
  virtual void bringToFront() = 0;
};

class QtAppWindow final : public AppWindow {
public:
  explicit QtAppWindow(QWindow *window);
  bool isActive() const override;
  QString title() const override;
  void setTitle(const QString &title) override;
  void bringToFront() override;

private:
  QPointer<QWindow> m_window;
};
