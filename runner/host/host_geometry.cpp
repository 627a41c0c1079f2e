#include "host_geometry.h"

#include <cmath>

namespace {
int scaled(int logical, int dpi) { return int(std::lround(double(logical) * dpi / HostGeometry::kBaseDpi)); }
} // namespace

HostGeometry HostGeometry::forDpi(int dpi) {
  if (dpi <= 0)
    dpi = kBaseDpi;
  return HostGeometry{
      QPoint(scaled(kOrigin.x(), dpi), scaled(kOrigin.y(), dpi)),
      QSize(scaled(kSize.width(), dpi), scaled(kSize.height(), dpi)),
      QSize(scaled(kMinimumClientSize.width(), dpi), scaled(kMinimumClientSize.height(), dpi)),
  };
}

std::optional<bool> darkTitleBarFor(std::optional<quint32> appsUseLightTheme) {
  if (!appsUseLightTheme)
    return std::nullopt;
  return *appsUseLightTheme == 0;
}
