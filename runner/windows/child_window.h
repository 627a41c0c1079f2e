#pragma once

#include <windows.h>

#include <optional>

// Receives the messages of a child window made by `createChildWindow`.
class ChildWindowHandler {
public:
  virtual ~ChildWindowHandler() = default;
  // A value is the message's result; nothing sends it on to the default procedure.
  virtual std::optional<LRESULT> handleChildMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) = 0;
};

// An engine's view window: a visible child of the given size, parked under the message-only
// window until the host makes it its content. Its class is registered on first use.
HWND createChildWindow(const wchar_t *className, ChildWindowHandler *handler, int width, int height);

// Detaches the handler and destroys the window, if it still exists.
void destroyChildWindow(HWND window);
