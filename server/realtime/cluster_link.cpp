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
      m_instanceId(QUuid::createUuid().toString(QUuid::Id128)) {
  m_heartbeat.setInterval(std::max(100, expiryMs / 3));
  connect(&m_heartbeat, &QTimer::timeout, this, &ClusterLink::heartbeat);
  m_relisten.setSingleShot(true);
  connect(&m_relisten, &QTimer::timeout, this, &ClusterLink::keepListening);
  connect(&m_hub, &RealtimeHub::userConnected, this, [this](qint64 userId) { rememberSockets(userId, true); });
  connect(&m_hub, &RealtimeHub::userDisconnected, this, [this](qint64 userId) { rememberSockets(userId, false); });
}

ClusterLink::~ClusterLink() {
  // Leaving in good order: the others need not wait for the expiry.
  logged("leaving", [&] { m_db.run("DELETE FROM server_instances WHERE instance_id = ?", {m_instanceId}); });
}

QString ClusterLink::start(const QString &location) {
  m_location = location;
  if (const QString why = listen(); !why.isEmpty())
    return why;
  try {
    join();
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

void ClusterLink::heartbeat() {
  if (!m_relisten.isActive())
    keepListening();
  logged("the instance heartbeat", [&] {
    // Taken for gone after a stall (or a lost connection): join again, sockets and all.
    QSqlQuery &beat =
        m_db.run("UPDATE server_instances SET heartbeat_ms = " NOW_MS " WHERE instance_id = ?", {m_instanceId});
    const bool known = beat.numRowsAffected() > 0;
    beat.finish();
    if (!known)
      join();
    // One cutoff for both deletes: an instance that expired between them would otherwise lose
    // its row, and with it (cascading) its sockets, without anyone announcing its users offline.
    QSqlQuery &clock = m_db.run("SELECT " NOW_MS);
    const qint64 cutoff = clock.next() ? clock.value(0).toLongLong() - m_expiryMs : 0;
    clock.finish();
    // The sockets of instances gone silent; only the instance whose delete takes a row announces it.
    QSqlQuery &gone = m_db.run("DELETE FROM instance_sockets WHERE instance_id IN (SELECT instance_id FROM"
                               " server_instances WHERE heartbeat_ms < ?) RETURNING user_id",
                               {cutoff});
    QList<qint64> users;
    while (gone.next())
      users.append(gone.value(0).toLongLong());
    gone.finish();
    m_db.run("DELETE FROM server_instances WHERE heartbeat_ms < ?", {cutoff});
    m_db.run("DELETE FROM realtime_frames WHERE created_ms < " NOW_MS " - ?", {kSpilledFrameLifetimeMs});
    QList<qint64> offline;
    for (qint64 userId : users) {
      if (!offline.contains(userId) && !m_hub.isConnected(userId))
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
}

bool ClusterLink::connectedElsewhere(qint64 userId) {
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
  // "<instance> <user> <frame>", or "<instance> <user> @<row>" for a frame kept in the table.
  QByteArray envelope = m_instanceId.toLatin1() + ' ' + QByteArray::number(userId) + ' ';
  logged("publishing an event", [&] {
    if (envelope.size() + frame.size() <= kInlineFrameBytes) {
      envelope += frame;
    } else {
      const qint64 row =
          m_db.insertReturningId("INSERT INTO realtime_frames (frame, created_ms) VALUES (?, " NOW_MS ") RETURNING id",
                                 {QString::fromUtf8(frame)});
      envelope += '@' + QByteArray::number(row);
    }
    m_db.run("SELECT pg_notify(?, ?)", {kChannel, QString::fromUtf8(envelope)});
  });
}

void ClusterLink::onNotification(const QString &channel, QSqlDriver::NotificationSource, const QVariant &payload) {
  if (channel != kChannel)
    return;
  const QByteArray envelope = payload.toString().toUtf8();
  const qsizetype first = envelope.indexOf(' ');
  const qsizetype second = first < 0 ? -1 : envelope.indexOf(' ', first + 1);
  if (second < 0 || envelope.left(first) == m_instanceId.toLatin1())
    return;
  bool ok = false;
  const qint64 userId = envelope.mid(first + 1, second - first - 1).toLongLong(&ok);
  if (!ok || !m_hub.hasLocalSockets(userId))
    return;
  QByteArray frame = envelope.mid(second + 1);
  if (frame.startsWith('@')) {
    const qint64 row = frame.mid(1).toLongLong(&ok);
    if (!ok)
      return;
    frame.clear();
    logged("fetching an event", [&] {
      QSqlQuery &q = m_db.run("SELECT frame FROM realtime_frames WHERE id = ?", {row});
      if (q.next())
        frame = q.value(0).toString().toUtf8();
      q.finish();
    });
    if (frame.isEmpty())
      return;
  }
  m_hub.deliverLocally(userId, frame);
}
