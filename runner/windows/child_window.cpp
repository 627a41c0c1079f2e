#include "child_window.h"

namespace {
LRESULT CALLBACK childProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
  if (message == WM_NCCREATE) {
    const auto *creation = reinterpret_cast<const CREATESTRUCTW *>(lParam);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(creation->lpCreateParams));
  } else if (auto *handler = reinterpret_cast<ChildWindowHandler *>(GetWindowLongPtrW(window, GWLP_USERDATA))) {
    if (const std::optional<LRESULT> result = handler->handleChildMessage(window, message, wParam, lParam))
      return *result;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}
} // namespace

HWND createChildWindow(const wchar_t *className, ChildWindowHandler *handler, int width, int height) {
  WNDCLASSW childClass{};
  childClass.lpszClassName = className;
  childClass.hInstance = GetModuleHandleW(nullptr);
  childClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  childClass.lpfnWndProc = childProcedure;
  if (!RegisterClassW(&childClass) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
    return nullptr;
  return CreateWindowExW(0, className, L"", WS_CHILD | WS_VISIBLE, 0, 0, width, height, HWND_MESSAGE, nullptr,
                         GetModuleHandleW(nullptr), handler);
}

void destroyChildWindow(HWND window) {
  if (!window || !IsWindow(window))
    return;
  SetWindowLongPtrW(window, GWLP_USERDATA, 0);
  DestroyWindow(window);
}
