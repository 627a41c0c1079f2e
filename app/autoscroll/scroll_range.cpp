/*
 * Reads and moves the scroll position of a Flickable through its named properties, along either
 * axis. scrollRange() works out the current position and its limits, and setScrollPosition()
 * writes a new one. ScrollStepper joins the two: it clamps a step to the range, writes it and
 * remembers both the intended and the resulting position for the next step.
 */
#include "scroll_range.h"

#include <QQuickItem>

namespace {

double number(const QQuickItem *item, const char *name) {
  return item->property(name).toDouble();
}

// QQuickListView's BottomToTop; the enum itself is private to Qt Quick.
constexpr int kBottomToTop = 1;

} // namespace

std::optional<ScrollRange> scrollRange(const QQuickItem *flickable, Qt::Orientation axis) {
  // The presence of contentY is what tells a Flickable from other items.
  if (!flickable || !flickable->property("contentY").isValid())
    return std::nullopt;
  const bool vertical = axis == Qt::Vertical;
  const double origin = number(flickable, vertical ? "originY" : "originX");
  const double start = origin - number(flickable, vertical ? "topMargin" : "leftMargin");
  // With origin 0, margins of 10, a content height of 1000 and a viewport of 400, the range runs
  // from -10 to 610.
  const double end = origin + number(flickable, vertical ? "contentHeight" : "contentWidth") +
                     number(flickable, vertical ? "bottomMargin" : "rightMargin") -
                     (vertical ? flickable->height() : flickable->width());
  ScrollRange range;
  range.position = number(flickable, vertical ? "contentY" : "contentX");
  const bool bottomUp = vertical && flickable->property("verticalLayoutDirection").toInt() == kBottomToTop;
  // Content of 100 in a viewport of 400 without margins, at origin 0, gives start 0 and end -300.
  // Bottom-up both limits become -300, otherwise both become 0.
  if (bottomUp) {
    range.min = std::min(start, end);
    range.max = end;
  } else {
    range.min = start;
    range.max = std::max(start, end);
  }
  return range;
}

void setScrollPosition(QQuickItem *flickable, Qt::Orientation axis, double position) {
  flickable->setProperty(axis == Qt::Vertical ? "contentY" : "contentX", position);
}

Qt::Orientation scrollAxis(const QQuickItem *flickable) {
  // ListView.Horizontal is 1; a Flickable without the property scrolls vertically here.
  return flickable && flickable->property("orientation").toInt() == 1 ? Qt::Horizontal : Qt::Vertical;
}

void ScrollStepper::step(QQuickItem *flickable, Qt::Orientation axis, double delta) {
  const std::optional<ScrollRange> range = scrollRange(flickable, axis);
  if (!range)
    return;
  // If 10.4 was intended and the list landed on 10, a position still at 10 continues from 10.4.
  // Any other position means something else moved the list, and the carried value is dropped.
  const double from = m_intended && range->position == m_landed ? *m_intended : range->position;
  const double next = range->clamp(from + delta);
  if (next == from)
    return;
  setScrollPosition(flickable, axis, next);
  m_intended = next;
  // Read back because the list may have rounded the value just written.
  m_landed = scrollRange(flickable, axis)->position;
}
