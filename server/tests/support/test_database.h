#pragma once

#include <QString>

// The database one test's server runs on: a file in `folder` by default, or, when the run asks
// for PostgreSQL (ZENTREL_TEST_DATABASE=postgresql), a fresh database of its own on the run's
// PostgreSQL server (ZENTREL_TEST_POSTGRES, an address of its maintenance database), dropped
// when this goes away.
class TestDatabase {
public:
  explicit TestDatabase(const QString &folder, const QString &fileName = QStringLiteral("zentrel.sqlite3"));
  ~TestDatabase();
  TestDatabase(const TestDatabase &) = delete;
  TestDatabase &operator=(const TestDatabase &) = delete;

  static bool postgresWanted();
  bool isPostgres() const { return !m_name.isEmpty(); }
  // What the server's --database takes: sqlite:PATH or the postgresql:// address.
  QString argument() const;
  // An SQLite file path or the postgresql:// address, as ServerOptions::databasePath holds it.
  QString location() const { return m_location; }
  // Runs one statement on this database from outside the server (PostgreSQL only); false on error.
  bool execute(const QString &sql) const;
  // Runs one statement on the maintenance database (PostgreSQL only), for tests that take the
  // database away from a running server; false on error.
  static bool administer(const QString &sql);
  QString name() const { return m_name; }

private:
  QString m_location;
  QString m_name; // the PostgreSQL database; empty for SQLite
};
