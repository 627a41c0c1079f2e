/*
 * Passes each call to a QWindow it does not own; once that window is destroyed, queries answer
 * false or empty and commands do nothing.
 */
#include "app_window.h"

#include <QWindow>

QtAppWindow::QtAppWindow(QWindow *window) : m_window(window) {}

bool QtAppWindow::isActive() const {
  return m_window && m_window->isVisible() && m_window->isActive();
}

QString QtAppWindow::title() const {
  return m_window ? m_window->title() : QString();
}

void QtAppWindow::setTitle(const QString &title) {
  if (m_window && m_window->title() != title)
    m_window->setTitle(title);
}

void QtAppWindow::bringToFront() {
  if (!m_window)
    return;
  // Clears only the minimized bit, so a maximized window stays maximized.
  m_window->setWindowStates(m_window->windowStates() & ~Qt::WindowMinimized);
  m_window->show();
  m_window->raise();
  m_window->requestActivate();
}
