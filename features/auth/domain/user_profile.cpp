#include "user_profile.h"

#include "json_fields.h"
#include "plain_text.h"

#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

namespace {

using J = JsonFields;

// The keys every reading shares: identity, names, avatar and presence.
void readSummary(const boost::json::object &map, UserProfile::Fields &f) {
  f.userId = J::requiredInt(map, "userId");
  f.username = J::optionalString(map, "username");
  f.firstName = J::optionalString(map, "firstName");
  f.lastName = J::optionalString(map, "lastName");
  f.avatarUrl = J::optionalString(map, "avatarUrl");
  f.showOnlineStatus = J::optionalBool(map, "showOnlineStatus").value_or(true);
  f.isOnline = J::optionalBool(map, "isOnline").value_or(false);
  f.lastSeenAt = J::optionalString(map, "lastSeenAt");
}

void readDialogFields(const boost::json::object &map, UserProfile::Fields &f) {
  f.lastMessageText = J::optionalString(map, "lastMessageText");
  f.lastMessageType = J::optionalString(map, "lastMessageType");
  f.lastMessageVoiceDurationMs = J::optionalInt(map, "lastMessageVoiceDurationMs");
  f.lastMessageAt = J::optionalString(map, "lastMessageAt");
  f.lastMessageSenderId = J::optionalInt(map, "lastMessageSenderId");
  f.lastMessageStatus = J::optionalString(map, "lastMessageStatus");
  f.unreadCount = J::optionalInt(map, "unreadCount").value_or(0);
  f.isPinned = J::optionalBool(map, "isPinned").value_or(false);
  f.pinOrder = J::optionalInt(map, "pinOrder");
}

} // namespace

UserProfile UserProfile::fromJson(const boost::json::object &map) {
  Fields f;
  readSummary(map, f);
  f.accountKey = J::requiredString(map, "accountKey");
  f.hasProfile = J::requiredBool(map, "hasProfile");
  readDialogFields(map, f);
  return UserProfile(std::move(f));
}

UserProfile UserProfile::fromJson(const boost::json::value &value) {
  return fromJson(J::requireObject(value));
}

UserProfile UserProfile::fromDialogEntryJson(const boost::json::object &map) {
  Fields f;
  readSummary(map, f);
  f.hasProfile = true;
  readDialogFields(map, f);
  return UserProfile(std::move(f));
}

UserProfile UserProfile::fromDialogEntryJson(const boost::json::value &value) {
  return fromDialogEntryJson(J::requireObject(value));
}

UserProfile UserProfile::fromUserSummaryJson(const boost::json::object &map) {
  Fields f;
  readSummary(map, f);
  f.hasProfile = true;
  return UserProfile(std::move(f));
}

UserProfile UserProfile::fromUserSummaryJson(const boost::json::value &value) {
  return fromUserSummaryJson(J::requireObject(value));
}

boost::json::object UserProfile::toJson() const {
  boost::json::object map;
  map.reserve(19);
  map.emplace("userId", static_cast<std::int64_t>(m_f.userId));
  map.emplace("accountKey", J::fromQString(m_f.accountKey));
  map.emplace("username", J::fromOptional(m_f.username));
  map.emplace("firstName", J::fromOptional(m_f.firstName));
  map.emplace("lastName", J::fromOptional(m_f.lastName));
  map.emplace("avatarUrl", J::fromOptional(m_f.avatarUrl));
  map.emplace("hasProfile", m_f.hasProfile);
  map.emplace("showOnlineStatus", m_f.showOnlineStatus);
  map.emplace("isOnline", m_f.isOnline);
  map.emplace("lastSeenAt", J::fromOptional(m_f.lastSeenAt));
  map.emplace("lastMessageText", J::fromOptional(m_f.lastMessageText));
  map.emplace("lastMessageType", J::fromOptional(m_f.lastMessageType));
  map.emplace("lastMessageVoiceDurationMs", J::fromOptional(m_f.lastMessageVoiceDurationMs));
  map.emplace("lastMessageAt", J::fromOptional(m_f.lastMessageAt));
  map.emplace("lastMessageSenderId", J::fromOptional(m_f.lastMessageSenderId));
  map.emplace("lastMessageStatus", J::fromOptional(m_f.lastMessageStatus));
  map.emplace("unreadCount", static_cast<std::int64_t>(m_f.unreadCount));
  map.emplace("isPinned", m_f.isPinned);
  map.emplace("pinOrder", J::fromOptional(m_f.pinOrder));
  return map;
}

QString UserProfile::fullName() const {
  const QString first = PlainText::trim(m_f.firstName.value_or(QString()));
  const QString last = PlainText::trim(m_f.lastName.value_or(QString()));
  return PlainText::trim(first + QLatin1Char(' ') + last);
}
