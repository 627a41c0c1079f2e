#pragma once

#include <QPoint>
#include <QSize>

#include <optional>

// The main window's placement in logical pixels, and its arithmetic for a monitor's DPI.
struct HostGeometry {
  static constexpr QPoint kOrigin{10, 10};
  static constexpr QSize kSize{1280, 720};
  static constexpr QSize kMinimumClientSize{960, 680};
  static constexpr int kBaseDpi = 96;

  QPoint origin;
  QSize size;
  QSize minimumClientSize;

  // The logical geometry scaled to physical pixels for a monitor of the given DPI.
  static HostGeometry forDpi(int dpi);
};

// The title bar follows the system's app mode: dark when "AppsUseLightTheme" is 0, light for any
// other value, unchanged when the value cannot be read.
std::optional<bool> darkTitleBarFor(std::optional<quint32> appsUseLightTheme);
