#pragma once

#include "user_profile.h"

#include <QString>

#include <functional>
#include <optional>

// What the host of a conversation hands it: the dialog list's desktop pane or the pushed
// full-screen page. Only `reopenCount` (same peer) and the peer itself change later.
struct ChatScreenParams {
  qint64 peerUserId = 0;
  // The dialog title as the dialog list shows it; the last fallback for the peer's name.
  QString title;
  // Inside the desktop home layout rather than a pushed full screen.
  bool desktopMode = false;
  // Desktop: raised by the dialog list when the open dialog is chosen again.
  std::optional<int> reopenCount;
  // Asks the host to close the conversation; without it Escape does not close.
  std::function<void()> onClose;
  // Asks the host to open the dialog with another user.
  std::function<void(const UserProfile &)> onOpenDialog;
};
