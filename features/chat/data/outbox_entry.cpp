/*
 * Maps a waiting outbox entry onto the message row a conversation shows, with an absent text
 * becoming an empty one.
 */
#include "outbox_entry.h"

ChatMessage OutboxEntry::toPendingMessage(qint64 senderUserId) const {
  ChatMessage::Fields f;
  f.id = localId;
  f.senderUserId = senderUserId;
  f.receiverUserId = receiverUserId;
  f.text = text.value_or(QString());
  f.type = type;
  f.voiceBase64 = voiceBase64;
  f.voiceDurationMs = voiceDurationMs;
  f.createdAt = createdAt;
  f.isPending = true;
  return ChatMessage(std::move(f));
}
