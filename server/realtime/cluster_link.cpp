#include "cluster_link.h"

#include "server_database.h"

#include <QSqlDatabase>
#include <QUuid>

namespace {
const QString kChannel = QStringLiteral("zentrel_events");
// The database's clock, so instances on machines whose clocks differ agree on what has expired.
#define NOW_MS "CAST(EXTRACT(EPOCH FROM clock_timestamp()) * 1000 AS BIGINT)"

template <typename F> void logged(const char *what, F &&f) {
  try {
    f();
  } catch (const StoreError &e) {
    qWarning("zentrel-server: %s failed: %s", what, e.what());
  }
}
} // namespace

ClusterLink::ClusterLink(ServerDatabase &db, RealtimeHub &hub, int expiryMs, QObject *parent)
    : QObject(parent), m_db(db), m_hub(hub), m_expiryMs(expiryMs),
      m_instanceId(QUuid::createUuid().toString(QUuid::Id128)), m_noticeHeader(m_instanceId.toLatin1()) {
  m_clock.start();
  m_heartbeat.setInterval(std::max(100, expiryMs / 3));
  connect(&m_heartbeat, &QTimer::timeout, this, &ClusterLink::heartbeat);
  m_relisten.setSingleShot(true);
  connect(&m_relisten, &QTimer::timeout, this, &ClusterLink::keepListening);
  connect(&m_hub, &RealtimeHub::userConnected, this, [this](qint64 userId) { rememberSockets(userId, true); });
  connect(&m_hub, &RealtimeHub::userDisconnected, this, [this](qint64 userId) { rememberSockets(userId, false); });
}

ClusterLink::~ClusterLink() {
  // Leaving in good order: the others need not wait for the expiry.
  announce(ClusterRecord::of(ClusterRecord::Kind::Leaving).line());
  flush();
  logged("leaving", [&] { m_db.run("DELETE FROM server_instances WHERE instance_id = ?", {m_instanceId}); });
}

QString ClusterLink::start(const QString &location) {
  m_location = location;
  if (const QString why = listen(); !why.isEmpty())
    return why;
  try {
    join();
    learnSockets();
  } catch (const StoreError &e) {
    return QStringLiteral("cannot join the other instances: %1").arg(QString::fromUtf8(e.what()));
  }
  m_heartbeat.start();
  return {};
}

QString ClusterLink::listen() {
  m_listener = std::make_unique<ServerDatabase>();
  const QString opened = m_listener->open(m_location, ServerDatabase::Schema::Ready);
  if (!opened.isEmpty())
    return opened;
  try {
    m_listener->execute(QStringLiteral("SET application_name = '%1'").arg(QLatin1String(kListenerName)));
  } catch (const StoreError &) {
    // Only a label for operators.
  }
  QSqlDriver *driver = m_listener->connection().driver();
  if (!driver->subscribeToNotification(kChannel))
    return QStringLiteral("cannot listen for other instances' events");
  connect(driver, &QSqlDriver::notification, this, &ClusterLink::onNotification);
  return {};
}

void ClusterLink::keepListening() {
  // The driver forgets its subscriptions when its connection drops; the probe finds that out.
  if (m_listener && m_listener->answers() &&
      m_listener->connection().driver()->subscribedToNotifications().contains(kChannel)) {
    return;
  }
  if (!m_deaf)
    qWarning("zentrel-server: lost the connection that hears the other instances; listening again");
  m_deaf = true;
  m_listener.reset();
  if (const QString why = listen(); !why.isEmpty()) {
    m_listener.reset();
    m_relisten.start(m_relistenDelayMs);
    m_relistenDelayMs = std::min(m_relistenDelayMs * 2, m_heartbeat.interval());
    return;
  }
  m_deaf = false;
  m_relistenDelayMs = kFirstRelistenMs;
  qWarning("zentrel-server: hears the other instances again");
  // Whose sockets the others took or dropped meanwhile is in the table.
  logged("reading the socket register", [&] { learnSockets(); });
  // What the others published meanwhile is gone; the clients reload it when they connect again.
  m_hub.askAllToReconnect();
}

void ClusterLink::join() {
  m_db.run("INSERT INTO server_instances (instance_id, heartbeat_ms) VALUES (?, " NOW_MS ")"
           " ON CONFLICT (instance_id) DO UPDATE SET heartbeat_ms = excluded.heartbeat_ms",
           {m_instanceId});
  for (qint64 userId : m_hub.localUsers())
    rememberSockets(userId, true);
}

