#pragma once

#include <QObject>

// The application's lifecycle as the home screen observes it.
//
// From Qt: Qt::ApplicationActive is Resumed (back in the foreground: on the desktop the window
// got the focus again), Qt::ApplicationInactive is Inactive, Qt::ApplicationHidden is Hidden,
// Qt::ApplicationSuspended is Paused. Detached is the application going away for good:
// QCoreApplication::aboutToQuit, which also follows the closing of the last window.
class AppLifecycle : public QObject {
  Q_OBJECT
public:
  enum class State { Resumed, Inactive, Hidden, Paused, Detached };
  Q_ENUM(State)

  using QObject::QObject;

  static State fromQt(Qt::ApplicationState state);

signals:
  void changed(AppLifecycle::State state);
};

// The lifecycle of the running QGuiApplication.
class QtAppLifecycle final : public AppLifecycle {
  Q_OBJECT
public:
  explicit QtAppLifecycle(QObject *parent = nullptr);
};
