#pragma once

#include "host_geometry.h"

#include <windows.h>

#include <string>

// The top-level window of the host: created for the DPI of its monitor, with a title bar that
// follows the system's light or dark app mode, an optional minimum client size, and one child
// content window that fills its client area and takes the keyboard focus.
class Win32Window {
public:
  // Icon resource of the executable used for the window class.
  static constexpr int kIconResource = 101;
  static const wchar_t *const kClassName;

  Win32Window();
  virtual ~Win32Window();
  Win32Window(const Win32Window &) = delete;
  Win32Window &operator=(const Win32Window &) = delete;

  // Origin and size in logical pixels, scaled for the monitor nearest to the origin. The window
  // is not shown yet. Yields the creation hook's result, or false when no window could be made.
  bool create(const std::wstring &title, HostPoint origin, HostSize size);
  // Shows the window in its normal state; yields whether it was visible before.
  bool show();
  // Logical pixels; 0 for either means no minimum.
  void setMinimumSize(HostSize size);
  void setQuitOnClose(bool quitOnClose);
  // Makes `content` a child of this window filling its client area, and focuses it.
  void setChildContent(HWND content);
  RECT clientArea() const;
  // Runs the destruction hook, destroys the native window if it is still there and, when no
  // window object is left alive, unregisters the window class.
  void destroy();

  HWND handle() const { return m_window; }

  // Whether the window class is registered, for checks of its lifetime.
  static bool classRegistered();

protected:
  virtual LRESULT messageHandler(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept;
  // Runs once the native window exists; yields whether the window can be used.
  virtual bool onCreate();
  // Runs when the window goes, before the native window is destroyed.
  virtual void onDestroy();

private:
  static LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept;
  static void registerClass();
  static void unregisterClassWhenUnused();
  void fillClientAreaWithChild();
  void setMinimumTrackingSize(MINMAXINFO &info) const;

  bool m_quitOnClose = false;
  HostSize m_minimumSize{};
  HWND m_window = nullptr;
  HWND m_child = nullptr;
};
