/*
 * Turns account keys into users and keeps their profiles, privacy choice and avatars. Account keys
 * are normalized and hashed before a store lookup, while require turns a user id into a record or
 * throws 404. Both profile calls end in applyProfile, and a stored change is followed by an
 * announcement to the presence service. An avatar is meant to pass avatarFormat and avatarDecodes
 * before storeAvatar, which does not repeat those checks; its bytes go to the avatar folder and
 * its name to the user record.
 */
#include "user_service.h"

#include "api_error.h"
#include "presence_service.h"
#include "server_clock.h"
#include "user_store.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSaveFile>
#include <openssl/crypto.h>

UserService::UserService(const ServerClock &clock, UserStore &users, PresenceService &presence, QString avatarDir)
    : m_clock(clock), m_users(users), m_presence(presence), m_avatarDir(std::move(avatarDir)) {}

UserRecord UserService::ensure(const QString &accountKey, const std::function<void()> &beforeCreating) {
  const auto key = normalizeAccountKey(accountKey);
  if (!key)
    throw ApiError::badInput(QStringLiteral("accountKey must be 64 hexadecimal characters"));
  const QString hash = accountKeyHash(*key);
  // A known key returns before beforeCreating runs, so repeated sign-ins do not count as new
  // accounts.
  if (auto existing = m_users.findByKeyHash(hash))
    return *existing;
  // Calling an empty std::function would throw, hence the test. If the callback itself throws, no
  // account has been created yet.
  if (beforeCreating)
    beforeCreating();
  const qint64 id = m_users.create(hash, m_clock.nowText());
  return require(id);
}

std::optional<qint64> UserService::authenticate(const QByteArray &accountKey) {
  const auto key = normalizeAccountKey(QString::fromLatin1(accountKey));
  if (!key)
    return std::nullopt;
  // CRYPTO_memcmp reads hash.size() bytes from both sides, so the lengths must be found equal
  // before it is called.
  const QByteArray hash = accountKeyHash(*key).toLatin1();
  const auto holder = m_users.findKeyHolder(QString::fromLatin1(hash));
  // The index finds the candidate; the comparison that decides takes the same time for any key.
  if (!holder || holder->second.size() != hash.size() ||
      CRYPTO_memcmp(holder->second.constData(), hash.constData(), size_t(hash.size())) != 0)
    return std::nullopt;
  return holder->first;
}

UserRecord UserService::completeProfile(const QString &accountKey, const QString &firstName,
                                        const std::optional<QString> &lastName,
                                        const std::optional<QString> &username) {
  const auto key = normalizeAccountKey(accountKey);
  if (!key)
    throw ApiError::badInput(QStringLiteral("accountKey must be 64 hexadecimal characters"));
  const auto user = m_users.findByKeyHash(accountKeyHash(*key));
  if (!user)
    throw ApiError::notFound(QStringLiteral("Account not found"));
  return applyProfile(*user, normalizeProfile(firstName, lastName, username));
}

UserRecord UserService::updateProfile(qint64 userId, const QString &firstName, const std::optional<QString> &lastName,
                                      const std::optional<QString> &username) {
  const UserRecord user = require(userId);
  return applyProfile(user, normalizeProfile(firstName, lastName, username));
}

UserRecord UserService::applyProfile(const UserRecord &user, const ProfileNames &names) {
  if (names.username) {
    // A user's own name is no conflict: user 7 may save a username that 7 owns, while user 8 gets
    // a 409 for it.
    const auto owner = m_users.usernameOwner(*names.username);
    if (owner && *owner != user.id)
      throw ApiError(409, QStringLiteral("Username already taken"));
  }
  m_users.updateProfile(user.id, names.username, names.firstName, names.lastName);
  m_presence.announce(user.id, "profile_updated");
  // The record passed in is out of date after the update, so the answer is read again.
  return require(user.id);
}

UsernameCheck UserService::checkUsername(const QString &username, std::optional<qint64> excludeUserId) {
  const QString name = username.trimmed();
  // A malformed name answers false for both fields without a store lookup.
  if (!isValidUsername(name))
    return {};
  const auto owner = m_users.usernameOwner(name);
  // If user 7 owns the name, it is available when excludeUserId is 7 and taken when it is 8 or
  // absent.
  return {true, !owner || (excludeUserId && *owner == *excludeUserId)};
}

UserRecord UserService::require(qint64 userId) {
  auto user = m_users.findById(userId);
  if (!user)
    throw ApiError::notFound(QStringLiteral("User not found"));
  return *user;
}

