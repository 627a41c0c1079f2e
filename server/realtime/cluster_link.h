#pragma once

#include "cluster_notice.h"
#include "realtime_hub.h"

#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QSqlDriver>
#include <QString>
#include <QTimer>
#include <memory>

class ServerDatabase;

// This instance's part in a group of instances on one PostgreSQL database. Every frame the hub
// sends is published on a notification channel and delivered by the other instances to the
// sockets they hold; frames too large for a notification travel through a table. Each instance
// keeps a heartbeat row and a row per user it holds sockets of, so every instance knows who is
// connected anywhere; an instance whose heartbeat is older than the expiry is taken for gone, and
// its users are offline.
class ClusterLink : public QObject, public RealtimePeers {
  Q_OBJECT
public:
  static constexpr qsizetype kInlineFrameBytes = 7000; // notifications carry at most 8000 bytes
  static constexpr qint64 kSpilledFrameLifetimeMs = 60'000;
  // Other instances this one keeps track of; more are heard of only through the table.
  static constexpr qsizetype kMaxKnownInstances = 1024;
  // Tries to listen again after a lost listening connection: first after this, then twice as long
  // each time up to the heartbeat interval.
  static constexpr int kFirstRelistenMs = 100;
  // How the listening connection shows in the database's list of connections.
  static constexpr const char *kListenerName = "zentrel-listener";

  ClusterLink(ServerDatabase &db, RealtimeHub &hub, int expiryMs, QObject *parent = nullptr);
  ~ClusterLink() override;

  // Opens the listening connection to `location` and joins; empty on success, otherwise a reason.
  QString start(const QString &location);
  QString instanceId() const { return m_instanceId; }

  void publish(qint64 userId, const QByteArray &frame) override;
  bool connectedElsewhere(qint64 userId) override;

signals:
  // Users whose sockets were held by an instance that stopped answering and who are now connected
  // nowhere else.
  void usersLeftWithInstance(const QList<qint64> &userIds);
  // This instance was taken for gone (a stall longer than the expiry) and has joined again; the
  // others have announced these users of its offline meanwhile.
  void rejoined(const QList<qint64> &userIds);

private:
  struct RemoteInstance {
    QSet<qint64> users;
    qint64 aliveUntilMs = 0; // on m_clock
  };

  void heartbeat();
  // Queues a record's line for this turn's notice.
  void announce(const QByteArray &line);
  // Whether the notice's header and `bytes` more fit in one notification.
  bool fitsInNotice(qsizetype bytes) const { return m_noticeHeader.size() + bytes <= kInlineFrameBytes; }
  void flush();
  void learnSockets();
  bool knownElsewhere(qint64 userId) const;
  void hear(const ClusterNotice &notice);
  QString listen();
  void keepListening();
  void join();
  void onNotification(const QString &channel, QSqlDriver::NotificationSource source, const QVariant &payload);
  void rememberSockets(qint64 userId, bool held);

  ServerDatabase &m_db;
  RealtimeHub &m_hub;
  int m_expiryMs;
  QString m_instanceId;
  // The first line of this instance's notices: its id.
  QByteArray m_noticeHeader;
  QString m_location;
  std::unique_ptr<ServerDatabase> m_listener;
  QTimer m_heartbeat;
  QTimer m_relisten;
  int m_relistenDelayMs = kFirstRelistenMs;
  bool m_deaf = false;
  bool m_databaseLost = false;
  // Records waiting for the end of this turn of the event loop, and their size as lines.
  QList<QByteArray> m_pending;
  qsizetype m_pendingBytes = 0;
  bool m_flushQueued = false;
  QElapsedTimer m_clock;
  QHash<QByteArray, RemoteInstance> m_remote;
};
