#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>

// The title bar's light or dark form, following the system's app mode.

// The desktop window manager's attribute call; tests put a recorder in its place.
using WindowAttributeSetter = HRESULT(WINAPI *)(HWND window, DWORD attribute, LPCVOID value, DWORD size);
// nullptr puts the system's call back.
void setWindowAttributeSetter(WindowAttributeSetter setter);

// The immersive dark mode attribute of the desktop window manager.
constexpr DWORD kImmersiveDarkModeAttribute = 20;

// "AppsUseLightTheme" of the current user, when it can be read as a 32-bit value.
std::optional<std::uint32_t> readAppsUseLightTheme();

// Sets the window's dark mode attribute from the app mode; leaves it alone when that is unknown.
void applyTitleBarTheme(HWND window);

// Whether a setting-change message announces a switch of the app mode.
bool isAppModeChange(UINT message, LPARAM lParam);
