#pragma once

#include "chat_message.h"

#include <QString>

#include <optional>

// One message the user sent that the server has not acknowledged yet, as the outbox keeps it
// until it has.
struct OutboxEntry {
  enum class State {
    Queued,  // waiting to go out
    Failed,  // a try did not get through: shown as not sent, and tried again by itself
    Refused, // the server refused it: shown as not sent, and sent again only when the user asks
  };

  qint64 localId = 0; // negative and unique for the account: the id of its pending row
  qint64 group = 0;   // the parts of one text share it
  qint64 receiverUserId = 0;
  ChatMessageType type = ChatMessageType::text;
  std::optional<QString> text; // none for a recorded voice message
  std::optional<QString> voiceBase64;
  std::optional<qint64> voiceDurationMs;
  QString createdAt;
  // The newest server message of the dialog when it was queued (its own copy on the server can
  // only be newer); absent until known.
  std::optional<qint64> afterId;
  State state = State::Queued;
  // A request went out and its answer never came: the server may hold it already.
  bool unanswered = false;

  bool sendFailed() const { return state != State::Queued; }
  // The pending row a conversation shows for it.
  ChatMessage toPendingMessage(qint64 senderUserId) const;

  bool operator==(const OutboxEntry &) const = default;
};
