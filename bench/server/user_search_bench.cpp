// User search among many users, as the search box asks it on every keystroke: the store's own
// search on an SQLite file and, given a PostgreSQL address, on PostgreSQL, side by side, on two
// sets of users. "made-up": every user holds "user" and "surname" (user<i>, 40 first names,
// surname<n> of 100,000), so every trigram of those words is shared by all. "names": first names
// and surnames drawn unevenly from real ones, Latin and Cyrillic, usernames of many shapes, some
// users without a username or a surname. The users are written straight into the database (the
// index is kept up as they go in); each needle is searched repeatedly and the mean and slowest
// times are printed, and whether the answer is the one a ranked pass over every row gives.
//
// Run: build/bin/user_search_bench [users] [postgresql://USER@HOST:PORT/DB]
// (default 1000000 users; the PostgreSQL database should be empty: its users table is filled and
// emptied again between the sets.)

#include "server_database.h"
#include "user_service.h"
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

// A number from 0 to n - 1 for user i, low ones more often (the square of an even draw), as
// common names are common; `mul` makes each draw its own.
QString unevenPick(qint64 mul, int n) {
  return QStringLiteral("(((i * %1) % 1000003) * ((i * %1) % 1000003) / 1000003 * %2 / 1000003)").arg(mul).arg(n);
}

// The rows to select for "made-up": as before, one shape for everyone.
QString madeUpUsers(const QString &sep) {
  const char *names = "('ann'),('boris'),('clara'),('dmitri'),('elena'),('fedor'),('galina'),('hugo'),('irina'),"
                      "('jan'),('kira'),('leo'),('maria'),('nikolai'),('olga'),('pavel'),('raisa'),('sergei'),"
                      "('tanya'),('ulrich'),('vera'),('wanda'),('xenia'),('yuri'),('zoya'),('alex'),('bella'),"
                      "('carl'),('dina'),('egor'),('fiona'),('gleb'),('hanna'),('igor'),('julia'),('karl'),"
                      "('lena'),('mark'),('nina'),('oleg')";
  return QStringLiteral(", f(k, name) AS (SELECT row_number() OVER () - 1, column1 FROM (VALUES %1) v)"
                        " SELECT 'k' || i, 'user' || i, 'user' || i, f.name, 'surname' || ((i * 7919) % 100000),"
                        " 'user' || i || %2 || f.name || %2 || 'surname' || ((i * 7919) % 100000) || %2 || f.name ||"
                        " ' surname' || ((i * 7919) % 100000), 1, '2026-01-01T00:00:00.000Z'"
                        " FROM n JOIN f ON f.k = i % 40")
      .arg(QString::fromLatin1(names), sep);
}

