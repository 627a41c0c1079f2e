#include "server_database.h"

#include "schema_migrations.h"

#include <QAtomicInt>
#include <QDir>
#include <QFileInfo>
#include <QSqlError>

namespace {
QAtomicInt connectionCounter;
}

ServerDatabase::ServerDatabase()
    : m_connectionName(QStringLiteral("zentrel-server-%1").arg(connectionCounter.fetchAndAddRelaxed(1))) {}

ServerDatabase::~ServerDatabase() {
  m_statements.clear();
  if (m_db.isValid()) {
    m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_connectionName);
  }
}

QString ServerDatabase::open(const QString &filePath) {
  if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QSQLITE")))
    return QStringLiteral("the Qt SQLite driver is not installed");
  const QFileInfo info(filePath);
  if (!QDir().mkpath(info.absolutePath()))
    return QStringLiteral("cannot create the folder %1").arg(info.absolutePath());
  m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
  m_db.setDatabaseName(info.absoluteFilePath());
  m_db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
  if (!m_db.open())
    return QStringLiteral("cannot open %1: %2").arg(info.absoluteFilePath(), m_db.lastError().text());
  try {
    // Checks that the file really is a database before anything else touches it.
    QSqlQuery &mode = run("PRAGMA journal_mode=WAL");
    if (!mode.next() || mode.value(0).toString().compare(QLatin1String("wal"), Qt::CaseInsensitive) != 0)
      return QStringLiteral("cannot switch %1 to WAL mode").arg(info.absoluteFilePath());
    mode.finish();
    run("PRAGMA synchronous=NORMAL");
    run("PRAGMA foreign_keys=ON");
  } catch (const StoreError &e) {
    return QStringLiteral("cannot use %1: %2").arg(info.absoluteFilePath(), QString::fromUtf8(e.what()));
  }
  const QString migrated = migrate();
  if (!migrated.isEmpty())
    return migrated;
  // A file that can be read but not written would open fine and then fail every change, so a
  // row is written and taken back (only a real write finds out: opening a write transaction
  // succeeds on a read-only file).
  try {
    StoreTransaction probe(*this);
    run("INSERT INTO schema_migrations (version, applied_at) VALUES (-1, 'write check')");
  } catch (const StoreError &e) {
    return QStringLiteral("cannot write %1: %2").arg(info.absoluteFilePath(), QString::fromUtf8(e.what()));
  }
  return {};
}

QSqlQuery &ServerDatabase::run(const char *sql, const QVariantList &values) {
  auto it = m_statements.find(sql);
  if (it == m_statements.end()) {
    auto prepared = std::make_unique<QSqlQuery>(m_db);
    if (!prepared->prepare(QString::fromUtf8(sql)))
      throw StoreError(prepared->lastError().text().toStdString());
    it = m_statements.emplace(sql, std::move(prepared)).first;
  }
  QSqlQuery &query = *it->second;
  query.finish();
  for (int i = 0; i < values.size(); ++i)
    query.bindValue(i, values.at(i));
  if (!query.exec())
    throw StoreError(query.lastError().text().toStdString());
  return query;
}

qint64 ServerDatabase::lastInsertId(const QSqlQuery &query) const {
  return query.lastInsertId().toLongLong();
}

void ServerDatabase::begin() {
  if (!m_db.transaction())
    throw StoreError(m_db.lastError().text().toStdString());
}

void ServerDatabase::commit() {
  if (!m_db.commit())
    throw StoreError(m_db.lastError().text().toStdString());
}

void ServerDatabase::rollback() {
  m_db.rollback();
}

int ServerDatabase::schemaVersion() {
  QSqlQuery &q = run("SELECT COALESCE(MAX(version), 0) FROM schema_migrations");
  const int version = q.next() ? q.value(0).toInt() : 0;
  q.finish();
  return version;
}

QString ServerDatabase::migrate() {
  try {
    run("CREATE TABLE IF NOT EXISTS schema_migrations (version INTEGER PRIMARY KEY, applied_at TEXT NOT NULL)");
    const int current = schemaVersion();
    const auto &migrations = schemaMigrations();
    for (int i = 0; i < int(migrations.size()); ++i) {
      const int version = i + 1;
      if (version <= current)
        continue;
      StoreTransaction tx(*this);
      for (const char *statement : migrations[size_t(i)]) {
        QSqlQuery q(m_db);
        if (!q.exec(QString::fromUtf8(statement)))
          throw StoreError(q.lastError().text().toStdString());
      }
      QSqlQuery mark(m_db);
      mark.prepare(QStringLiteral("INSERT INTO schema_migrations (version, applied_at) VALUES (?, datetime('now'))"));
      mark.addBindValue(version);
      if (!mark.exec())
        throw StoreError(mark.lastError().text().toStdString());
      tx.commit();
    }
    if (current > int(migrations.size()))
      return QStringLiteral("the database was written by a newer server (schema %1)").arg(current);
  } catch (const StoreError &e) {
    return QStringLiteral("schema migration failed: %1").arg(QString::fromUtf8(e.what()));
  }
  return {};
}
