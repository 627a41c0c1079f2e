#pragma once

#include "chat_message.h"

#include <QList>

// One page of a conversation: up to 50 messages, oldest first, and whether older ones exist.
struct DialogPage {
  bool hasMore = false;
  QList<ChatMessage> messages;
};
