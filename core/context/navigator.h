#pragma once

#include <QString>
#include <QUrl>
#include <QVariant>

#include <qcoro/qcorotask.h>

// Moves between the application's full-screen locations by path.
class Navigator {
public:
  virtual ~Navigator() = default;

  // Replaces the whole page stack by the target page; the previous screens are discarded.
  virtual void go(const QString &path, const QVariant &value = {}) = 0;
  // Puts the target page on top; completes when that page is closed.
  virtual QCoro::Task<> push(const QString &path) = 0;
  // Puts a page that has no location of its own (a screen opened from another one) on top:
  // `view` showing `state`, which the navigator then owns. Completes when that page is closed.
  virtual QCoro::Task<> pushPage(QUrl view, QObject *state) = 0;
  // Closes the top page when it was pushed; the page below shows again.
  virtual void pop() = 0;
};
