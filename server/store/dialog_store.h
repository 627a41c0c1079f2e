#pragma once

#include "server_records.h"

class ServerDatabase;

// Dialog rows per owner: a dialog exists from its first message until its owner deletes it.
class DialogStore {
public:
  explicit DialogStore(ServerDatabase &db) : m_db(db) {}

  void ensure(qint64 owner, qint64 peer);
  std::optional<DialogRecord> find(qint64 owner, qint64 peer);
  std::vector<DialogRecord> list(qint64 owner);
  void remove(qint64 owner, qint64 peer);

  int pinnedCount(qint64 owner);
  int nextPinOrder(qint64 owner);
  void setPinOrder(qint64 owner, qint64 peer, std::optional<int> order);
  std::vector<qint64> pinnedPeers(qint64 owner);

  void setPinnedMessage(qint64 owner, qint64 peer, std::optional<qint64> messageId);
  // Drops every pin that points at this message; returns the owners whose pin it was.
  std::vector<qint64> clearPinsOf(qint64 messageId);

private:
  ServerDatabase &m_db;
};