// The rows to select for "names". Surnames are a stem, a link and an ending (1,800 in all);
// lower-cased forms are listed beside the shown ones, as SQLite's lower() knows only ASCII.
QString namedUsers(const QString &sep, bool sqlite) {
  const QString first = QStringLiteral(
      "('Anna','anna','anna'),('Maria','maria','maria'),('Elena','elena','elena'),('Olga','olga','olga'),"
      "('Natalia','natalia','nata'),('Irina','irina','irina'),('Svetlana','svetlana','sveta'),"
      "('Tatiana','tatiana','tanya'),('Ekaterina','ekaterina','katya'),('Julia','julia','julia'),"
      "('Alexander','alexander','alex'),('Dmitry','dmitry','dima'),('Sergey','sergey','sergey'),"
      "('Andrey','andrey','andrey'),('Alexey','alexey','lesha'),('Maxim','maxim','max'),('Ivan','ivan','ivan'),"
      "('Mikhail','mikhail','misha'),('Nikolai','nikolai','kolya'),('Pavel','pavel','pasha'),"
      "('John','john','john'),('Michael','michael','mike'),('David','david','dave'),('James','james','jim'),"
      "('Emma','emma','emma'),('Olivia','olivia','liv'),('Sophia','sophia','sophie'),('Liam','liam','liam'),"
      "('Noah','noah','noah'),('Lucas','lucas','luke'),('Mia','mia','mia'),('Leo','leo','leo'),"
      "('Hugo','hugo','hugo'),('Clara','clara','clara'),('Sara','sara','sara'),('Eva','eva','eva'),"
      "('Анна','анна','anya'),('Мария','мария','masha'),('Елена','елена','lena'),('Ольга','ольга','olya'),"
      "('Иван','иван','vanya'),('Дмитрий','дмитрий','dimon'),('Сергей','сергей','serega'),"
      "('Алексей','алексей','alexei'),('Наталья','наталья','natasha'),('Михаил','михаил','mikha'),"
      "('Татьяна','татьяна','tatka'),('Андрей','андрей','andrei'),('Юлия','юлия','yulia'),('Ёжик','ёжик','yozh')");
  const QString stem = QStringLiteral(
      "('ivan'),('petr'),('smirn'),('kuzn'),('pop'),('sokol'),('lebed'),('kozl'),('novik'),('moroz'),('volk'),"
      "('sol'),('vasil'),('zayt'),('pavl'),('semen'),('golub'),('vinogr'),('bogd'),('vorob'),('fedor'),"
      "('mikh'),('bel'),('taras'),('kom'),('orl'),('kisel'),('makar'),('andre'),('garc'),('mart'),('rodr'),"
      "('john'),('will'),('brown'),('tayl'),('anders'),('thom'),('jacks'),('whit'),('harr'),('clark'),"
      "('lew'),('walk'),('hall'),('young'),('king'),('wright'),('hill'),('green')");
  const QString link = QStringLiteral("(''),('ch'),('an'),('ov'),('el'),('ar')");
  const QString ending = QStringLiteral("('ov'),('ova'),('in'),('ina'),('enko'),('sky'),('son'),('er'),('man'),('ez')");
  const QString surname = QStringLiteral("(a.part || b.part || c.part)");
  const QString shownSurname = QStringLiteral("(upper(substr(a.part, 1, 1)) || substr(a.part, 2) || b.part || c.part)");
  const QString hasUsername = QStringLiteral("((i * 40503) % 10 < 7)");
  const QString hasSurname = QStringLiteral("((i * 69069) % 10 < 8)");
  // Usernames of several shapes, each made unique by the user's number.
  const QString username = QStringLiteral("CASE WHEN %1 THEN CASE i % 3 WHEN 0 THEN f.handle || i WHEN 1 THEN"
                                          " f.handle || '_' || %2 || (i % 100000) || '_' || (i / 100000) ELSE %2 ||"
                                          " '.' || i END END")
                               .arg(hasUsername, surname);
  // SQLite takes the users first only when told so; otherwise it pairs every name part with every user.
  const QString join = sqlite ? QStringLiteral("CROSS JOIN") : QStringLiteral("JOIN");
  return QStringLiteral(", p(i, fk, ak, bk, ck) AS (SELECT i, %1, %2, %3, %4 FROM n)")
             .arg(unevenPick(2654435761LL, 50), unevenPick(40499, 50), unevenPick(7919, 6), unevenPick(104729, 10)) +
         QStringLiteral(
             ", f(k, name, low, handle) AS (SELECT row_number() OVER () - 1, column1, column2, column3 FROM (VALUES %1) v),"
             " a(k, part) AS (SELECT row_number() OVER () - 1, column1 FROM (VALUES %2) v),"
             " b(k, part) AS (SELECT row_number() OVER () - 1, column1 FROM (VALUES %3) v),"
             " c(k, part) AS (SELECT row_number() OVER () - 1, column1 FROM (VALUES %4) v)"
             " SELECT 'k' || i, replace(%5, '.', '_'), replace(%5, '.', '_'), f.name,"
             " CASE WHEN %6 THEN %7 END,"
             " COALESCE(replace(%5, '.', '_') || %8, '') || f.low ||"
             " CASE WHEN %6 THEN %8 || %9 || %8 || f.low || ' ' || %9 ELSE '' END,"
             " 1, '2026-01-01T00:00:00.000Z'"
             " FROM p %10 f ON f.k = p.fk %10 a ON a.k = p.ak %10 b ON b.k = p.bk %10 c ON c.k = p.ck")
      .arg(first, stem, link, ending, username, hasSurname, shownSurname, sep, surname)
      .arg(join);
}

bool fill(ServerDatabase &db, qint64 users, bool named) {
  const bool sqlite = db.engine() == SqlEngine::Sqlite;
  const QString series = sqlite ? QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n"
                                                 " WHERE i < %1)")
                                : QStringLiteral("WITH n(i) AS (SELECT generate_series(CAST(1 AS BIGINT), %1))");
  const QString sep = sqlite ? QStringLiteral("char(31)") : QStringLiteral("chr(31)");
  const QString sql = QStringLiteral("INSERT INTO users (account_key_hash, username, username_lower, first_name,"
                                     " last_name, search_text, has_profile, created_at) ") +
                      series.arg(users) + (named ? namedUsers(sep, sqlite) : madeUpUsers(sep));
  try {
    if (!sqlite)
      db.execute(QStringLiteral("TRUNCATE users CASCADE"));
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
    f.found = store.search(needle, UserService::kSearchLimit).size();
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    total += ms;
    f.maxMs = std::max(f.maxMs, ms);
  }
  f.meanMs = total / rounds;
  return f;
}

