#pragma once

#include "profile_rules.h"
#include "server_records.h"

#include <QByteArray>
#include <QString>

class PresenceService;
class ServerClock;
class UserStore;

struct UsernameCheck {
  bool valid = false;
  bool available = false;
};

// Accounts, profiles, search, privacy and avatars.
class UserService {
public:
  static constexpr int kSearchLimit = 50;
  static constexpr qint64 kMaxAvatarBytes = 5 * 1024 * 1024;

  UserService(const ServerClock &clock, UserStore &users, PresenceService &presence, QString avatarDir);

  // Finds or creates the account of a 64-hex key; 422 for any other key.
  UserRecord ensure(const QString &accountKey);
  UserRecord completeProfile(const QString &accountKey, const QString &firstName,
                             const std::optional<QString> &lastName, const std::optional<QString> &username);
  UserRecord updateProfile(qint64 userId, const QString &firstName, const std::optional<QString> &lastName,
                           const std::optional<QString> &username);
  UsernameCheck checkUsername(const QString &username, std::optional<qint64> excludeUserId);

  UserRecord require(qint64 userId);
  std::vector<UserRecord> search(const QString &query);

  bool showOnlineStatus(qint64 userId);
  bool setShowOnlineStatus(qint64 userId, bool show);

  // Stores a PNG or JPEG (checked by decoding it) and answers its server-relative address.
  QString uploadAvatar(qint64 userId, const QByteArray &bytes);
  void deleteAvatar(qint64 userId);
  // The file of a served avatar name, or empty when the name is not one the server made.
  QString avatarPath(const QString &fileName) const;

private:
  UserRecord applyProfile(const UserRecord &user, const ProfileNames &names);
  void removeAvatarFile(const std::optional<QString> &file);

  const ServerClock &m_clock;
  UserStore &m_users;
  PresenceService &m_presence;
  QString m_avatarDir;
};
