#pragma once

#include "server_records.h"

class ServerDatabase;

// Messages of all conversations. A message hidden by one participant ("delete for me") stays for
// the other; once both have hidden it, the row goes.
class MessageStore {
public:
  explicit MessageStore(ServerDatabase &db) : m_db(db) {}

  qint64 insert(const MessageRecord &message);
  std::optional<MessageRecord> find(qint64 id);

  // The newest `limit` messages visible to `me`, older than `beforeId` when given; oldest first.
  MessagePage page(qint64 me, qint64 peer, std::optional<qint64> beforeId, int limit);
  std::optional<MessageRecord> lastVisible(qint64 me, qint64 peer);
  qint64 unreadCount(qint64 me, qint64 peer);

  // Marks what `peer` sent to `me` as read (and delivered), up to the message `upToId` when given;
  // returns the changed messages.
  std::vector<MessageRecord> markRead(qint64 me, qint64 peer, const QString &now,
                                      std::optional<qint64> upToId = std::nullopt);
  // Marks everything addressed to `receiver` and not yet delivered; returns the changed messages.
  std::vector<MessageRecord> markDelivered(qint64 receiver, const QString &now);

  void setText(qint64 id, const QString &text, const QString &editedAt);
  void hideFor(const MessageRecord &message, qint64 userId);
  void remove(qint64 id);
  // Every message of the conversation, hidden for `me` / removed for both.
  void hideConversationFor(qint64 me, qint64 peer);
  void removeConversation(qint64 me, qint64 peer);

private:
  std::vector<MessageRecord> readAll(const char *sql, const QVariantList &values);
  void purgeHiddenForBoth(qint64 a, qint64 b);

  ServerDatabase &m_db;
};
