#include "server_database.h"

#include "schema_migrations.h"

#include <QAtomicInt>
#include <QDeadlineTimer>
#include <QThread>
#include <QDir>
#include <QFileInfo>
#include <QSqlError>

namespace {
QAtomicInt connectionCounter;
// Any fixed number, the same in every instance: the advisory lock of the schema migrations.
constexpr qint64 kMigrationLockKey = 0x7a656e7472656c;

// PostgreSQL's messages span lines (ERROR, DETAIL, the driver's own); the server's refusals are one.
std::string describe(const QSqlError &error) {
  return error.text().simplified().toStdString();
}
} // namespace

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

QString ServerDatabase::open(const QString &location, Schema schema) {
  QString opened = isPostgresUrl(location) ? openPostgres(location) : openSqlite(location);
  if (!opened.isEmpty() || schema == Schema::Ready)
    return opened;
  const QString migrated = migrate();
  if (!migrated.isEmpty())
    return migrated;
  // A database that can be read but not written would open fine and then fail every change, so a
  // row is written and taken back (only a real write finds out: opening a write transaction
  // succeeds on a read-only file).
  const QString shown = m_engine == SqlEngine::Postgres ? displayPostgresUrl(location) : location;
  try {
    StoreTransaction probe(*this);
    run("INSERT INTO schema_migrations (version, applied_at) VALUES (-1, 'write check')");
  } catch (const StoreError &e) {
    return QStringLiteral("cannot write %1: %2").arg(shown, QString::fromUtf8(e.what()));
  }
  return {};
}

QString ServerDatabase::openSqlite(const QString &filePath) {
  if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QSQLITE")))
    return QStringLiteral("the Qt SQLite driver is not installed");
  const QFileInfo info(filePath);
  if (!QDir().mkpath(info.absolutePath()))
    return QStringLiteral("cannot create the folder %1").arg(info.absolutePath());
  m_engine = SqlEngine::Sqlite;
  m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
  m_db.setDatabaseName(info.absoluteFilePath());
  m_db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
  if (!m_db.open())
    return QStringLiteral("cannot open %1: %2")
        .arg(info.absoluteFilePath(), QString::fromStdString(describe(m_db.lastError())));
  try {
    // Checks that the file really is a database before anything else touches it. Servers started
    // together on a new file all switch it to WAL at once, and SQLite tells all but one that it
    // is locked without waiting: they try again.
    const QDeadlineTimer deadline(10'000);
    for (;;) {
      try {
        QSqlQuery &mode = run("PRAGMA journal_mode=WAL");
        if (!mode.next() || mode.value(0).toString().compare(QLatin1String("wal"), Qt::CaseInsensitive) != 0)
          return QStringLiteral("cannot switch %1 to WAL mode").arg(info.absoluteFilePath());
        mode.finish();
        break;
      } catch (const StoreError &e) {
        if (!e.busy() || deadline.hasExpired())
          throw;
        QThread::msleep(20);
      }
    }
    run("PRAGMA synchronous=NORMAL");
    run("PRAGMA foreign_keys=ON");
  } catch (const StoreError &e) {
    return QStringLiteral("cannot use %1: %2").arg(info.absoluteFilePath(), QString::fromUtf8(e.what()));
  }
  return {};
}

QString ServerDatabase::openPostgres(const QString &url) {
  if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL")))
    return QStringLiteral("the Qt PostgreSQL driver is not installed (libqt6sql6-psql)");
  QString why;
  const auto target = parsePostgresUrl(url, why);
  if (!target)
    return why;
  m_engine = SqlEngine::Postgres;
  m_db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_connectionName);
  PostgresTarget settings = *target;
  if (!settings.connectOptions.contains(QLatin1String("connect_timeout=")))
    settings.connectOptions += QLatin1String(settings.connectOptions.isEmpty() ? "" : ";") +
                               QStringLiteral("connect_timeout='10'");
  configurePostgres(m_db, settings);
  if (!m_db.open())
    return QStringLiteral("cannot connect to %1: %2")
        .arg(displayPostgresUrl(url), QString::fromStdString(describe(m_db.lastError())));
  try {
    // "already exists, skipping" notices of the migrations would go to stderr otherwise.
    execute(QStringLiteral("SET client_min_messages TO warning"));
  } catch (const StoreError &e) {
    return QStringLiteral("cannot use %1: %2").arg(displayPostgresUrl(url), QString::fromUtf8(e.what()));
  }
  return {};
}