void ClusterLink::learnSockets() {
  // Read after listening started: what changes from here on arrives as notices, in order.
  QHash<QByteArray, RemoteInstance> remote;
  QSqlQuery &q = m_db.run("SELECT i.instance_id, " NOW_MS " - i.heartbeat_ms, s.user_id FROM server_instances i"
                          " LEFT JOIN instance_sockets s ON s.instance_id = i.instance_id"
                          " WHERE i.instance_id <> ? AND i.heartbeat_ms >= " NOW_MS " - ?",
                          {m_instanceId, m_expiryMs});
  const qint64 now = m_clock.elapsed();
  while (q.next()) {
    const QByteArray id = q.value(0).toString().toLatin1();
    if (!remote.contains(id) && remote.size() >= kMaxKnownInstances)
      continue;
    RemoteInstance &instance = remote[id];
    instance.aliveUntilMs = now + m_expiryMs - std::max<qint64>(0, q.value(1).toLongLong());
    if (!q.value(2).isNull())
      instance.users.insert(q.value(2).toLongLong());
  }
  q.finish();
  m_remote = std::move(remote);
}

void ClusterLink::heartbeat() {
  if (!m_relisten.isActive())
    keepListening();
  // The main connection too: one the database dropped would otherwise fail every request until a
  // health check came by.
  if (!m_db.answers()) {
    if (!m_databaseLost)
      qWarning("zentrel-server: the database does not answer; trying again");
    m_databaseLost = true;
    return;
  }
  if (m_databaseLost)
    qWarning("zentrel-server: the database answers again");
  m_databaseLost = false;
  announce(ClusterRecord::of(ClusterRecord::Kind::Alive).line());
  const qint64 now = m_clock.elapsed();
  for (auto it = m_remote.begin(); it != m_remote.end();)
    it = it->aliveUntilMs <= now ? m_remote.erase(it) : std::next(it);
  logged("the instance heartbeat", [&] {
    // Taken for gone after a stall (or a lost connection): join again, sockets and all.
    QSqlQuery &beat =
        m_db.run("UPDATE server_instances SET heartbeat_ms = " NOW_MS " WHERE instance_id = ?", {m_instanceId});
    const bool known = beat.numRowsAffected() > 0;
    beat.finish();
    if (!known) {
      join();
      emit rejoined(m_hub.localUsers());
    }
    // One cutoff for both deletes: an instance that expired between them would otherwise lose
    // its row, and with it (cascading) its sockets, without anyone announcing its users offline.
    QSqlQuery &clock = m_db.run("SELECT " NOW_MS);
    const qint64 cutoff = clock.next() ? clock.value(0).toLongLong() - m_expiryMs : 0;
    clock.finish();
    // The sockets of instances gone silent; only the instance whose delete takes a row announces it.
    QSqlQuery &gone = m_db.run("DELETE FROM instance_sockets WHERE instance_id IN (SELECT instance_id FROM"
                               " server_instances WHERE heartbeat_ms < ?) RETURNING instance_id, user_id",
                               {cutoff});
    QList<qint64> users;
    // What this instance last heard from them must not keep their users connected either.
    while (gone.next()) {
      m_remote.remove(gone.value(0).toString().toLatin1());
      users.append(gone.value(1).toLongLong());
    }
    gone.finish();
    QSqlQuery &expired =
        m_db.run("DELETE FROM server_instances WHERE heartbeat_ms < ? RETURNING instance_id", {cutoff});
    while (expired.next())
      m_remote.remove(expired.value(0).toString().toLatin1());
    expired.finish();
    m_db.run("DELETE FROM realtime_frames WHERE created_ms < " NOW_MS " - ?", {kSpilledFrameLifetimeMs});
    // A user may have been on several of them.
    QList<qint64> offline;
    for (qint64 userId : QSet<qint64>(users.cbegin(), users.cend())) {
      if (!m_hub.isConnected(userId))
        offline.append(userId);
    }
    if (!offline.isEmpty())
      emit usersLeftWithInstance(offline);
  });
}

void ClusterLink::rememberSockets(qint64 userId, bool held) {
  logged("the socket register", [&] {
    if (held)
      m_db.run("INSERT INTO instance_sockets (instance_id, user_id) VALUES (?, ?) ON CONFLICT DO NOTHING",
               {m_instanceId, userId});
    else
      m_db.run("DELETE FROM instance_sockets WHERE instance_id = ? AND user_id = ?", {m_instanceId, userId});
  });
  announce(ClusterRecord::of(held ? ClusterRecord::Kind::Holds : ClusterRecord::Kind::Releases, userId).line());
}

bool ClusterLink::knownElsewhere(qint64 userId) const {
  const qint64 now = m_clock.elapsed();
  for (const RemoteInstance &instance : m_remote) {
    if (instance.aliveUntilMs > now && instance.users.contains(userId))
      return true;
  }
  return false;
}

