/*
 * Scales logical pixels to a monitor's DPI and picks the title bar's mode. Points, sizes and the
 * whole window geometry go through the integer overload, so they share its rounding and limits.
 */
#include "host_geometry.h"

#include <algorithm>
#include <climits>
#include <cmath>

int scaleForDpi(int logical, int dpi) {
  if (dpi <= 0)
    dpi = HostGeometry::kBaseDpi;
  // A DPI comes from the system; clamp so no monitor can push the product out of range.
  const double physical = std::round(double(logical) * dpi / HostGeometry::kBaseDpi);
  // Clamped while still a double, because converting an out-of-range double to int is undefined.
  // For example, 15 at 120 DPI is 18.75 and becomes 19.
  return int(std::clamp(physical, double(INT_MIN), double(INT_MAX)));
}

HostPoint scaleForDpi(HostPoint logical, int dpi) {
  return {scaleForDpi(logical.x, dpi), scaleForDpi(logical.y, dpi)};
}

HostSize scaleForDpi(HostSize logical, int dpi) {
  return {scaleForDpi(logical.width, dpi), scaleForDpi(logical.height, dpi)};
}

HostGeometry HostGeometry::forDpi(int dpi) {
  return HostGeometry{scaleForDpi(kOrigin, dpi), scaleForDpi(kSize, dpi), scaleForDpi(kMinimumClientSize, dpi)};
}

std::optional<bool> darkTitleBarFor(std::optional<std::uint32_t> appsUseLightTheme) {
  if (!appsUseLightTheme)
    return std::nullopt;
  return *appsUseLightTheme == 0;
}
