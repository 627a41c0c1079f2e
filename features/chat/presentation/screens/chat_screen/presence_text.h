#pragma once

#include "user_profile.h"

#include <QDateTime>
#include <QString>

#include <optional>

// The header's second line about the peer: online, or when last seen, in the UI language.
class PresenceText {
public:
  // Nothing without a profile and in the dialog with oneself.
  static std::optional<QString> build(const std::optional<UserProfile> &peer, qint64 peerUserId,
                                      std::optional<qint64> ownUserId, const QDateTime &now, bool isRu);
};
