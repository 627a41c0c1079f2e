#include "user_store.h"

#include "server_database.h"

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
  // whose names hold it, each by id. instr() rather than LIKE decides: the needle is matched
  // literally, '%' and '_' included.
  std::vector<UserRecord> users;
  const auto take = [&](QSqlQuery &q) {
    while (int(users.size()) < limit && q.next()) {
      UserRecord user = readUser(q);
      if (std::none_of(users.begin(), users.end(), [&](const UserRecord &u) { return u.id == user.id; }))
        users.push_back(std::move(user));
    }
    q.finish();
  };
  if (needleLower.toUcs4().size() < 3) {
    // The trigram index holds no shorter pieces: these read every row.
    static const QByteArray scan = QByteArray("SELECT ") + kUserColumns +
                                   " FROM users WHERE has_profile = 1 AND instr(search_text, ?) > 0"
                                   " ORDER BY CASE WHEN username_lower = ? THEN 0 ELSE 1 END,"
                                   " CASE WHEN instr(username_lower, ?) = 1 THEN 0 ELSE 1 END, id LIMIT ?";
    take(m_db.run(scan.constData(), {needleLower, needleLower, needleLower, limit}));
    return users;
  }
  // Three lookups in rank order, each of which the index answers and stops after `limit` rows,
  // where one ranked query would fetch and sort every match.
  static const QByteArray exact =
      QByteArray("SELECT ") + kUserColumns + " FROM users WHERE has_profile = 1 AND username_lower = ?";
  take(m_db.run(exact.constData(), {needleLower}));
  const auto anywhere = [](SqlEngine engine) {
    const SearchIndexSql sql = searchIndexSql(engine);
    return QByteArray("SELECT ") + kUserColumns + " FROM " + sql.from + " WHERE " + sql.condition +
           " AND u.has_profile = 1 AND instr(u.search_text, ?) > 0 ORDER BY " + sql.order + " LIMIT ?";
  };
  const auto byPrefix = [](SqlEngine engine) {
    return QByteArray("SELECT ") + kUserColumns + " FROM users WHERE has_profile = 1 AND " +
           searchIndexSql(engine).usernamePrefix + " AND instr(username_lower, ?) = 1 ORDER BY id LIMIT ?";
  };
  static const QByteArray prefix[] = {byPrefix(SqlEngine::Sqlite), byPrefix(SqlEngine::Postgres)};
  static const QByteArray any[] = {anywhere(SqlEngine::Sqlite), anywhere(SqlEngine::Postgres)};
  const int engine = m_db.engine() == SqlEngine::Sqlite ? 0 : 1;
  const QString indexValue = searchIndexValue(m_db.engine(), needleLower);
  if (int(users.size()) < limit)
    take(m_db.run(prefix[engine].constData(),
                  usernamePrefixValues(m_db.engine(), needleLower) + QVariantList{needleLower, limit}));
  // Those already taken come again here; asking for as many more keeps `limit` new ones possible.
  if (int(users.size()) < limit)
    take(m_db.run(any[engine].constData(), {indexValue, needleLower, limit + qint64(users.size())}));
  return users;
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
