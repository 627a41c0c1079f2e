#pragma once

#include <QString>
#include <QVariantList>

class QSqlDatabase;
#include <optional>

// The two engines the server stores in: one embedded file, or a shared PostgreSQL database for
// several instances. Every SQL text is written once, in the SQLite form, and translated here, so
// the differences between the engines live in one place.
enum class SqlEngine { Sqlite, Postgres };

QString translateSql(SqlEngine engine, const char *sql);
// Whether a schema statement runs on this engine (see schemaMigrations()).
bool runsOn(SqlEngine engine, const char *statement);
// The user search through the engine's trigram index, for needles of three characters or more:
// the users (as "u") to select from, the condition that finds those whose search text holds
// every one of a few pieces of the needle (the values made by searchIndexValues()), and the order
// by id in which the index yields them, so a LIMIT stops early.
struct SearchIndexSql {
  const char *from;
  const char *condition;
  const char *order;
  // Usernames that begin with the needle, through an index on username_lower, taking the bound
  // values that usernamePrefixValues() makes of the needle.
  const char *usernamePrefix;
};
SearchIndexSql searchIndexSql(SqlEngine engine);
// What the engine's trigram index can do for the search.
struct SearchIndexTraits {
  // It yields users by id, so a lookup through it stops at the limit as a walk would (FTS5).
  bool inIdOrder;
  // It holds only trigrams inside words of letters and digits (pg_trgm): a piece holding a space
  // or a sign is looked up by the far commoner trigrams of word edges, and one holding a letter
  // that the database's locale does not count as one by no trigram at all.
  bool wordTrigramsOnly;
};
SearchIndexTraits searchIndexTraits(SqlEngine engine);
constexpr int kSearchIndexPieces = 3;
// `pieces`: one to kSearchIndexPieces substrings of the needle.
QVariantList searchIndexValues(SqlEngine engine, const QStringList &pieces);
QVariantList usernamePrefixValues(const QString &needle);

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
