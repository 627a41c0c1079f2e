#pragma once

#include <QString>

#include <boost/json/fwd.hpp>

#include <optional>

// One user as this client sees them: the signed-in user, a peer found by search, or, with its
// dialog fields filled, one row of the dialog list. An immutable value: build a changed copy
// from fields() to change it.
class UserProfile {
public:
  struct Fields {
    qint64 userId = 0;
    QString accountKey; // empty for every user but the signed-in one
    std::optional<QString> username;
    std::optional<QString> firstName;
    std::optional<QString> lastName;
    std::optional<QString> avatarUrl;
    bool hasProfile = false;
    bool showOnlineStatus = true;
    bool isOnline = false;
    std::optional<QString> lastSeenAt;
    std::optional<QString> lastMessageText;
    std::optional<QString> lastMessageType;
    std::optional<qint64> lastMessageVoiceDurationMs;
    std::optional<QString> lastMessageAt;
    std::optional<qint64> lastMessageSenderId;
    std::optional<QString> lastMessageStatus;
    qint64 unreadCount = 0;
    bool isPinned = false;
    std::optional<qint64> pinOrder;

    bool operator==(const Fields &) const = default;
  };

  UserProfile() = default;
  explicit UserProfile(Fields fields) : m_f(std::move(fields)) {}

  // The full reading: the signed-in user's answers and the dialogs cache entries. Throws
  // FormatError when a value breaks the type rules; there is no partial record.
  static UserProfile fromJson(const boost::json::object &map);
  static UserProfile fromJson(const boost::json::value &value);
  // One entry of the dialog list answer: no account key (empty) and hasProfile true.
  static UserProfile fromDialogEntryJson(const boost::json::object &map);
  static UserProfile fromDialogEntryJson(const boost::json::value &value);
  // A user from search, lookup by id or a realtime event: identity, names, avatar and presence.
  static UserProfile fromUserSummaryJson(const boost::json::object &map);
  static UserProfile fromUserSummaryJson(const boost::json::value &value);

  // All nineteen keys in field order; an absent optional is null. Reads back with fromJson.
  boost::json::object toJson() const;

  // Trimmed first and last name joined by one space, trimmed again; empty without names.
  QString fullName() const;

  const Fields &fields() const { return m_f; }
  qint64 userId() const { return m_f.userId; }
  const QString &accountKey() const { return m_f.accountKey; }
  const std::optional<QString> &username() const { return m_f.username; }
  const std::optional<QString> &firstName() const { return m_f.firstName; }
  const std::optional<QString> &lastName() const { return m_f.lastName; }
  const std::optional<QString> &avatarUrl() const { return m_f.avatarUrl; }
  bool hasProfile() const { return m_f.hasProfile; }
  bool showOnlineStatus() const { return m_f.showOnlineStatus; }
  bool isOnline() const { return m_f.isOnline; }
  const std::optional<QString> &lastSeenAt() const { return m_f.lastSeenAt; }
  const std::optional<QString> &lastMessageText() const { return m_f.lastMessageText; }
  const std::optional<QString> &lastMessageType() const { return m_f.lastMessageType; }
  std::optional<qint64> lastMessageVoiceDurationMs() const { return m_f.lastMessageVoiceDurationMs; }
  const std::optional<QString> &lastMessageAt() const { return m_f.lastMessageAt; }
  std::optional<qint64> lastMessageSenderId() const { return m_f.lastMessageSenderId; }
  const std::optional<QString> &lastMessageStatus() const { return m_f.lastMessageStatus; }
  qint64 unreadCount() const { return m_f.unreadCount; }
  bool isPinned() const { return m_f.isPinned; }
  std::optional<qint64> pinOrder() const { return m_f.pinOrder; }

  bool operator==(const UserProfile &) const = default;

private:
  Fields m_f;
};
