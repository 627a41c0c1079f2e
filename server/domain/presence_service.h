#pragma once

#include "server_records.h"
#include "wire_json.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QTimer>

class RealtimeHub;
class ServerClock;
class UserStore;

// Who is online: a user with an open socket, or whose last ping is at most 30 s old. Announces
// changes (and profile changes) to the user and to everyone who shares a dialog with them, masked
// by each user's online-status choice.
class PresenceService : public QObject {
  Q_OBJECT
public:
  static constexpr qint64 kPingWindowMs = 30'000;

  PresenceService(const ServerClock &clock, RealtimeHub &hub, UserStore &users, QObject *parent = nullptr);

  void ping(qint64 userId);
  void socketOpened(qint64 userId);
  void socketClosed(qint64 userId);
  // The users' sockets were on an instance that stopped answering and they are connected nowhere.
  void leftWithInstance(qint64 userId);
  // This instance was taken for gone by the others, who announced its users offline, and is back:
  // the user, still connected here, is announced online again.
  void backWithInstance(qint64 userId);
  // Ends the online state of users whose ping window has passed; runs every second.
  void sweep();

  bool isOnline(qint64 userId) const;
  // The presence `viewerId` may see; a user always sees their own.
  PresenceView viewFor(const UserRecord &user, qint64 viewerId) const;
  // What anyone may see, for answers that name no viewer.
  PresenceView publicView(const UserRecord &user) const;

  // Sends {"type": eventType, "user": summary} to the user and every dialog partner.
  void announce(qint64 userId, const char *eventType);

private:
  bool pingFresh(qint64 userId) const;
  // This instance's own reasons for the user being online begin or end.
  void onlineHere(qint64 userId);
  void offlineHere(qint64 userId);
  void wentOnline(qint64 userId);
  void wentOffline(qint64 userId);

  const ServerClock &m_clock;
  RealtimeHub &m_hub;
  UserStore &m_users;
  QHash<qint64, QDateTime> m_lastPing;
  QHash<qint64, bool> m_online;
  QTimer m_sweepTimer;
};
