#pragma once

#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include "sql_dialect.h"

#include <memory>
#include <stdexcept>
#include <unordered_map>

// A storage failure that no client input explains (disk full, broken file).
class StoreError : public std::runtime_error {
public:
  explicit StoreError(const std::string &what, bool busy = false) : std::runtime_error(what), m_busy(busy) {}
  // Another connection held a lock past the wait.
  bool busy() const { return m_busy; }

private:
  bool m_busy;
};

// The server's database connection: an SQLite file in WAL mode or a PostgreSQL database shared by
// several instances. Runs the schema migrations in order under a lock, so instances started
// together on a new database never race, and hands out cached prepared statements. Every value
// reaches SQL as a bound parameter.
class ServerDatabase {
public:
  ServerDatabase();
  ~ServerDatabase();
  ServerDatabase(const ServerDatabase &) = delete;
  ServerDatabase &operator=(const ServerDatabase &) = delete;

  enum class Schema {
    Migrate, // brings the schema up to date and checks that the database takes writes
    Ready,   // a further connection of a server that has done so
  };
  // `location`: an SQLite file path or a postgresql:// address. Empty on success, otherwise a
  // one-line reason.
  QString open(const QString &location, Schema schema = Schema::Migrate);
  SqlEngine engine() const { return m_engine; }

  // Runs a prepared statement with positional values; throws StoreError on failure. The returned
  // query stays valid until the next run of the same statement text.
  QSqlQuery &run(const char *sql, const QVariantList &values = {});
  // Runs an INSERT … RETURNING id and gives the id.
  qint64 insertReturningId(const char *sql, const QVariantList &values);
  // Runs statements that take no values and are not prepared (schema changes, test set-ups).
  void execute(const QString &sql);
  // Whether the database answers at all.
  bool answers();

  void begin();
  void commit();
  void rollback();

  int schemaVersion();

  QSqlDatabase &connection() { return m_db; }

private:
  QString openSqlite(const QString &filePath);
  QString openPostgres(const QString &url);
  QString migrate();

  QString m_connectionName;
  SqlEngine m_engine = SqlEngine::Sqlite;
  QSqlDatabase m_db;
  std::unordered_map<const char *, std::unique_ptr<QSqlQuery>> m_statements;
};

// A text bound to a NOT NULL column: a null QString would reach SQL as NULL.
inline QString notNull(const QString &text) {
  return text.isNull() ? QStringLiteral("") : text;
}

// Rolls back unless committed.
class StoreTransaction {
public:
  enum Start { Begin, AlreadyBegun };
  explicit StoreTransaction(ServerDatabase &db, Start start = Begin) : m_db(db) {
    if (start == Begin)
      m_db.begin();
  }
  ~StoreTransaction() {
    if (!m_done)
      m_db.rollback();
  }
  void commit() {
    m_db.commit();
    m_done = true;
  }

private:
  ServerDatabase &m_db;
  bool m_done = false;
};