std::vector<UserRecord> UserService::search(const QString &query) {
  QString needle = query.trimmed();
  // The second trim handles a space after the sign: "@ Anna" is searched as "anna".
  if (needle.startsWith(QLatin1Char('@')))
    needle = needle.mid(1).trimmed();
  // A blank query or a lone @ finds nobody and does not reach the store.
  if (needle.isEmpty())
    return {};
  return m_users.search(needle.toLower(), kSearchLimit);
}

bool UserService::showOnlineStatus(qint64 userId) {
  return require(userId).showOnlineStatus;
}

bool UserService::setShowOnlineStatus(qint64 userId, bool show) {
  const UserRecord user = require(userId);
  // Saving the value already stored neither writes nor announces.
  if (user.showOnlineStatus != show) {
    m_users.setShowOnlineStatus(userId, show);
    m_presence.announce(userId, "profile_updated");
  }
  return show;
}

QByteArray UserService::avatarFormat(const QByteArray &bytes) {
  if (bytes.size() > kMaxAvatarBytes)
    throw ApiError(413, QStringLiteral("The avatar must be 5 MB or less"));
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  reader.setDecideFormatFromContent(true);
  const QByteArray format = reader.format().toLower();
  if (format != "png" && format != "jpeg")
    throw ApiError::badInput(QStringLiteral("The avatar must be a PNG or JPEG image"));
  const QSize size = reader.size();
  // The product is taken in 64 bits, because 65536 by 65536 would overflow an int. A size the
  // reader cannot tell is invalid and is refused here too.
  if (!size.isValid() || size.isEmpty() || qint64(size.width()) * size.height() > kMaxAvatarPixels)
    throw ApiError::badInput(QStringLiteral("The avatar image must be 16 megapixels or less"));
  return format;
}

bool UserService::avatarDecodes(const QByteArray &bytes) {
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  reader.setDecideFormatFromContent(true);
  // A failed decode gives a null image. The decoded picture is dropped, since the uploaded bytes
  // are what storeAvatar writes.
  return !reader.read().isNull();
}

QString UserService::storeAvatar(qint64 userId, const QByteArray &bytes, const QByteArray &format) {
  const UserRecord user = require(userId);
  const quint64 a = QRandomGenerator::system()->generate64();
  const quint64 b = QRandomGenerator::system()->generate64();
  // Each number is padded to 16 hex digits, so 255 becomes 00000000000000ff, and the two make the
  // 32 digits that avatarPath accepts. The name format and that pattern must change together.
  const QString name = QStringLiteral("%1%2.%3")
                           .arg(a, 16, 16, QLatin1Char('0'))
                           .arg(b, 16, 16, QLatin1Char('0'))
                           .arg(format == "png" ? QStringLiteral("png") : QStringLiteral("jpg"));
  if (!QDir().mkpath(m_avatarDir))
    throw std::runtime_error("cannot create the avatar folder");
  // QSaveFile writes to a temporary file and puts it in place on commit(), so a failed write
  // leaves no partial avatar under this name.
  QSaveFile file(QDir(m_avatarDir).filePath(name));
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
    throw std::runtime_error("cannot write the avatar file");
  // The order matters: the new file is on disk before the record names it, and the old file is
  // removed only after the record has let go of it.
  m_users.setAvatarFile(userId, name);
  removeAvatarFile(user.avatarFile);
  m_presence.announce(userId, "profile_updated");
  return QStringLiteral("/media/avatars/") + name;
}

void UserService::deleteAvatar(qint64 userId) {
  const UserRecord user = require(userId);
  if (!user.avatarFile)
    return;
  m_users.setAvatarFile(userId, std::nullopt);
  removeAvatarFile(user.avatarFile);
  m_presence.announce(userId, "profile_updated");
}

QString UserService::avatarPath(const QString &fileName) const {
  // Names with a slash or a parent folder do not match, so the path stays inside the avatar
  // folder. Unlike $, \z also refuses a trailing newline.
  static const QRegularExpression served(QStringLiteral("\\A[0-9a-f]{32}\\.(png|jpg)\\z"));
  if (!served.match(fileName).hasMatch())
    return {};
  return QDir(m_avatarDir).filePath(fileName);
}

void UserService::removeAvatarFile(const std::optional<QString> &file) {
  // avatarPath answers empty for a name of any other shape, and such a file is left alone. A user
  // without an earlier avatar passes no name at all.
  if (file && !avatarPath(*file).isEmpty())
    QFile::remove(avatarPath(*file));
}
