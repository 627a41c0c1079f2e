#include "session_store.h"

#include "server_database.h"

void SessionStore::upsert(qint64 userId, const SessionRecord &s) {
  m_db.run("INSERT INTO sessions (user_id, session_id, device_label, platform, app_name, created_at, last_active_at)"
           " VALUES (?, ?, ?, ?, ?, ?, ?) ON CONFLICT (user_id, session_id) DO UPDATE SET"
           " device_label = excluded.device_label, platform = excluded.platform, app_name = excluded.app_name,"
           " last_active_at = excluded.last_active_at",
           {userId, notNull(s.sessionId), notNull(s.deviceLabel), notNull(s.platform), notNull(s.appName), s.createdAt,
            s.lastActiveAt});
}

bool SessionStore::exists(qint64 userId, const QString &sessionId) {
  QSqlQuery &q = m_db.run("SELECT 1 FROM sessions WHERE user_id = ? AND session_id = ?", {userId, sessionId});
  const bool found = q.next();
  q.finish();
  return found;
}

void SessionStore::touch(qint64 userId, const QString &sessionId, const QString &now) {
  m_db.run("UPDATE sessions SET last_active_at = ? WHERE user_id = ? AND session_id = ?", {now, userId, sessionId});
}

std::vector<SessionRecord> SessionStore::list(qint64 userId) {
  QSqlQuery &q = m_db.run("SELECT session_id, device_label, platform, app_name, created_at, last_active_at"
                          " FROM sessions WHERE user_id = ? ORDER BY last_active_at DESC, created_at DESC",
                          {userId});
  std::vector<SessionRecord> sessions;
  while (q.next()) {
    sessions.push_back({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                        q.value(4).toString(), q.value(5).toString()});
  }
  q.finish();
  return sessions;
}

bool SessionStore::remove(qint64 userId, const QString &sessionId) {
  QSqlQuery &q = m_db.run("DELETE FROM sessions WHERE user_id = ? AND session_id = ?", {userId, sessionId});
  return q.numRowsAffected() > 0;
}

void SessionStore::removeAllBut(qint64 userId, const QString &keptSessionId) {
  m_db.run("DELETE FROM sessions WHERE user_id = ? AND session_id <> ?", {userId, keptSessionId});
}
