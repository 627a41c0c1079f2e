/*
 * Declares the session calls and the unchecked input that registration takes. The service holds no
 * session data itself and reaches it through the stores.
 */
#pragma once

#include "server_records.h"

class PresenceService;
class ServerClock;
class SessionStore;
class UserStore;

struct SessionRegistration {
  // Kept as the client sent it; registerSession normalizes and hashes it before the lookup.
  QString accountKey;
  QString sessionId;
  QString deviceLabel;
  QString platform;
  QString appName;
};

// Device sessions and presence pings. A session is ended only by its own user, from one of that
// user's registered sessions.
class SessionService {
public:
  static constexpr int kMaxSessionIdLength = 128;
  static constexpr int kMaxLabelLength = 256;

  SessionService(const ServerClock &clock, UserStore &users, SessionStore &sessions, PresenceService &presence);

  void registerSession(const SessionRegistration &registration);
  void ping(qint64 userId, const std::optional<QString> &sessionId);
  std::vector<SessionRecord> list(qint64 userId);
  void terminate(qint64 userId, const QString &ownSessionId, const QString &targetSessionId);
  void terminateOthers(qint64 userId, const QString &ownSessionId);

private:
  void requireUser(qint64 userId);
  void requireOwnSession(qint64 userId, const QString &sessionId);

  // These are references and not owned: the clock, the stores and the presence service must
  // outlive this object.
  const ServerClock &m_clock;
  UserStore &m_users;
  SessionStore &m_sessions;
  PresenceService &m_presence;
};
