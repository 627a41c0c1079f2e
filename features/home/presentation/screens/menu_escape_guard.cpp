#include "menu_escape_guard.h"

#include <QKeyEvent>
#include <QQuickWindow>

namespace {

// Popups of the controls library live in an overlay item over the window's content: one that
// holds a visible item means a dialog or menu is open.
bool popupOpen(const QQuickWindow *window) {
  for (const QQuickItem *child : window->contentItem()->childItems()) {
    if (!child->inherits("QQuickOverlay"))
      continue;
    for (const QQuickItem *popup : child->childItems())
      if (popup->isVisible())
        return true;
  }
  return false;
}

} // namespace

MenuEscapeGuard::MenuEscapeGuard(QQuickItem *parent) : QQuickItem(parent) {
  setFlag(ItemIsFocusScope);
}

MenuEscapeGuard::~MenuEscapeGuard() {
  watch(nullptr);
}

void MenuEscapeGuard::setActive(bool active) {
  if (active == m_active)
    return;
  m_active = active;
  // A disabled subtree takes no focus, loses the focus it had (getting it back when enabled
  // again) and is left out of the Tab chain.
  setEnabled(!active);
  emit activeChanged();
}

void MenuEscapeGuard::itemChange(ItemChange change, const ItemChangeData &value) {
  if (change == ItemSceneChange)
    watch(value.window);
  QQuickItem::itemChange(change, value);
}

void MenuEscapeGuard::watch(QQuickWindow *window) {
  if (m_window == window)
    return;
  if (m_window)
    m_window->removeEventFilter(this);
  m_window = window;
  if (m_window)
    m_window->installEventFilter(this);
}

bool MenuEscapeGuard::eventFilter(QObject *watched, QEvent *event) {
  if (watched == m_window && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease ||
                              event->type() == QEvent::ShortcutOverride)) {
    auto *key = static_cast<QKeyEvent *>(event);
    if (event->type() == QEvent::ShortcutOverride) {
      // Claimed, so no shortcut of the content fires for an Escape the guard takes.
      if (m_active && key->key() == Qt::Key_Escape && pageIsCurrent()) {
        event->accept();
        return true;
      }
      return false;
    }
    return handleKey(key);
  }
  return QQuickItem::eventFilter(watched, event);
}

bool MenuEscapeGuard::pageIsCurrent() const {
  // Pages under the top one are hidden, and so is this item with them.
  return isVisible() && window() && !popupOpen(window());
}

bool MenuEscapeGuard::handleKey(QKeyEvent *event) {
  if (!m_active || event->key() != Qt::Key_Escape || !pageIsCurrent())
    return false;
  // Down, repeat and up are all taken; only a first press steps back.
  if (event->type() == QEvent::KeyPress && !event->isAutoRepeat())
    emit escape();
  event->accept();
  return true;
}