bool ClusterLink::connectedElsewhere(qint64 userId) {
  if (knownElsewhere(userId))
    return true;
  // Not known to be anywhere else: the table also has a socket whose notice is still on its way.
  bool found = false;
  logged("the socket register", [&] {
    QSqlQuery &q = m_db.run("SELECT 1 FROM instance_sockets s JOIN server_instances i ON i.instance_id = s.instance_id"
                            " WHERE s.user_id = ? AND s.instance_id <> ? AND i.heartbeat_ms >= " NOW_MS " - ? LIMIT 1",
                            {userId, m_instanceId, m_expiryMs});
    found = q.next();
    q.finish();
  });
  return found;
}

void ClusterLink::publish(qint64 userId, const QByteArray &frame) {
  ClusterRecord record = ClusterRecord::of(ClusterRecord::Kind::Frame, userId);
  record.frame = frame;
  QByteArray line = record.line();
  if (!fitsInNotice(1 + line.size()) || frame.contains('\n')) {
    record.kind = ClusterRecord::Kind::StoredFrame;
    record.frame.clear();
    logged("publishing an event", [&] {
      record.row =
          m_db.insertReturningId("INSERT INTO realtime_frames (frame, created_ms) VALUES (?, " NOW_MS ") RETURNING id",
                                 {QString::fromUtf8(frame)});
    });
    if (record.row == 0)
      return;
    line = record.line();
  }
  announce(line);
}

void ClusterLink::announce(const QByteArray &line) {
  // The instance's id and every record, each on its line, within one notification's limit.
  if (!fitsInNotice(m_pendingBytes + 1 + line.size()))
    flush();
  m_pendingBytes += 1 + line.size();
  m_pending.append(line);
  if (!m_flushQueued) {
    m_flushQueued = true;
    QMetaObject::invokeMethod(this, &ClusterLink::flush, Qt::QueuedConnection);
  }
}

void ClusterLink::flush() {
  m_flushQueued = false;
  if (m_pending.isEmpty())
    return;
  QByteArray payload = m_noticeHeader;
  payload.reserve(m_noticeHeader.size() + m_pendingBytes);
  for (const QByteArray &line : std::as_const(m_pending))
    payload += '\n' + line;
  m_pending.clear();
  m_pendingBytes = 0;
  logged("publishing events", [&] { m_db.run("SELECT pg_notify(?, ?)", {kChannel, QString::fromUtf8(payload)}); });
}

void ClusterLink::onNotification(const QString &channel, QSqlDriver::NotificationSource, const QVariant &payload) {
  if (channel != kChannel)
    return;
  const QByteArray text = payload.toString().toUtf8();
  // Every instance hears its own notices too.
  if (text.startsWith(m_noticeHeader) && (text.size() == m_noticeHeader.size() || text[m_noticeHeader.size()] == '\n'))
    return;
  if (const std::optional<ClusterNotice> notice = readClusterNotice(text))
    hear(*notice);
}

void ClusterLink::hear(const ClusterNotice &notice) {
  auto instance = m_remote.find(notice.instance);
  if (instance == m_remote.end()) {
    if (m_remote.size() >= kMaxKnownInstances)
      instance = m_remote.end();
    else
      instance = m_remote.insert(notice.instance, RemoteInstance{});
  }
  // It just spoke, so it is alive.
  if (instance != m_remote.end())
    instance->aliveUntilMs = m_clock.elapsed() + m_expiryMs;
  for (const ClusterRecord &record : notice.records) {
    switch (record.kind) {
    case ClusterRecord::Kind::Holds:
    case ClusterRecord::Kind::Releases:
      if (instance == m_remote.end())
        break;
      if (record.kind == ClusterRecord::Kind::Holds)
        instance->users.insert(record.userId);
      else
        instance->users.remove(record.userId);
      break;
    case ClusterRecord::Kind::Leaving:
      if (instance != m_remote.end()) {
        m_remote.erase(instance);
        instance = m_remote.end();
      }
      break;
    case ClusterRecord::Kind::Alive:
      break;
    case ClusterRecord::Kind::Frame:
      if (m_hub.hasLocalSockets(record.userId))
        m_hub.deliverLocally(record.userId, record.frame);
      break;
    case ClusterRecord::Kind::StoredFrame: {
      if (!m_hub.hasLocalSockets(record.userId))
        break;
      QByteArray frame;
      logged("fetching an event", [&] {
        QSqlQuery &q = m_db.run("SELECT frame FROM realtime_frames WHERE id = ?", {record.row});
        if (q.next())
          frame = q.value(0).toString().toUtf8();
        q.finish();
      });
      if (!frame.isEmpty())
        m_hub.deliverLocally(record.userId, frame);
      break;
    }
    }
  }
}
