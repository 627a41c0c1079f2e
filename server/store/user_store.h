#pragma once

#include "search_sample.h"
#include "server_records.h"

class ServerDatabase;

// Users: accounts by the hash of their key, profiles, privacy, avatar and last-seen time.
class UserStore {
public:
  explicit UserStore(ServerDatabase &db) : m_db(db) {}

  std::optional<UserRecord> findById(qint64 id);
  std::optional<UserRecord> findByKeyHash(const QString &keyHash);
  // The account whose key has this hash, and the hash as stored.
  std::optional<std::pair<qint64, QByteArray>> findKeyHolder(const QString &keyHash);
  qint64 create(const QString &keyHash, const QString &now);
  bool exists(qint64 id);

  // Names and username as given (null clears); marks the profile complete.
  void updateProfile(qint64 id, const std::optional<QString> &username, const QString &firstName,
                     const std::optional<QString> &lastName);
  // The id of the user holding this username, compared without letter case.
  std::optional<qint64> usernameOwner(const QString &username);
  // Completed profiles whose username or names contain the lower-cased needle: the exact
  // username, then usernames that begin with it, then the rest, each by id.
  std::vector<UserRecord> search(const QString &needleLower, int limit);
  // The same users, read the way `plan` says (its pieces substrings of the needle).
  std::vector<UserRecord> search(const QString &needleLower, int limit, const SearchPlan &plan);

  void setAvatarFile(qint64 id, const std::optional<QString> &file);
  void setShowOnlineStatus(qint64 id, bool show);
  void setLastSeenAt(qint64 id, const QString &time);

  // Everyone who shares a dialog with the user, in either direction.
  std::vector<qint64> dialogPartners(qint64 id);

private:
  // A fresh sample every so many searches keeps up with the users as they come and go.
  static constexpr int kSearchesPerSample = 1024;
  void sampleForSearch();

  ServerDatabase &m_db;
  SearchSample m_sample;
  quint64 m_searches = 0;
};
