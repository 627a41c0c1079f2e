#include "title_bar_theme.h"

#include "host_geometry.h"

#include <dwmapi.h>

#include <cwchar>

namespace {
WindowAttributeSetter g_setter = nullptr;

constexpr const wchar_t *kPersonalizeKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
constexpr const wchar_t *kLightThemeValue = L"AppsUseLightTheme";
} // namespace

void setWindowAttributeSetter(WindowAttributeSetter setter) {
  g_setter = setter;
}

std::optional<std::uint32_t> readAppsUseLightTheme() {
  DWORD value = 0;
  DWORD size = sizeof value;
  // RRF_RT_REG_DWORD refuses a value of any other type, so a text "0" counts as unreadable.
  const LSTATUS status =
      RegGetValueW(HKEY_CURRENT_USER, kPersonalizeKey, kLightThemeValue, RRF_RT_REG_DWORD, nullptr, &value, &size);
  if (status != ERROR_SUCCESS)
    return std::nullopt;
  return std::uint32_t(value);
}

void applyTitleBarTheme(HWND window) {
  const std::optional<bool> dark = darkTitleBarFor(readAppsUseLightTheme());
  if (!dark)
    return;
  const BOOL value = *dark ? TRUE : FALSE;
  const WindowAttributeSetter set = g_setter ? g_setter : &DwmSetWindowAttribute;
  set(window, kImmersiveDarkModeAttribute, &value, sizeof value);
}

bool isAppModeChange(UINT message, LPARAM lParam) {
  if (message != WM_SETTINGCHANGE || lParam == 0)
    return false;
  return std::wcscmp(reinterpret_cast<const wchar_t *>(lParam), L"ImmersiveColorSet") == 0;
}
