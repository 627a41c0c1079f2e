#pragma once

#include "server_records.h"

#include <QByteArray>
#include <initializer_list>
#include <map>

class DialogStore;
class MessageStore;
class RealtimeHub;
class ServerClock;
class ServerDatabase;
class UserStore;

struct SendMessageInput {
  qint64 senderId = 0;
  qint64 receiverId = 0;
  std::optional<QString> text;
  std::optional<QString> messageType;
  std::optional<QString> voiceBase64;
  std::optional<qint64> voiceDurationMs;
};

enum class DeleteMode { ForMe, ForEveryone };

// Sending, editing, deleting and pinning messages, paging a conversation, and the delivered and
// read states, each change announced to the participants it concerns.
class MessageService {
public:
  static constexpr int kMaxTextLength = 20'000;
  static constexpr qint64 kMaxVoiceBase64Length = 16 * 1024 * 1024;
  static constexpr int kDefaultPageSize = 50;
  static constexpr int kMaxPageSize = 100;
  static constexpr int kMaxBulkDelete = 1000;

  MessageService(const ServerClock &clock, ServerDatabase &db, UserStore &users, MessageStore &messages,
                 DialogStore &dialogs, RealtimeHub &hub);

  MessageRecord send(const SendMessageInput &input);
  MessageRecord edit(qint64 messageId, qint64 senderId, const QString &text);
  void remove(const std::vector<qint64> &messageIds, qint64 requesterId, DeleteMode mode);
  void pin(qint64 messageId, qint64 requesterId, bool forBoth);
  void unpin(qint64 requesterId, qint64 peerId, bool forBoth);
  std::optional<qint64> pinnedMessageId(qint64 me, qint64 peer);

  // A page of the conversation; loading the newest page marks what the peer sent as read.
  MessagePage page(qint64 me, qint64 peer, std::optional<qint64> beforeId, int limit);
  // Everything sent to a user who just connected becomes delivered.
  void deliverPending(qint64 receiverId);
  // Writes the read marks that a page could not write when it was read (storage trouble), with
  // the time of that read; what still fails stays for the next try.
  void retryPendingReadMarks();
  bool hasPendingReadMarks() const { return !m_pendingReadMarks.empty(); }

private:
  void requireUser(qint64 userId);
  MessageRecord requireVisible(qint64 messageId, qint64 userId);
  void publish(std::initializer_list<qint64> userIds, const QByteArray &frame);
  void publishStatus(const MessageRecord &message);

  const ServerClock &m_clock;
  ServerDatabase &m_db;
  UserStore &m_users;
  MessageStore &m_messages;
  DialogStore &m_dialogs;
  RealtimeHub &m_hub;
  struct PendingReadMark {
    QString readAt;
    qint64 upToId = 0;
  };
  std::map<std::pair<qint64, qint64>, PendingReadMark> m_pendingReadMarks; // (reader, peer)
};
