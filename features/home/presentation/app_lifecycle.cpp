/*
 * Translates Qt's application state signals into lifecycle states and passes them on through one
 * signal.
 */
#include "app_lifecycle.h"

#include <QGuiApplication>

AppLifecycle::State AppLifecycle::fromQt(Qt::ApplicationState state) {
  switch (state) {
  case Qt::ApplicationActive:
    return State::Resumed;
  case Qt::ApplicationInactive:
    return State::Inactive;
  case Qt::ApplicationHidden:
    return State::Hidden;
  case Qt::ApplicationSuspended:
    return State::Paused;
  }
  // Reached for a value outside the four enumerators.
  return State::Inactive;
}

QtAppLifecycle::QtAppLifecycle(QObject *parent) : AppLifecycle(parent) {
  auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
  // Without a GUI application nothing is connected, so this object stays silent.
  if (!app)
    return;
  connect(app, &QGuiApplication::applicationStateChanged, this,
          [this](Qt::ApplicationState state) { emit changed(fromQt(state)); });
  connect(app, &QCoreApplication::aboutToQuit, this, [this] { emit changed(State::Detached); });
}
