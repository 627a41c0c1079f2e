/*
 * Registers, refreshes, lists and ends device sessions, while the stores keep the data.
 * Registration starts from an account key, which is hashed to find its user. The other calls start
 * from a user id and pass requireUser, directly or through requireOwnSession, before they touch a
 * session. Failed checks leave as ApiError.
 */
#include "session_service.h"

#include "api_error.h"
#include "presence_service.h"
#include "profile_rules.h"
#include "server_clock.h"
#include "session_store.h"
#include "user_store.h"

SessionService::SessionService(const ServerClock &clock, UserStore &users, SessionStore &sessions,
                               PresenceService &presence)
    : m_clock(clock), m_users(users), m_sessions(sessions), m_presence(presence) {}

void SessionService::registerSession(const SessionRegistration &r) {
  // The lookup below is by hash, so the key is brought to its normal form first; two spellings of
  // one key would otherwise hash apart.
  const auto key = normalizeAccountKey(r.accountKey);
  if (!key)
    throw ApiError::badInput(QStringLiteral("accountKey must be 64 hexadecimal characters"));
  if (r.sessionId.isEmpty() || r.sessionId.size() > kMaxSessionIdLength)
    throw ApiError::badInput(QStringLiteral("sessionId must be 1 to 128 characters"));
  if (r.deviceLabel.size() > kMaxLabelLength || r.platform.size() > kMaxLabelLength ||
      r.appName.size() > kMaxLabelLength)
    throw ApiError::badInput(QStringLiteral("Device fields must be 256 characters or less"));
  const auto user = m_users.findByKeyHash(accountKeyHash(*key));
  if (!user)
    throw ApiError::notFound(QStringLiteral("Account not found"));
  // One clock reading fills both times of the record, so they are equal.
  const QString now = m_clock.nowText();
  m_sessions.upsert(user->id, {r.sessionId, r.deviceLabel, r.platform, r.appName, now, now});
}

void SessionService::ping(qint64 userId, const std::optional<QString> &sessionId) {
  requireUser(userId);
  // An absent or empty session id skips the touch, but the presence ping below still happens.
  if (sessionId && !sessionId->isEmpty())
    m_sessions.touch(userId, *sessionId, m_clock.nowText());
  m_presence.ping(userId);
}

std::vector<SessionRecord> SessionService::list(qint64 userId) {
  requireUser(userId);
  return m_sessions.list(userId);
}

void SessionService::terminate(qint64 userId, const QString &ownSessionId, const QString &targetSessionId) {
  requireOwnSession(userId, ownSessionId);
  // The target may equal ownSessionId, so a device can also end its own session here.
  if (!m_sessions.remove(userId, targetSessionId))
    throw ApiError::notFound(QStringLiteral("Session not found"));
}

void SessionService::terminateOthers(qint64 userId, const QString &ownSessionId) {
  requireOwnSession(userId, ownSessionId);
  m_sessions.removeAllBut(userId, ownSessionId);
}

void SessionService::requireUser(qint64 userId) {
  if (!m_users.exists(userId))
    throw ApiError::notFound(QStringLiteral("User not found"));
}

void SessionService::requireOwnSession(qint64 userId, const QString &sessionId) {
  // The user is checked first: an unknown user is a 404, a session that is not registered to a
  // known user a 403.
  requireUser(userId);
  if (!m_sessions.exists(userId, sessionId))
    throw ApiError(403, QStringLiteral("Sessions can be ended only from a signed-in device of their user"));
}
