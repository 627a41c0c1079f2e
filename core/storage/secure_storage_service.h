#pragma once

#include <QString>

#include <optional>

#include <qcoro/qcorotask.h>

class AccountCredentials;
class Clock;
class SecureKeyValueStore;
struct AppContext;

// The signed-in account and a few preferences in the operating system's secure storage. It keeps
// no state of its own: every instance sees the same store. It catches nothing: a failure of the
// store (including a missing one) reaches the caller as SecureStoreError. Operations do not touch
// the service object after they start, so it may die while one is still running. Every read,
// write and removal of the account key also updates the context's credentials, the key that
// requests are signed with.
class SecureStorageService {
public:
  // The signed-in user's own names and picture as stored; a missing key reads as empty.
  struct OwnProfile {
    QString firstName;
    QString lastName;
    QString username;
    QString avatar;
  };

  static constexpr const char *kPhraseKey = "zentrel_secret_phrase";
  static constexpr const char *kAccountKeyKey = "zentrel_account_key";
  static constexpr const char *kUserIdKey = "zentrel_user_id";
  static constexpr const char *kUsernameKey = "zentrel_username";
  static constexpr const char *kFirstNameKey = "zentrel_first_name";
  static constexpr const char *kLastNameKey = "zentrel_last_name";
  static constexpr const char *kAvatarKey = "zentrel_avatar";
  static constexpr const char *kSessionIdKey = "zentrel_session_id";
  static constexpr const char *kShowOnlineStatusKey = "zentrel_show_online_status";

  // The store and clock of the context; a context without a store makes every operation fail.
  explicit SecureStorageService(const AppContext &context);
  SecureStorageService(SecureKeyValueStore *store, Clock *clock, AccountCredentials *credentials = nullptr);

  QCoro::Task<> savePhrase(const QString &phrase) const;
  QCoro::Task<std::optional<QString>> readPhrase() const;
  QCoro::Task<> saveAccountKey(const QString &accountKey) const;
  QCoro::Task<std::optional<QString>> readAccountKey() const;
  QCoro::Task<> saveUserId(qint64 userId) const;
  // Absent when the key is missing or its text is not a decimal integer.
  QCoro::Task<std::optional<qint64>> readUserId() const;
  QCoro::Task<> saveUsername(const QString &username) const;
  QCoro::Task<std::optional<QString>> readUsername() const;
  QCoro::Task<> saveFirstName(const QString &firstName) const;
  QCoro::Task<std::optional<QString>> readFirstName() const;
  QCoro::Task<> saveLastName(const QString &lastName) const;
  QCoro::Task<std::optional<QString>> readLastName() const;
  QCoro::Task<> saveAvatar(const QString &avatar) const;
  QCoro::Task<std::optional<QString>> readAvatar() const;
  QCoro::Task<OwnProfile> readOwnProfile() const;
  QCoro::Task<> saveSessionId(const QString &sessionId) const;
  QCoro::Task<std::optional<QString>> readSessionId() const;
  // The stored session id, or a new one stored first when there is none (or it is empty).
  QCoro::Task<QString> ensureSessionId() const;
  QCoro::Task<> saveShowOnlineStatus(bool show) const;
  // Absent when never written; true only for exactly "true".
  QCoro::Task<std::optional<bool>> readShowOnlineStatus() const;

  QCoro::Task<> writeValue(const QString &key, const QString &value) const;
  QCoro::Task<std::optional<QString>> readValue(const QString &key) const;
  QCoro::Task<> deleteValue(const QString &key) const;

  // Removes the sign-in keys one after another; the online-status preference and the local
  // message edits stay.
  QCoro::Task<> clearAuthSession() const;

  // Microseconds since 1970 UTC, "-", two random integers in [0, 2147483647), joined by "-".
  static QString newSessionId(qint64 microsSinceEpoch);
  static std::optional<qint64> parseUserId(const QString &text);

private:
  SecureKeyValueStore *m_store;
  Clock *m_clock;
  AccountCredentials *m_credentials;
};
