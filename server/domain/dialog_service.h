#pragma once

#include "server_records.h"

class DialogStore;
class MessageStore;
class RealtimeHub;
class ServerDatabase;
class UserStore;

// The dialog list of a user and the actions on whole dialogs: delete, clear, pin and reorder.
class DialogService {
public:
  static constexpr int kMaxPinnedDialogs = 10;

  DialogService(ServerDatabase &db, UserStore &users, MessageStore &messages, DialogStore &dialogs, RealtimeHub &hub);

  // Pinned first in pin order, then by the newest message.
  std::vector<DialogEntryRecord> list(qint64 me);
  void remove(qint64 requesterId, qint64 peerId, bool forBoth);
  void clear(qint64 requesterId, qint64 peerId, bool forBoth);
  void pin(qint64 userId, qint64 peerId);
  void unpin(qint64 userId, qint64 peerId);
  void reorderPins(qint64 userId, const std::vector<qint64> &orderedPeerIds);

private:
  void requireUser(qint64 userId);
  void publishDialogEvent(const char *type, qint64 requesterId, qint64 peerId, bool forBoth);

  ServerDatabase &m_db;
  UserStore &m_users;
  MessageStore &m_messages;
  DialogStore &m_dialogs;
  RealtimeHub &m_hub;
};
