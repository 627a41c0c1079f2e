/*
 * Writes a user's fields to secure storage, and packs a phrase pair into a map for navigation and
 * unpacks it under the same two keys.
 */
#include "signed_in_user.h"

#include <QVariantMap>

QCoro::Task<> saveSignedInUser(SecureStorageService storage, UserProfile user) {
  // The id goes first, and WelcomeScreenState takes a stored id alone as signed in, even if a
  // later write throws.
  co_await storage.saveUserId(user.userId());
  co_await storage.saveUsername(user.username().value_or(QString()));
  co_await storage.saveFirstName(user.firstName().value_or(QString()));
  co_await storage.saveLastName(user.lastName().value_or(QString()));
  co_await storage.saveAvatar(user.avatarUrl().value_or(QString()));
}

QVariant phraseRouteValue(const PhraseKeyPair &pair) {
  return QVariantMap{{QStringLiteral("phrase"), pair.phrase}, {QStringLiteral("accountKey"), pair.accountKey}};
}

std::optional<PhraseKeyPair> phraseFromRouteValue(const QVariant &value) {
  // A value that holds no map gives an empty one, which fails the key test.
  const QVariantMap map = value.toMap();
  if (!map.contains(QStringLiteral("phrase")) || !map.contains(QStringLiteral("accountKey")))
    return std::nullopt;
  return PhraseKeyPair{map.value(QStringLiteral("phrase")).toString(),
                       map.value(QStringLiteral("accountKey")).toString()};
}
