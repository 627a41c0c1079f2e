#pragma once

#include <Qt>

#include <algorithm>
#include <optional>

class QQuickItem;

// Where a Flickable stands along one axis and how far it can go, in its content coordinates
// (contentY or contentX). A list laid out bottom to top keeps content shorter than its viewport
// at the bottom end, any other at its start; either way such content has an extent of 0.
struct ScrollRange {
  double position = 0;
  double min = 0;
  double max = 0;

  double extent() const { return max - min; }
  double clamp(double p) const { return std::clamp(p, min, max); }
};

// Nothing for an item that is not a Flickable.
std::optional<ScrollRange> scrollRange(const QQuickItem *flickable, Qt::Orientation axis);
void setScrollPosition(QQuickItem *flickable, Qt::Orientation axis, double position);
// A ListView's orientation; vertical for any other Flickable.
Qt::Orientation scrollAxis(const QQuickItem *flickable);

// Moves a Flickable by fractions of a pixel a frame. A ListView puts its position back on a whole
// pixel whenever it makes rows; the fraction is carried here, so that slow speeds still add up
// and fast ones keep their rate. A move by anyone else starts it afresh from there.
class ScrollStepper {
public:
  void step(QQuickItem *flickable, Qt::Orientation axis, double delta);
  void reset() { m_intended.reset(); }

private:
  std::optional<double> m_intended;
  double m_landed = 0;
};
