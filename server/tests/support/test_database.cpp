/*
 * Gives a test its database: a SQLite path, or a PostgreSQL database created in the constructor
 * and dropped in the destructor. A non-empty m_name marks the PostgreSQL case and decides what the
 * other methods do. Statements go through runOn, which opens a short-lived connection for each
 * one.
 */
#include "test_database.h"

#include "sql_dialect.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QDir>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>

namespace {
QAtomicInt databaseCounter;

QString maintenanceUrl() {
  return qEnvironmentVariable("ZENTREL_TEST_POSTGRES");
}

// The maintenance address with another database in its path.
QString urlFor(const QString &database) {
  QUrl url(maintenanceUrl());
  url.setPath(QLatin1Char('/') + database);
  return url.toString();
}

bool runOn(const QString &url, const QString &sql) {
  QString why;
  const auto target = parsePostgresUrl(url, why);
  if (!target) {
    qWarning("test database: %s", qPrintable(why));
    return false;
  }
  // Qt finds connections by name, so each call takes a new number and cannot replace a connection
  // in use.
  const QString connection = QStringLiteral("test-database-%1").arg(databaseCounter.fetchAndAddRelaxed(1));
  bool ok = false;
  {
    // The handle and the query must be gone before removeDatabase, hence the inner block.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connection);
    configurePostgres(db, *target);
    if (db.open()) {
      QSqlQuery query(db);
      ok = query.exec(sql);
      if (!ok)
        qWarning("test database: %s: %s", qPrintable(sql), qPrintable(query.lastError().text()));
    } else {
      qWarning("test database: %s", qPrintable(db.lastError().text()));
    }
    db.close();
  }
  QSqlDatabase::removeDatabase(connection);
  return ok;
}
} // namespace

bool TestDatabase::postgresWanted() {
  return qEnvironmentVariable("ZENTREL_TEST_DATABASE") == QLatin1String("postgresql");
}

TestDatabase::TestDatabase(const QString &folder, const QString &fileName) {
  // Only the path is worked out here; no file is made.
  if (!postgresWanted()) {
    m_location = QDir(folder).filePath(fileName);
    return;
  }
  if (maintenanceUrl().isEmpty())
    qFatal("ZENTREL_TEST_DATABASE=postgresql needs ZENTREL_TEST_POSTGRES (./scripts/test starts one)");
  // The process id separates programs running at once, the counter databases within one: process
  // 4321 at count 0 gives zt_4321_0.
  m_name =
      QStringLiteral("zt_%1_%2").arg(QCoreApplication::applicationPid()).arg(databaseCounter.fetchAndAddRelaxed(1));
  if (!administer(QStringLiteral("CREATE DATABASE %1").arg(m_name)))
    qFatal("cannot create the test database %s", qPrintable(m_name));
  m_location = urlFor(m_name);
}

TestDatabase::~TestDatabase() {
  // FORCE ends sessions still connected, which would otherwise make the drop fail.
  if (isPostgres())
    administer(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_name));
}

QString TestDatabase::argument() const {
  return isPostgres() ? m_location : QStringLiteral("sqlite:") + m_location;
}

bool TestDatabase::execute(const QString &sql) const {
  return isPostgres() && runOn(m_location, sql);
}

bool TestDatabase::administer(const QString &sql) {
  return runOn(maintenanceUrl(), sql);
}
