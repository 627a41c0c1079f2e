#pragma once

#include <QString>
#include <optional>
#include <vector>

// Rows as the server keeps them. Times are ISO-8601 UTC texts of one fixed format, so they sort
// chronologically as plain text.

struct UserRecord {
  qint64 id = 0;
  std::optional<QString> username;
  std::optional<QString> firstName;
  std::optional<QString> lastName;
  std::optional<QString> avatarFile; // file name under the avatar folder
  bool hasProfile = false;
  bool showOnlineStatus = true;
  std::optional<QString> lastSeenAt;
};

enum class MessageKind { Text, Voice };

struct MessageRecord {
  qint64 id = 0;
  qint64 senderId = 0;
  qint64 receiverId = 0;
  MessageKind kind = MessageKind::Text;
  QString text;
  std::optional<QString> voiceBase64;
  std::optional<qint64> voiceDurationMs;
  QString createdAt;
  std::optional<QString> editedAt;
  std::optional<QString> deliveredAt;
  std::optional<QString> readAt;
  bool hiddenForSender = false;
  bool hiddenForReceiver = false;

  bool visibleTo(qint64 userId) const {
    if (userId == senderId && hiddenForSender)
      return false;
    if (userId == receiverId && hiddenForReceiver)
      return false;
    return userId == senderId || userId == receiverId;
  }
  qint64 peerOf(qint64 userId) const { return userId == senderId ? receiverId : senderId; }
};

struct SessionRecord {
  QString sessionId;
  QString deviceLabel;
  QString platform;
  QString appName;
  QString createdAt;
  QString lastActiveAt;
};

// One dialog of its owner: the peer and the owner's pin state.
struct DialogRecord {
  qint64 ownerId = 0;
  qint64 peerId = 0;
  std::optional<int> pinOrder;
  std::optional<qint64> pinnedMessageId;
};

// A dialog as the owner's dialog list shows it.
struct DialogEntryRecord {
  DialogRecord dialog;
  UserRecord peer;
  std::optional<MessageRecord> lastMessage;
  qint64 unreadCount = 0;
};

struct MessagePage {
  std::vector<MessageRecord> messages; // oldest first
  bool hasMore = false;
};
