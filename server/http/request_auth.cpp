/*
 * Maps the key in an Authorization header to a user id, and lets a request that has a caller act
 * only for that same user; without a caller, actor() passes on any id.
 */
#include "request_auth.h"

#include "api_error.h"
#include "http_exchange.h"

qint64 HttpExchange::actor(qint64 userId) const {
  if (caller && *caller != userId)
    throw ApiError(403, QStringLiteral("This account key cannot act for user %1").arg(userId));
  return userId;
}

std::optional<qint64> RequestAuthenticator::authenticate(const QByteArray &authorization) const {
  if (authorization.isEmpty()) {
    if (m_allowUnauthenticated)
      return std::nullopt;
    throw ApiError(401, QStringLiteral("Send Authorization: Bearer <account key>"));
  }
  const qsizetype space = authorization.indexOf(' ');
  const QByteArray scheme = authorization.left(space);
  const QByteArray key = authorization.mid(space + 1).trimmed();
  // Without a space indexOf gives -1 and a leading space gives 0, so both fail here; "Bearer"
  // followed only by spaces fails on the empty key.
  if (space <= 0 || scheme.compare("bearer", Qt::CaseInsensitive) != 0 || key.isEmpty())
    throw ApiError(401, QStringLiteral("Malformed Authorization header: expected Bearer <account key>"));
  const auto userId = m_lookup(key);
  if (!userId)
    throw ApiError(401, QStringLiteral("Unknown account key"));
  return userId;
}
