/*
 * Reads a user record from three JSON shapes and writes the full shape back. Each reading first
 * sorts the object's members into slots by key, then fills a Fields from the slots: the shared
 * keys in all three shapes, the last message, unread and pin state in two of them. The same key
 * table serves reading and writing, so the names cannot drift apart. A wrong type throws out of
 * the reading before any profile is built.
 */
#include "user_profile.h"

#include "json_fields.h"
#include "plain_text.h"

#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

namespace {

using J = JsonFields;

// The keys in field order. A row is read in one pass over its members (a dialog list answer has
// thousands of rows), each member landing in the slot of its key; a missing key stays null.
enum Key {
  // The order must match kKeys below, since each value indexes that table and the slots; a new key
  // goes at the same place in both, before kKeyCount.
  kUserId,
  kAccountKey,
  kUsername,
  kFirstName,
  kLastName,
  kAvatarUrl,
  kHasProfile,
  kShowOnlineStatus,
  kIsOnline,
  kLastSeenAt,
  kLastMessageText,
  kLastMessageType,
  kLastMessageVoiceDurationMs,
  kLastMessageAt,
  kLastMessageSenderId,
  kLastMessageStatus,
  kUnreadCount,
  kIsPinned,
  kPinOrder,
  kKeyCount
};

constexpr std::string_view kKeys[kKeyCount] = {
    "userId",
    "accountKey",
    "username",
    "firstName",
    "lastName",
    "avatarUrl",
    "hasProfile",
    "showOnlineStatus",
    "isOnline",
    "lastSeenAt",
    "lastMessageText",
    "lastMessageType",
    "lastMessageVoiceDurationMs",
    "lastMessageAt",
    "lastMessageSenderId",
    "lastMessageStatus",
    "unreadCount",
    "isPinned",
    "pinOrder",
};

// The slots point into the object given to the constructor, so it must outlive this one.
struct Members {
  const boost::json::value *slot[kKeyCount] = {};

  explicit Members(const boost::json::object &map) {
    for (const boost::json::key_value_pair &member : map) {
      const std::string_view key = member.key();
      for (int k = 0; k < kKeyCount; ++k) {
        // Comparing sizes first avoids comparing texts that cannot match. A key outside the table
        // matches nothing and is ignored.
        if (key.size() == kKeys[k].size() && key == kKeys[k]) {
          slot[k] = &member.value();
          break;
        }
      }
    }
  }

  qint64 requiredInt(Key k) const { return J::requiredInt(slot[k], kKeys[k]); }
  QString requiredString(Key k) const { return J::requiredString(slot[k], kKeys[k]); }
  bool requiredBool(Key k) const { return J::requiredBool(slot[k], kKeys[k]); }
  std::optional<qint64> optionalInt(Key k) const { return J::optionalInt(slot[k], kKeys[k]); }
  std::optional<QString> optionalString(Key k) const { return J::optionalString(slot[k], kKeys[k]); }
  std::optional<bool> optionalBool(Key k) const { return J::optionalBool(slot[k], kKeys[k]); }
};

// The keys every reading shares: identity, names, avatar and presence.
void readSummary(const Members &m, UserProfile::Fields &f) {
  // The only key required in every shape; the others here may be missing or null.
  f.userId = m.requiredInt(kUserId);
  f.username = m.optionalString(kUsername);
  f.firstName = m.optionalString(kFirstName);
  f.lastName = m.optionalString(kLastName);
  f.avatarUrl = m.optionalString(kAvatarUrl);
  // Without a value the setting counts as on, the same default as in Fields.
  f.showOnlineStatus = m.optionalBool(kShowOnlineStatus).value_or(true);
  f.isOnline = m.optionalBool(kIsOnline).value_or(false);
  f.lastSeenAt = m.optionalString(kLastSeenAt);
}

// No key is required here: a missing unread count reads as 0 and a missing pin flag as false,
// while the rest stay without a value.
void readDialogFields(const Members &m, UserProfile::Fields &f) {
  f.lastMessageText = m.optionalString(kLastMessageText);
  f.lastMessageType = m.optionalString(kLastMessageType);
  f.lastMessageVoiceDurationMs = m.optionalInt(kLastMessageVoiceDurationMs);
  f.lastMessageAt = m.optionalString(kLastMessageAt);
  f.lastMessageSenderId = m.optionalInt(kLastMessageSenderId);
  f.lastMessageStatus = m.optionalString(kLastMessageStatus);
  f.unreadCount = m.optionalInt(kUnreadCount).value_or(0);
  f.isPinned = m.optionalBool(kIsPinned).value_or(false);
  f.pinOrder = m.optionalInt(kPinOrder);
}

} // namespace

