#pragma once

#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <memory>
#include <stdexcept>
#include <unordered_map>

// A storage failure that no client input explains (disk full, broken file).
class StoreError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// The server's SQLite connection: opens the file in WAL mode, runs the schema migrations in
// order and hands out cached prepared statements. Every value reaches SQL as a bound parameter.
class ServerDatabase {
public:
  ServerDatabase();
  ~ServerDatabase();
  ServerDatabase(const ServerDatabase &) = delete;
  ServerDatabase &operator=(const ServerDatabase &) = delete;

  // Empty on success, otherwise a one-line reason.
  QString open(const QString &filePath);

  // Runs a prepared statement with positional values; throws StoreError on failure. The returned
  // query stays valid until the next run of the same statement text.
  QSqlQuery &run(const char *sql, const QVariantList &values = {});
  qint64 lastInsertId(const QSqlQuery &query) const;

  void begin();
  void commit();
  void rollback();

  int schemaVersion();

private:
  QString migrate();

  QString m_connectionName;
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
  explicit StoreTransaction(ServerDatabase &db) : m_db(db) { m_db.begin(); }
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
