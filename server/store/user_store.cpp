#include "user_store.h"

#include "server_database.h"

#include <QRandomGenerator>
#include <QSqlRecord>
#include <algorithm>

namespace {
const char *kUserColumns =
    "id, username, first_name, last_name, avatar_file, has_profile, show_online_status, last_seen_at";

std::optional<QString> optionalText(const QVariant &v) {
  if (v.isNull())
    return std::nullopt;
  return v.toString();
}

UserRecord readUser(const QSqlQuery &q) {
  UserRecord u;
  u.id = q.value(0).toLongLong();
  u.username = optionalText(q.value(1));
  u.firstName = optionalText(q.value(2));
  u.lastName = optionalText(q.value(3));
  u.avatarFile = optionalText(q.value(4));
  u.hasProfile = q.value(5).toInt() != 0;
  u.showOnlineStatus = q.value(6).toInt() != 0;
  u.lastSeenAt = optionalText(q.value(7));
  return u;
}

QVariant nullable(const std::optional<QString> &v) {
  return v ? QVariant(*v) : QVariant(QMetaType(QMetaType::QString));
}

std::optional<UserRecord> single(QSqlQuery &q) {
  std::optional<UserRecord> result;
  if (q.next())
    result = readUser(q);
  q.finish();
  return result;
}
} // namespace

std::optional<UserRecord> UserStore::findById(qint64 id) {
  static const QByteArray sql = QByteArray("SELECT ") + kUserColumns + " FROM users WHERE id = ?";
  return single(m_db.run(sql.constData(), {id}));
}

std::optional<UserRecord> UserStore::findByKeyHash(const QString &keyHash) {
  static const QByteArray sql = QByteArray("SELECT ") + kUserColumns + " FROM users WHERE account_key_hash = ?";
  return single(m_db.run(sql.constData(), {keyHash}));
}

std::optional<std::pair<qint64, QByteArray>> UserStore::findKeyHolder(const QString &keyHash) {
  QSqlQuery &q = m_db.run("SELECT id, account_key_hash FROM users WHERE account_key_hash = ?", {keyHash});
  std::optional<std::pair<qint64, QByteArray>> holder;
  if (q.next())
    holder = std::pair(q.value(0).toLongLong(), q.value(1).toString().toLatin1());
  q.finish();
  return holder;
}

qint64 UserStore::create(const QString &keyHash, const QString &now) {
  return m_db.insertReturningId("INSERT INTO users (account_key_hash, created_at) VALUES (?, ?) RETURNING id",
                                {keyHash, now});
}

bool UserStore::exists(qint64 id) {
  QSqlQuery &q = m_db.run("SELECT 1 FROM users WHERE id = ?", {id});
  const bool found = q.next();
  q.finish();
  return found;
}

void UserStore::updateProfile(qint64 id, const std::optional<QString> &username, const QString &firstName,
                              const std::optional<QString> &lastName) {
  const std::optional<QString> lower = username ? std::optional<QString>(username->toLower()) : std::nullopt;
  QStringList parts;
  if (lower)
    parts << *lower;
  parts << firstName.toLower();
  if (lastName)
    parts << lastName->toLower() << (firstName + QLatin1Char(' ') + *lastName).toLower();
  m_db.run("UPDATE users SET username = ?, username_lower = ?, first_name = ?, last_name = ?, search_text = ?,"
           " has_profile = 1 WHERE id = ?",
           {nullable(username), nullable(lower), firstName, nullable(lastName), parts.join(QChar(0x1F)), id});
}

std::optional<qint64> UserStore::usernameOwner(const QString &username) {
  QSqlQuery &q = m_db.run("SELECT id FROM users WHERE username_lower = ?", {username.toLower()});
  std::optional<qint64> owner;
  if (q.next())
    owner = q.value(0).toLongLong();
  q.finish();
  return owner;
}

std::vector<UserRecord> UserStore::search(const QString &needleLower, int limit) {
  // Ranked: the exact username, then usernames that begin with the needle, then everyone else
  // whose names hold it, each by id: three lookups in rank order, each stopping after `limit`
  // rows, where one ranked query would fetch and sort every match. instr() rather than LIKE
  // decides every row, whichever way it was found: the needle is matched literally, '%' and '_'
  // included.
  if (m_searches++ % kSearchesPerSample == 0)
    sampleForSearch();
  return search(needleLower, limit, m_sample.plan(needleLower, limit, searchIndexTraits(m_db.engine())));
}

