#pragma once

#include <QString>

class QSqlDatabase;
#include <optional>

// The two engines the server stores in: one embedded file, or a shared PostgreSQL database for
// several instances. Every SQL text is written once, in the SQLite form, and translated here, so
// the differences between the engines live in one place.
enum class SqlEngine { Sqlite, Postgres };

QString translateSql(SqlEngine engine, const char *sql);
// Whether a schema statement runs on this engine (see schemaMigrations()).
bool runsOn(SqlEngine engine, const char *statement);
// The user search: the condition that finds the users whose search text holds a needle of at
// least three characters through the engine's trigram index, taking the bound value that
// searchIndexValue() makes of the needle.
const char *indexedSearchCondition(SqlEngine engine);
QString searchIndexValue(SqlEngine engine, const QString &needle);

// Where a PostgreSQL database is, read from postgresql://USER[:PASSWORD]@HOST[:PORT]/DB[?k=v&...].
// The query keys are libpq connection keywords (sslmode, sslrootcert, host for a socket folder…).
struct PostgresTarget {
  QString host;
  int port = 5432;
  QString user;
  QString password;
  QString database;
  QString connectOptions; // "k='v';k='v'" as Qt's driver takes them
};

bool isPostgresUrl(const QString &text);
// Absent with the reason in `error` (which never repeats a password) when the address is unusable.
std::optional<PostgresTarget> parsePostgresUrl(const QString &url, QString &error);
// Sets a QPSQL connection's host, port, user, password, database and options from `target`.
void configurePostgres(QSqlDatabase &db, const PostgresTarget &target);
// The address without its password, for messages.
QString displayPostgresUrl(const QString &url);