// Whether the store's answer is the one a single ranked pass over every row gives.
bool answersAsAPass(ServerDatabase &db, UserStore &store, const QString &needle) {
  std::vector<qint64> expected;
  QSqlQuery &q = db.run("SELECT id FROM users WHERE has_profile = 1 AND instr(search_text, ?) > 0"
                        " ORDER BY CASE WHEN username_lower = ? THEN 0 ELSE 1 END,"
                        " CASE WHEN instr(username_lower, ?) = 1 THEN 0 ELSE 1 END, id LIMIT ?",
                        {needle, needle, needle, UserService::kSearchLimit});
  while (q.next())
    expected.push_back(q.value(0).toLongLong());
  q.finish();
  std::vector<qint64> found;
  for (const UserRecord &u : store.search(needle, UserService::kSearchLimit))
    found.push_back(u.id);
  return found == expected;
}

struct Engine {
  const char *name;
  QString location;
  std::unique_ptr<ServerDatabase> db;
  std::unique_ptr<UserStore> store;
};

bool run(std::vector<Engine> &engines, qint64 users, bool named, QStringList needles) {
  std::printf("\n== %s ==\n", named ? "names" : "made-up");
  for (Engine &e : engines) {
    e.store.reset();
    e.db = std::make_unique<ServerDatabase>();
    const QString error = e.db->open(e.location);
    if (!error.isEmpty()) {
      std::fprintf(stderr, "%s: %s\n", e.name, qPrintable(error));
      return false;
    }
    QElapsedTimer timer;
    timer.start();
    if (!fill(*e.db, users, named))
      return false;
    std::printf("%s: %lld users written and indexed in %.1f s\n", e.name, static_cast<long long>(users),
                double(timer.elapsed()) / 1000);
    e.store = std::make_unique<UserStore>(*e.db);
    // The first search of a store also takes its sample of the users.
    timer.start();
    e.store->search(needles.front(), UserService::kSearchLimit);
    std::printf("%s: first search %.2f ms\n", e.name, double(timer.nsecsElapsed()) / 1e6);
  }
  if (named) {
    // Someone's exact username.
    QSqlQuery &q = engines.front().db->run(
        "SELECT username_lower FROM users WHERE username_lower IS NOT NULL AND id >= ? ORDER BY id LIMIT 1",
        {users / 2});
    if (q.next())
      needles.insert(std::min<qsizetype>(7, needles.size()), q.value(0).toString());
    q.finish();
  }
  std::printf("\n%-20s", "needle");
  for (const Engine &e : engines)
    std::printf(" | %-12s mean / max ms  found", e.name);
  std::printf("\n");
  bool same = true;
  for (const QString &needle : needles) {
    std::printf("%-20s", qPrintable(needle));
    for (Engine &e : engines) {
      measure(*e.store, needle, 2); // warm
      const Figures f = measure(*e.store, needle, 20);
      const bool right = answersAsAPass(*e.db, *e.store, needle);
      same = same && right;
      std::printf(" | %12.2f / %7.2f  %5zu%s", f.meanMs, f.maxMs, f.found, right ? "" : " DIFFERS");
    }
    std::printf("\n");
  }
  return same;
}
} // namespace

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  const qint64 users = argc > 1 ? QString::fromLocal8Bit(argv[1]).toLongLong() : 1'000'000;
  const QString postgres = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
  QTemporaryDir dir;
  std::vector<Engine> engines;
  engines.push_back({"SQLite", QString(), nullptr, nullptr});
  if (!postgres.isEmpty())
    engines.push_back({"PostgreSQL", postgres, nullptr, nullptr});

  // What a user types: an exact username, a rare and a common piece, a name, nothing found, a
  // prefix every username has, and one and two letters, common and rare.
  const QStringList madeUp{QStringLiteral("user123456"), QStringLiteral("surname4242"), QStringLiteral("surname"),
                           QStringLiteral("ann"),        QStringLiteral("nikolai surname9"), QStringLiteral("qqq"),
                           QStringLiteral("user"),       QStringLiteral("us"),          QStringLiteral("u"),
                           QStringLiteral("qz")};
  // A name typed letter by letter, a username, surnames common and rare, Cyrillic, nobody.
  const QStringList named{QStringLiteral("a"),          QStringLiteral("an"),          QStringLiteral("ann"),
                          QStringLiteral("anna"),       QStringLiteral("anna p"),      QStringLiteral("anna petrov"),
                          QStringLiteral("anna petrova"), QStringLiteral("ivanov"),
                          QStringLiteral("greenchez"),  QStringLiteral("kingarsky"),   QStringLiteral("иван"),
                          QStringLiteral("ёж"),         QStringLiteral("mike_"),       QStringLiteral("qz"),
                          QStringLiteral("xyzzy")};
  bool same = true;
  for (const bool realistic : {false, true}) {
    engines.front().location = dir.filePath(realistic ? QStringLiteral("names.sqlite3") : QStringLiteral("made-up.sqlite3"));
    if (!run(engines, users, realistic, realistic ? named : madeUp))
      same = false;
  }
  return same ? 0 : 1;
}