QSqlQuery &ServerDatabase::run(const char *sql, const QVariantList &values) {
  auto it = m_statements.find(sql);
  if (it == m_statements.end()) {
    auto prepared = std::make_unique<QSqlQuery>(m_db);
    if (!prepared->prepare(translateSql(m_engine, sql)))
      throw StoreError(describe(prepared->lastError()));
    it = m_statements.emplace(sql, std::move(prepared)).first;
  }
  QSqlQuery &query = *it->second;
  query.finish();
  for (int i = 0; i < values.size(); ++i)
    query.bindValue(i, values.at(i));
  if (!query.exec()) {
    // SQLITE_BUSY, SQLITE_LOCKED
    const QString code = query.lastError().nativeErrorCode();
    throw StoreError(describe(query.lastError()),
                     m_engine == SqlEngine::Sqlite && (code == QLatin1String("5") || code == QLatin1String("6")));
  }
  return query;
}

qint64 ServerDatabase::insertReturningId(const char *sql, const QVariantList &values) {
  QSqlQuery &q = run(sql, values);
  if (!q.next())
    throw StoreError("the insert returned no id");
  const qint64 id = q.value(0).toLongLong();
  q.finish();
  return id;
}

void ServerDatabase::execute(const QString &sql) {
  QSqlQuery q(m_db);
  if (!q.exec(sql))
    throw StoreError(describe(q.lastError()));
}

bool ServerDatabase::answers() {
  const auto ask = [this] {
    try {
      QSqlQuery &q = run("SELECT 1");
      const bool answered = q.next() && q.value(0).toInt() == 1;
      q.finish();
      return answered;
    } catch (const StoreError &) {
      return false;
    }
  };
  if (ask())
    return true;
  if (m_engine != SqlEngine::Postgres)
    return false;
  // A database server that restarted dropped this connection; its prepared statements went too.
  m_statements.clear();
  m_db.close();
  return m_db.open() && ask();
}

void ServerDatabase::begin() {
  if (!m_db.transaction())
    throw StoreError(describe(m_db.lastError()));
}

void ServerDatabase::commit() {
  if (!m_db.commit())
    throw StoreError(describe(m_db.lastError()));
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
  const auto &migrations = schemaMigrations();
  try {
    // Up to date already (every start but the first): no lock, and nothing a read-only database
    // would refuse before the write check can say so.
    if (schemaVersion() == int(migrations.size()))
      return {};
  } catch (const StoreError &) {
    // No schema yet.
  }
  try {
    // Instances started together on a new database take turns here: the first one migrates,
    // the others wait and then find nothing left to do.
    if (m_engine == SqlEngine::Sqlite)
      execute(QStringLiteral("BEGIN EXCLUSIVE"));
    else
      begin();
    StoreTransaction tx(*this, StoreTransaction::AlreadyBegun);
    if (m_engine == SqlEngine::Postgres)
      execute(QStringLiteral("SELECT pg_advisory_xact_lock(%1)").arg(kMigrationLockKey));
    execute(translateSql(m_engine, "CREATE TABLE IF NOT EXISTS schema_migrations"
                                   " (version INTEGER PRIMARY KEY, applied_at TEXT NOT NULL)"));
    const int current = schemaVersion();
    if (current > int(migrations.size()))
      return QStringLiteral("the database was written by a newer server (schema %1)").arg(current);
    for (int version = current + 1; version <= int(migrations.size()); ++version) {
      for (const char *statement : migrations[size_t(version - 1)]) {
        if (runsOn(m_engine, statement))
          execute(translateSql(m_engine, statement));
      }
      run("INSERT INTO schema_migrations (version, applied_at) VALUES (?, datetime('now'))", {version});
    }
    tx.commit();
  } catch (const StoreError &e) {
    return QStringLiteral("schema migration failed: %1").arg(QString::fromUtf8(e.what()));
  }
  return {};
}
