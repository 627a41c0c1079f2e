#pragma once

#include <cstdint>
#include <optional>

// Pixel arithmetic and the title-bar rule of the desktop host, free of any toolkit so the Linux
// host and the Win32 host share one tested copy.
struct HostPoint {
  int x = 0;
  int y = 0;
  bool operator==(const HostPoint &) const = default;
};

struct HostSize {
  int width = 0;
  int height = 0;
  bool operator==(const HostSize &) const = default;
};

// The main window's placement in logical pixels, and its arithmetic for a monitor's DPI.
struct HostGeometry {
  static constexpr HostPoint kOrigin{10, 10};
  static constexpr HostSize kSize{1280, 720};
  static constexpr HostSize kMinimumClientSize{960, 680};
  static constexpr int kBaseDpi = 96;

  HostPoint origin;
  HostSize size;
  HostSize minimumClientSize;

  // The logical geometry scaled to physical pixels for a monitor of the given DPI.
  static HostGeometry forDpi(int dpi);
};

// Logical pixels to physical ones on a monitor of `dpi` (96 is 100 %), rounded to the nearest
// pixel; an unknown DPI (0 or less) counts as 96.
int scaleForDpi(int logical, int dpi);
HostPoint scaleForDpi(HostPoint logical, int dpi);
HostSize scaleForDpi(HostSize logical, int dpi);

// The title bar follows the system's app mode: dark when "AppsUseLightTheme" is 0, light for any
// other value, unchanged when the value cannot be read.
std::optional<bool> darkTitleBarFor(std::optional<std::uint32_t> appsUseLightTheme);
