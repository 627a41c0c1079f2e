#include "win32_window.h"

#include "title_bar_theme.h"

#include <cstdint>

const wchar_t *const Win32Window::kClassName = L"ZentrelHostWindow";

namespace {
// One window class serves every window object of the process; it goes with the last of them.
int g_liveWindows = 0;
bool g_classRegistered = false;

int monitorDpi(HMONITOR monitor) {
  // Looked up at run time: the call is missing before Windows 8.1, and the system DPI stands in.
  using GetDpiForMonitorFunction = HRESULT(WINAPI *)(HMONITOR, int, UINT *, UINT *);
  if (HMODULE shcore = LoadLibraryA("Shcore.dll")) {
    const auto getDpi = reinterpret_cast<GetDpiForMonitorFunction>(
        reinterpret_cast<void *>(GetProcAddress(shcore, "GetDpiForMonitor")));
    UINT x = 0;
    UINT y = 0;
    const bool found = getDpi && SUCCEEDED(getDpi(monitor, 0 /* effective DPI */, &x, &y));
    FreeLibrary(shcore);
    if (found && x > 0)
      return int(x);
  }
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
  ReleaseDC(nullptr, screen);
  return dpi > 0 ? dpi : HostGeometry::kBaseDpi;
}

void enableNonClientDpiScaling(HWND window) {
  // Only per-monitor (version 1) aware windows need it, and only Windows 10 1607 has it.
  using EnableFunction = BOOL(WINAPI *)(HWND);
  HMODULE user32 = LoadLibraryA("User32.dll");
  if (!user32)
    return;
  if (const auto enable = reinterpret_cast<EnableFunction>(
          reinterpret_cast<void *>(GetProcAddress(user32, "EnableNonClientDpiScaling"))))
    enable(window);
  FreeLibrary(user32);
}
} // namespace

Win32Window::Win32Window() {
  ++g_liveWindows;
}

Win32Window::~Win32Window() {
  --g_liveWindows;
  destroy();
}

bool Win32Window::classRegistered() {
  return g_classRegistered;
}

void Win32Window::registerClass() {
  if (g_classRegistered)
    return;
  WNDCLASSW windowClass{};
  windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  windowClass.lpszClassName = kClassName;
  windowClass.style = CS_HREDRAW | CS_VREDRAW;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.hIcon = LoadIconW(windowClass.hInstance, MAKEINTRESOURCEW(kIconResource));
  windowClass.lpfnWndProc = windowProcedure;
  g_classRegistered = RegisterClassW(&windowClass) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

void Win32Window::unregisterClassWhenUnused() {
  // While a window of the class is still being torn down the call fails, and the class stays
  // registered until the caller's own destruction finishes and asks again.
  if (g_liveWindows == 0 && g_classRegistered && UnregisterClassW(kClassName, GetModuleHandleW(nullptr)))
    g_classRegistered = false;
}

bool Win32Window::create(const std::wstring &title, HostPoint origin, HostSize size) {
  destroy();
  registerClass();

  const POINT target{origin.x, origin.y};
  const int dpi = monitorDpi(MonitorFromPoint(target, MONITOR_DEFAULTTONEAREST));
  const HostPoint physicalOrigin = scaleForDpi(origin, dpi);
  const HostSize physicalSize = scaleForDpi(size, dpi);

  HWND window =
      CreateWindowExW(0, kClassName, title.c_str(), WS_OVERLAPPEDWINDOW, physicalOrigin.x, physicalOrigin.y,
                      physicalSize.width, physicalSize.height, nullptr, nullptr, GetModuleHandleW(nullptr), this);
  if (!window)
    return false;
  applyTitleBarTheme(window);
  return onCreate();
}

bool Win32Window::show() {
  return ShowWindow(m_window, SW_SHOWNORMAL);
}

void Win32Window::setMinimumSize(HostSize size) {
  m_minimumSize = size;
}

void Win32Window::setQuitOnClose(bool quitOnClose) {
  m_quitOnClose = quitOnClose;
}

void Win32Window::setChildContent(HWND content) {
  m_child = content;
  SetParent(content, m_window);
  fillClientAreaWithChild();
  SetFocus(content);
}

RECT Win32Window::clientArea() const {
  RECT area{};
  GetClientRect(m_window, &area);
  return area;
}

void Win32Window::destroy() {
  onDestroy();
  if (m_window) {
    HWND window = m_window;
    m_window = nullptr;
    DestroyWindow(window);
  }
  unregisterClassWhenUnused();
}

void Win32Window::fillClientAreaWithChild() {
  if (!m_child)
    return;
  const RECT area = clientArea();
  MoveWindow(m_child, area.left, area.top, area.right - area.left, area.bottom - area.top, TRUE);
}

void Win32Window::setMinimumTrackingSize(MINMAXINFO &info) const {
  const int dpi = int(GetDpiForWindow(m_window));
  const HostSize client = scaleForDpi(m_minimumSize, dpi);
  RECT frame{0, 0, client.width, client.height};
  AdjustWindowRectExForDpi(&frame, DWORD(GetWindowLongW(m_window, GWL_STYLE)), FALSE,
                           DWORD(GetWindowLongW(m_window, GWL_EXSTYLE)), UINT(dpi));
  info.ptMinTrackSize.x = frame.right - frame.left;
  info.ptMinTrackSize.y = frame.bottom - frame.top;
}

LRESULT CALLBACK Win32Window::windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
  if (message == WM_NCCREATE) {
    const auto *creation = reinterpret_cast<const CREATESTRUCTW *>(lParam);
    auto *self = static_cast<Win32Window *>(creation->lpCreateParams);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    enableNonClientDpiScaling(window);
    self->m_window = window;
  } else if (auto *self = reinterpret_cast<Win32Window *>(GetWindowLongPtrW(window, GWLP_USERDATA))) {
    return self->messageHandler(window, message, wParam, lParam);
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT Win32Window::messageHandler(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
  switch (message) {
  case WM_DESTROY:
    m_window = nullptr;
    destroy();
    if (m_quitOnClose)
      PostQuitMessage(0);
    return 0;
  case WM_DPICHANGED: {
    const auto *suggested = reinterpret_cast<const RECT *>(lParam);
    SetWindowPos(window, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                 suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
    return 0;
  }
  case WM_SIZE:
    fillClientAreaWithChild();
    return 0;
  case WM_ACTIVATE:
    if (m_child)
      SetFocus(m_child);
    return 0;
  case WM_GETMINMAXINFO:
    if (m_minimumSize.width != 0 && m_minimumSize.height != 0) {
      setMinimumTrackingSize(*reinterpret_cast<MINMAXINFO *>(lParam));
      return 0;
    }
    break;
  case WM_DWMCOLORIZATIONCOLORCHANGED:
    applyTitleBarTheme(window);
    return 0;
  case WM_SETTINGCHANGE:
    // Switching the app mode announces itself here rather than as a colour change.
    if (isAppModeChange(message, lParam))
      applyTitleBarTheme(window);
    break;
  default:
    break;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

bool Win32Window::onCreate() {
  return true;
}

void Win32Window::onDestroy() {}
