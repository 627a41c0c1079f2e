/*
 * Tracks which users are online from pings and sockets on this instance, combined with what the
 * hub knows of other instances. Pings and opened sockets lead to onlineHere, closed sockets and
 * expired pings to offlineHere. These announce a change only if no other instance already holds
 * the user online. m_online records this instance's own claim on a user, so it can be empty for
 * someone who is online elsewhere.
 */
#include "presence_service.h"

#include "realtime_events.h"
#include "realtime_hub.h"
#include "server_clock.h"
#include "user_store.h"

PresenceService::PresenceService(const ServerClock &clock, RealtimeHub &hub, UserStore &users, QObject *parent)
    : QObject(parent), m_clock(clock), m_hub(hub), m_users(users) {
  m_sweepTimer.setInterval(1000);
  connect(&m_sweepTimer, &QTimer::timeout, this, &PresenceService::sweep);
  m_sweepTimer.start();
}

// A user without a recorded ping is not fresh; a ping exactly 30,000 ms old still is.
bool PresenceService::pingFresh(qint64 userId) const {
  const auto it = m_lastPing.constFind(userId);
  return it != m_lastPing.constEnd() && it->msecsTo(m_clock.now()) <= kPingWindowMs;
}

bool PresenceService::isOnline(qint64 userId) const {
  return m_online.value(userId, false) || m_hub.connectedElsewhere(userId);
}

void PresenceService::ping(qint64 userId) {
  m_lastPing.insert(userId, m_clock.now());
  m_users.setLastSeenAt(userId, m_clock.nowText());
  onlineHere(userId);
}

void PresenceService::socketOpened(qint64 userId) {
  onlineHere(userId);
}

void PresenceService::onlineHere(qint64 userId) {
  if (m_online.value(userId, false))
    return;
  // Online through another instance already: nothing changes for anyone, but this instance now
  // answers for the user too when that socket goes.
  if (m_hub.connectedElsewhere(userId))
    m_online.insert(userId, true);
  else
    wentOnline(userId);
}

void PresenceService::socketClosed(qint64 userId) {
  // A recent ping outlasts the socket; the sweep ends the online state once that ping expires.
  if (!pingFresh(userId))
    offlineHere(userId);
}

void PresenceService::offlineHere(qint64 userId) {
  // The hub must already have dropped the closing socket when this runs, or the user would still
  // count as connected here.
  if (!m_online.value(userId, false) || m_hub.hasLocalSockets(userId))
    return;
  if (m_hub.connectedElsewhere(userId))
    m_online.remove(userId); // still online, through another instance
  else
    wentOffline(userId);
}

void PresenceService::leftWithInstance(qint64 userId) {
  if (!isOnline(userId))
    wentOffline(userId);
}

void PresenceService::backWithInstance(qint64 userId) {
  if (isOnline(userId))
    wentOnline(userId);
}

void PresenceService::sweep() {
  // Expired ids are collected first, because removing from the hash inside the loop would
  // invalidate its iterator.
  QList<qint64> expired;
  for (auto it = m_lastPing.cbegin(); it != m_lastPing.cend(); ++it) {
    if (!pingFresh(it.key()))
      expired.append(it.key());
  }
  for (qint64 userId : expired) {
    m_lastPing.remove(userId);
    offlineHere(userId);
  }
}

void PresenceService::wentOnline(qint64 userId) {
  m_online.insert(userId, true);
  // The time is stored before announcing, because announce loads the user from the store again.
  m_users.setLastSeenAt(userId, m_clock.nowText());
  announce(userId, "presence_updated");
}

void PresenceService::wentOffline(qint64 userId) {
  m_online.remove(userId);
  m_users.setLastSeenAt(userId, m_clock.nowText());
  announce(userId, "presence_updated");
}

PresenceView PresenceService::viewFor(const UserRecord &user, qint64 viewerId) const {
  // A default view is returned, so a hidden user's last-seen time is withheld along with the
  // online state.
  if (viewerId != user.id && !user.showOnlineStatus)
    return {};
  return {isOnline(user.id), user.lastSeenAt};
}

PresenceView PresenceService::publicView(const UserRecord &user) const {
  return viewFor(user, 0);
}

void PresenceService::announce(qint64 userId, const char *eventType) {
  const auto user = m_users.findById(userId);
  if (!user)
    return;
  m_hub.send(userId, eventFrame(eventType, {{"user", userSummaryJson(*user, viewFor(*user, userId))}}));
  // A hidden presence does not change for others, so they hear only of profile changes.
  const bool othersSeeIt = user->showOnlineStatus || std::string_view(eventType) != "presence_updated";
  if (!othersSeeIt)
    return;
  // Viewer -1 is not the user, so the masking applies, and one frame serves every partner.
  const QByteArray forOthers = eventFrame(eventType, {{"user", userSummaryJson(*user, viewFor(*user, -1))}});
  for (qint64 partner : m_users.dialogPartners(userId))
    m_hub.send(partner, forOthers);
}
