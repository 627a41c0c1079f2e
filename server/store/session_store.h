#pragma once

#include "server_records.h"

class ServerDatabase;

// Device sessions, keyed by user and the session id the device chose.
class SessionStore {
public:
  explicit SessionStore(ServerDatabase &db) : m_db(db) {}

  void upsert(qint64 userId, const SessionRecord &session);
  bool exists(qint64 userId, const QString &sessionId);
  void touch(qint64 userId, const QString &sessionId, const QString &now);
  std::vector<SessionRecord> list(qint64 userId);
  bool remove(qint64 userId, const QString &sessionId);
  void removeAllBut(qint64 userId, const QString &keptSessionId);

private:
  ServerDatabase &m_db;
};
