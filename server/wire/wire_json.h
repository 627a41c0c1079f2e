#pragma once

#include "server_records.h"

#include <QByteArray>
#include <boost/json/object.hpp>

// How a user's presence looks to one viewer (already masked by the user's privacy choice).
struct PresenceView {
  bool isOnline = false;
  std::optional<QString> lastSeenAt;
};

// The JSON shapes the client reads, with its key names and types.
boost::json::string jsonString(const QString &text);
boost::json::value jsonOptional(const std::optional<QString> &text);
QByteArray jsonBytes(const boost::json::value &value);

QString avatarUrlFor(const std::optional<QString> &avatarFile);
QString messageStatusText(const MessageRecord &message);

// userId, username, firstName, lastName, avatarUrl, showOnlineStatus, isOnline, lastSeenAt.
boost::json::object userSummaryJson(const UserRecord &user, const PresenceView &presence);
// The summary plus accountKey and hasProfile: the signed-in user's own record.
boost::json::object fullUserJson(const UserRecord &user, const QString &accountKey, const PresenceView &presence);
boost::json::object messageJson(const MessageRecord &message);
boost::json::object dialogEntryJson(const DialogEntryRecord &entry, const PresenceView &presence);
boost::json::object sessionJson(const SessionRecord &session, bool isCurrent);
