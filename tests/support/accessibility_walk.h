#pragma once

#include <QAccessible>
#include <QQuickItem>
#include <QQuickView>
#include <QStringList>

// What a screen reader finds in a window: every control it could operate (buttons, fields,
// switches, list rows, menu entries, tabs) that it would have to announce without a name.
// Turn accessibility on before the view loads, so the controls set up their roles.
namespace accessibility_walk {

inline void activate() { QAccessible::setActive(true); }

inline bool isControl(QAccessible::Role role) {
  switch (role) {
  case QAccessible::Button:
  case QAccessible::CheckBox:
  case QAccessible::RadioButton:
  case QAccessible::EditableText:
  case QAccessible::ListItem:
  case QAccessible::MenuItem:
  case QAccessible::PageTab:
  case QAccessible::ComboBox:
  case QAccessible::SpinBox:
  case QAccessible::Slider:
  case QAccessible::Link:
  case QAccessible::ButtonMenu:
  case QAccessible::ButtonDropDown:
    return true;
  default:
    return false;
  }
}

inline QString describe(QAccessibleInterface *element) {
  QObject *object = element->object();
  QString where = object ? QString::fromLatin1(object->metaObject()->className()) : QStringLiteral("?");
  if (object && !object->objectName().isEmpty())
    where += QLatin1Char(' ') + object->objectName();
  for (QObject *up = object ? object->parent() : nullptr; up && where.size() < 160; up = up->parent())
    if (!up->objectName().isEmpty()) {
      where += QStringLiteral(" in ") + up->objectName();
      break;
    }
  return QStringLiteral("%1 (role %2)").arg(where).arg(int(element->role()));
}

struct Findings {
  int controls = 0;      // every control a screen reader is offered
  QStringList unnamed;   // those among them it could not name
};

inline void walk(QAccessibleInterface *element, Findings &out, int depth) {
  if (!element || !element->isValid() || depth > 200)
    return;
  if (element->state().invisible)
    return;
  if (isControl(element->role())) {
    ++out.controls;
    if (element->text(QAccessible::Name).trimmed().isEmpty())
      out.unnamed << describe(element);
  }
  for (int i = 0; i < element->childCount(); ++i)
    walk(element->child(i), out, depth + 1);
}

// The controls shown in the window, its popups included.
inline Findings controlsOf(QQuickWindow *window) {
  Findings out;
  walk(QAccessible::queryAccessibleInterface(window), out, 0);
  return out;
}

} // namespace accessibility_walk
