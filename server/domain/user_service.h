#pragma once

#include "profile_rules.h"
#include "server_records.h"

#include <QByteArray>
#include <QString>
#include <functional>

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
  // Larger pictures are refused from their header, before decoding: a small file could unpack
  // into gigabytes, and decoding even 16 megapixels takes a noticeable time.
  static constexpr qint64 kMaxAvatarPixels = 4096 * 4096;

  UserService(const ServerClock &clock, UserStore &users, PresenceService &presence, QString avatarDir);

  // Finds or creates the account of a 64-hex key; 422 for any other key. `beforeCreating` runs
  // (and may refuse by throwing) only when a new account is about to be made.
  UserRecord ensure(const QString &accountKey, const std::function<void()> &beforeCreating = {});
  UserRecord completeProfile(const QString &accountKey, const QString &firstName,
                             const std::optional<QString> &lastName, const std::optional<QString> &username);
  UserRecord updateProfile(qint64 userId, const QString &firstName, const std::optional<QString> &lastName,
                           const std::optional<QString> &username);
  UsernameCheck checkUsername(const QString &username, std::optional<qint64> excludeUserId);

  // The user an account key belongs to, absent for a malformed or unknown key.
  std::optional<qint64> authenticate(const QByteArray &accountKey);

  UserRecord require(qint64 userId);
  std::vector<UserRecord> search(const QString &query);

  bool showOnlineStatus(qint64 userId);
  bool setShowOnlineStatus(qint64 userId, bool show);

  // The format ("png" or "jpeg") of avatar bytes, judged from their size and the image header
  // alone; throws ApiError (413 over the byte limit, 422 not PNG or JPEG, or too many pixels).
  static QByteArray avatarFormat(const QByteArray &bytes);
  // Whether the bytes decode as an image: the slow part, safe on any thread.
  static bool avatarDecodes(const QByteArray &bytes);
  // Stores avatar bytes that passed both checks and answers their server-relative address.
  QString storeAvatar(qint64 userId, const QByteArray &bytes, const QByteArray &format);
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
