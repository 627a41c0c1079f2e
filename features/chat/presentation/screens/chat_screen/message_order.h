#pragma once

#include "chat_message.h"

// The order of a conversation: creation time as text (ISO-8601 times of one format sort right
// without parsing), then id; oldest first.
struct MessageOrder {
  // Negative when a comes first, 0 when equal, positive otherwise.
  static int compare(const ChatMessage &a, const ChatMessage &b) {
    if (const int byTime = a.createdAt().compare(b.createdAt()); byTime != 0)
      return byTime;
    return a.id() < b.id() ? -1 : (a.id() > b.id() ? 1 : 0);
  }
  static bool less(const ChatMessage &a, const ChatMessage &b) { return compare(a, b) < 0; }
};
