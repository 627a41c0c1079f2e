// User search among many users, as the search box asks it on every keystroke: the store's own
// query on an SQLite file and, given a PostgreSQL address, on PostgreSQL, side by side. The users
// are written straight into the database (the index is kept up as they go in), then each needle
// is searched repeatedly and the mean and slowest times are printed.
//
// Run: build/bin/user_search_bench [users] [postgresql://USER@HOST:PORT/DB]
// (default 1000000 users; the PostgreSQL database should be empty: its users table is filled.)

#include "server_database.h"
#include "user_store.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace {
struct Figures {
  double meanMs = 0;
  double maxMs = 0;
  size_t found = 0;
};

// 40 first names, surnames from 100,000, usernames user<i>: a common name matches 1 in 40.
bool fill(ServerDatabase &db, qint64 users) {
  const char *names = "('ann'),('boris'),('clara'),('dmitri'),('elena'),('fedor'),('galina'),('hugo'),('irina'),"
                      "('jan'),('kira'),('leo'),('maria'),('nikolai'),('olga'),('pavel'),('raisa'),('sergei'),"
                      "('tanya'),('ulrich'),('vera'),('wanda'),('xenia'),('yuri'),('zoya'),('alex'),('bella'),"
                      "('carl'),('dina'),('egor'),('fiona'),('gleb'),('hanna'),('igor'),('julia'),('karl'),"
                      "('lena'),('mark'),('nina'),('oleg')";
  const bool sqlite = db.engine() == SqlEngine::Sqlite;
  const QString series =
      sqlite ? QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n"
                              " WHERE i < %1), f(k, name) AS (SELECT row_number() OVER () - 1,"
                              " column1 FROM (VALUES %2)) ")
             : QStringLiteral("WITH n(i) AS (SELECT generate_series(CAST(1 AS BIGINT), %1)), f(k, name) AS"
                              " (SELECT row_number() OVER () - 1, column1 FROM (VALUES %2) v) ");
  const QString sep = sqlite ? QStringLiteral("char(31)") : QStringLiteral("chr(31)");
  const QString sql =
      series.arg(users).arg(QString::fromLatin1(names)) +
      QStringLiteral("INSERT INTO users (account_key_hash, username, username_lower, first_name, last_name,"
                     " search_text, has_profile, created_at)"
                     " SELECT 'k' || i, 'user' || i, 'user' || i, f.name, 'surname' || ((i * 7919) % 100000),"
                     " 'user' || i || %1 || f.name || %1 || 'surname' || ((i * 7919) % 100000) || %1 || f.name ||"
                     " ' surname' || ((i * 7919) % 100000), 1, '2026-01-01T00:00:00.000Z'"
                     " FROM n JOIN f ON f.k = i % 40")
          .arg(sep);
  try {
    db.execute(sql);
    if (!sqlite)
      db.execute(QStringLiteral("ANALYZE users"));
  } catch (const StoreError &e) {
    std::fprintf(stderr, "cannot fill the users: %s\n", e.what());
    return false;
  }
  return true;
}

Figures measure(UserStore &store, const QString &needle, int rounds) {
  Figures f;
  double total = 0;
  for (int i = 0; i < rounds; ++i) {
    QElapsedTimer timer;
    timer.start();
    f.found = store.search(needle, 20).size();
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    total += ms;
    f.maxMs = std::max(f.maxMs, ms);
  }
  f.meanMs = total / rounds;
  return f;
}
} // namespace

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  const qint64 users = argc > 1 ? QString::fromLocal8Bit(argv[1]).toLongLong() : 1'000'000;
  const QString postgres = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
  QTemporaryDir dir;

  struct Engine {
    const char *name;
    std::unique_ptr<ServerDatabase> db;
    std::unique_ptr<UserStore> store;
  };
  std::vector<Engine> engines;
  for (const QString &location : {dir.filePath(QStringLiteral("search.sqlite3")), postgres}) {
    if (location.isEmpty())
      continue;
    Engine e{isPostgresUrl(location) ? "PostgreSQL" : "SQLite", std::make_unique<ServerDatabase>(), nullptr};
    const QString error = e.db->open(location);
    if (!error.isEmpty()) {
      std::fprintf(stderr, "%s: %s\n", e.name, qPrintable(error));
      return 1;
    }
    QElapsedTimer timer;
    timer.start();
    if (!fill(*e.db, users))
      return 1;
    std::printf("%s: %lld users written and indexed in %.1f s\n", e.name, static_cast<long long>(users),
                double(timer.elapsed()) / 1000);
    e.store = std::make_unique<UserStore>(*e.db);
    engines.push_back(std::move(e));
  }

  // What a user types: an exact username, a rare and a common piece, a name, nothing found, and
  // two letters (too short for a trigram index: these read every row).
  const QStringList needles{QStringLiteral("user123456"), QStringLiteral("surname4242"),      QStringLiteral("surname"),
                            QStringLiteral("ann"),        QStringLiteral("nikolai surname9"), QStringLiteral("qqq"),
                            QStringLiteral("us")};
  std::printf("\n%-20s", "needle");
  for (const Engine &e : engines)
    std::printf(" | %-12s mean / max ms  found", e.name);
  std::printf("\n");
  for (const QString &needle : needles) {
    std::printf("%-20s", qPrintable(needle));
    for (Engine &e : engines) {
      measure(*e.store, needle, 2); // warm
      const Figures f = measure(*e.store, needle, 20);
      std::printf(" | %12.2f / %7.2f  %5zu", f.meanMs, f.maxMs, f.found);
    }
    std::printf("\n");
  }
  return 0;
}