std::vector<UserRecord> UserStore::search(const QString &needleLower, int limit, const SearchPlan &plan) {
  std::vector<UserRecord> users;
  const auto take = [&](QSqlQuery &q) {
    while (int(users.size()) < limit && q.next()) {
      UserRecord user = readUser(q);
      if (std::none_of(users.begin(), users.end(), [&](const UserRecord &u) { return u.id == user.id; }))
        users.push_back(std::move(user));
    }
    q.finish();
  };
  static const QByteArray exact =
      QByteArray("SELECT ") + kUserColumns + " FROM users WHERE has_profile = 1 AND username_lower = ?";
  take(m_db.run(exact.constData(), {needleLower}));

  const int engine = m_db.engine() == SqlEngine::Sqlite ? 0 : 1;
  const auto byPrefix = [](SqlEngine engine) {
    return QByteArray("SELECT ") + kUserColumns + " FROM users WHERE has_profile = 1 AND " +
           searchIndexSql(engine).usernamePrefix + " AND instr(username_lower, ?) = 1 ORDER BY id LIMIT ?";
  };
  static const QByteArray prefix[] = {byPrefix(SqlEngine::Sqlite), byPrefix(SqlEngine::Postgres)};
  // Conditions no index serves, so the users are read in id order and the LIMIT stops early.
  static const QByteArray prefixWalk = QByteArray("SELECT ") + kUserColumns +
                                       " FROM users WHERE has_profile = 1 AND instr(username_lower, ?) = 1"
                                       " ORDER BY id LIMIT ?";
  if (int(users.size()) < limit) {
    take(plan.walkForPrefix ? m_db.run(prefixWalk.constData(), {needleLower, limit})
                            : m_db.run(prefix[engine].constData(),
                                       usernamePrefixValues(needleLower) + QVariantList{needleLower, limit}));
  }

  const auto anywhere = [](SqlEngine engine) {
    const SearchIndexSql sql = searchIndexSql(engine);
    return QByteArray("SELECT ") + kUserColumns + " FROM " + sql.from + " WHERE " + sql.condition +
           " AND u.has_profile = 1 AND instr(u.search_text, ?) > 0 ORDER BY " + sql.order + " LIMIT ?";
  };
  static const QByteArray any[] = {anywhere(SqlEngine::Sqlite), anywhere(SqlEngine::Postgres)};
  static const QByteArray textWalk = QByteArray("SELECT ") + kUserColumns +
                                     " FROM users WHERE has_profile = 1 AND instr(search_text, ?) > 0"
                                     " ORDER BY id LIMIT ?";
  // Those already taken come again here; asking for as many more keeps `limit` new ones possible.
  const qint64 more = limit + qint64(users.size());
  if (int(users.size()) < limit) {
    take(plan.walkForText || plan.pieces.isEmpty() ? m_db.run(textWalk.constData(), {needleLower, more})
                          : m_db.run(any[engine].constData(), searchIndexValues(m_db.engine(), plan.pieces) +
                                                                  QVariantList{needleLower, more}));
  }
  return users;
}

void UserStore::sampleForSearch() {
  // Apart, so that each is one step down the id index (together, SQLite reads every row).
  QSqlQuery &span = m_db.run("SELECT (SELECT MIN(id) FROM users), (SELECT MAX(id) FROM users)");
  const qint64 first = span.next() ? span.value(0).toLongLong() : 0;
  const qint64 last = span.value(1).toLongLong();
  span.finish();
  // Runs of neighbours from random places: a few lookups by id, not a pass over every row.
  constexpr int kRun = 32;
  const bool whole = last - first < SearchSample::kRows;
  std::vector<SearchSample::Row> rows;
  for (int run = 0; run < (whole ? 1 : SearchSample::kRows / kRun); ++run) {
    const qint64 from = whole ? first : QRandomGenerator::global()->bounded(first, last + 1);
    QSqlQuery &q = m_db.run("SELECT username_lower, search_text FROM users WHERE has_profile = 1 AND id >= ?"
                            " ORDER BY id LIMIT ?",
                            {from, whole ? SearchSample::kRows : kRun});
    while (q.next())
      rows.push_back({q.value(0).toString(), q.value(1).toString()});
    q.finish();
  }
  m_sample.reset(std::move(rows), last - first + 1);
}

void UserStore::setAvatarFile(qint64 id, const std::optional<QString> &file) {
  m_db.run("UPDATE users SET avatar_file = ? WHERE id = ?", {nullable(file), id});
}

void UserStore::setShowOnlineStatus(qint64 id, bool show) {
  m_db.run("UPDATE users SET show_online_status = ? WHERE id = ?", {show ? 1 : 0, id});
}

void UserStore::setLastSeenAt(qint64 id, const QString &time) {
  m_db.run("UPDATE users SET last_seen_at = ? WHERE id = ?", {time, id});
}

std::vector<qint64> UserStore::dialogPartners(qint64 id) {
  QSqlQuery &q = m_db.run("SELECT peer_id FROM dialogs WHERE owner_id = ? AND peer_id <> ?"
                          " UNION SELECT owner_id FROM dialogs WHERE peer_id = ? AND owner_id <> ?",
                          {id, id, id, id});
  std::vector<qint64> ids;
  while (q.next())
    ids.push_back(q.value(0).toLongLong());
  q.finish();
  return ids;
}
