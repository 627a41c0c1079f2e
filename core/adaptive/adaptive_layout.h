#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

// The one desktop/mobile rule: a window narrower than 900 logical pixels is mobile.
class AdaptiveLayout : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(double breakpoint READ breakpoint CONSTANT)

public:
  static constexpr double kMobileBreakpoint = 900.0;

  explicit AdaptiveLayout(QObject *parent = nullptr) : QObject(parent) {}

  // False for 900 and wider, and for a width that is not a number.
  Q_INVOKABLE static bool isMobile(double windowWidth);
  Q_INVOKABLE static bool isDesktop(double windowWidth) { return !isMobile(windowWidth); }
  static double breakpoint() { return kMobileBreakpoint; }
};