// The strictest reading: it alone demands accountKey and hasProfile, and throws when either is
// missing or null.
UserProfile UserProfile::fromJson(const boost::json::object &map) {
  const Members m(map);
  Fields f;
  readSummary(m, f);
  f.accountKey = m.requiredString(kAccountKey);
  f.hasProfile = m.requiredBool(kHasProfile);
  readDialogFields(m, f);
  return UserProfile(std::move(f));
}

UserProfile UserProfile::fromJson(const boost::json::value &value) {
  return fromJson(J::requireObject(value));
}

UserProfile UserProfile::fromDialogEntryJson(const boost::json::object &map) {
  const Members m(map);
  Fields f;
  readSummary(m, f);
  // Set rather than read, so a hasProfile or accountKey in the entry has no effect, whatever its
  // type.
  f.hasProfile = true;
  readDialogFields(m, f);
  return UserProfile(std::move(f));
}

UserProfile UserProfile::fromDialogEntryJson(const boost::json::value &value) {
  return fromDialogEntryJson(J::requireObject(value));
}

// Dialog keys are not looked at even when present; their fields keep the defaults.
UserProfile UserProfile::fromUserSummaryJson(const boost::json::object &map) {
  const Members m(map);
  Fields f;
  readSummary(m, f);
  f.hasProfile = true;
  return UserProfile(std::move(f));
}

UserProfile UserProfile::fromUserSummaryJson(const boost::json::value &value) {
  return fromUserSummaryJson(J::requireObject(value));
}

boost::json::object UserProfile::toJson() const {
  boost::json::object map;
  // One place for each key, so the object need not grow while it is filled. Keep it in step with
  // kKeyCount.
  map.reserve(19);
  map.emplace(kKeys[kUserId], static_cast<std::int64_t>(m_f.userId));
  // An empty account key is written as an empty text, not null, because fromJson requires a text
  // here.
  map.emplace(kKeys[kAccountKey], J::fromQString(m_f.accountKey));
  map.emplace(kKeys[kUsername], J::fromOptional(m_f.username));
  map.emplace(kKeys[kFirstName], J::fromOptional(m_f.firstName));
  map.emplace(kKeys[kLastName], J::fromOptional(m_f.lastName));
  map.emplace(kKeys[kAvatarUrl], J::fromOptional(m_f.avatarUrl));
  map.emplace(kKeys[kHasProfile], m_f.hasProfile);
  map.emplace(kKeys[kShowOnlineStatus], m_f.showOnlineStatus);
  map.emplace(kKeys[kIsOnline], m_f.isOnline);
  map.emplace(kKeys[kLastSeenAt], J::fromOptional(m_f.lastSeenAt));
  map.emplace(kKeys[kLastMessageText], J::fromOptional(m_f.lastMessageText));
  map.emplace(kKeys[kLastMessageType], J::fromOptional(m_f.lastMessageType));
  map.emplace(kKeys[kLastMessageVoiceDurationMs], J::fromOptional(m_f.lastMessageVoiceDurationMs));
  map.emplace(kKeys[kLastMessageAt], J::fromOptional(m_f.lastMessageAt));
  map.emplace(kKeys[kLastMessageSenderId], J::fromOptional(m_f.lastMessageSenderId));
  map.emplace(kKeys[kLastMessageStatus], J::fromOptional(m_f.lastMessageStatus));
  map.emplace(kKeys[kUnreadCount], static_cast<std::int64_t>(m_f.unreadCount));
  map.emplace(kKeys[kIsPinned], m_f.isPinned);
  map.emplace(kKeys[kPinOrder], J::fromOptional(m_f.pinOrder));
  return map;
}

QString UserProfile::fullName() const {
  const QString first = PlainText::trim(m_f.firstName.value_or(QString()));
  const QString last = PlainText::trim(m_f.lastName.value_or(QString()));
  // The outer trim removes the joining space when a name is missing: "Ann" without a last name
  // gives "Ann " and then "Ann", and two missing names give an empty text.
  return PlainText::trim(first + QLatin1Char(' ') + last);
}
