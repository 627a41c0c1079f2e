/*
 * Judges a window by width alone.
 */
#include "adaptive_layout.h"

#include <cmath>

// NaN and the breakpoint itself give false.
bool AdaptiveLayout::isMobile(double windowWidth) {
  return !std::isnan(windowWidth) && windowWidth < kMobileBreakpoint;
}
