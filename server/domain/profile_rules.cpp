/*
 * Validates and normalizes profile names, usernames and account keys before they are used. Input
 * is trimmed or lower-cased first, so equal values end up in one form; broken profile rules throw,
 * while a malformed key just yields no value.
 */
#include "profile_rules.h"

#include "api_error.h"

#include <QCryptographicHash>
#include <QRegularExpression>

bool isValidUsername(const QString &username) {
  // One letter plus 3 to 31 more characters gives 4 to 32. The \z anchor also refuses a trailing
  // newline. "anna_" matches the pattern and is turned down by the second test.
  static const QRegularExpression rule(QStringLiteral("\\A[A-Za-z][A-Za-z0-9_]{3,31}\\z"));
  return rule.match(username).hasMatch() && !username.endsWith(QLatin1Char('_'));
}

ProfileNames normalizeProfile(const QString &firstName, const std::optional<QString> &lastName,
                              const std::optional<QString> &username) {
  ProfileNames names;
  names.firstName = firstName.trimmed();
  if (names.firstName.isEmpty())
    throw ApiError::badInput(QStringLiteral("First name is required"));
  // Length is measured after trimming, so surrounding spaces do not count towards the 60.
  if (names.firstName.size() > kMaxNameLength)
    throw ApiError::badInput(QStringLiteral("First name must be 60 characters or less"));
  if (lastName) {
    const QString last = lastName->trimmed();
    if (last.size() > kMaxNameLength)
      throw ApiError::badInput(QStringLiteral("Last name must be 60 characters or less"));
    if (!last.isEmpty())
      names.lastName = last;
  }
  if (username) {
    const QString name = username->trimmed();
    if (!name.isEmpty()) {
      if (!isValidUsername(name))
        throw ApiError::badInput(QStringLiteral("Invalid username"));
      names.username = name;
    }
  }
  return names;
}

std::optional<QString> normalizeAccountKey(const QString &key) {
  static const QRegularExpression hex64(QStringLiteral("\\A[0-9A-Fa-f]{64}\\z"));
  if (!hex64.match(key).hasMatch())
    return std::nullopt;
  // Lower-casing matters because the hash is taken over the text: the same key typed in capitals
  // must give the same hash.
  return key.toLower();
}

QString accountKeyHash(const QString &normalizedKey) {
  // Hashes the 64 hex characters themselves, not the 32 bytes they encode, so the key must be
  // normalized first.
  return QString::fromLatin1(QCryptographicHash::hash(normalizedKey.toLatin1(), QCryptographicHash::Sha256).toHex());
}
