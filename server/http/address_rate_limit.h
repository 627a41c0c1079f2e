#pragma once

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <deque>

class ServerClock;

// At most `perMinute` events per client address in any minute. IPv6 clients are counted per /64,
// the block one subscriber usually holds. Addresses quiet for a minute are forgotten, so the
// table stays as small as the recent traffic.
class AddressRateLimit {
public:
  AddressRateLimit(const ServerClock &clock, int perMinute) : m_clock(clock), m_perMinute(perMinute) {}

  // Counts one event; throws ApiError 429 when the address is over its limit (not counted then).
  void take(const QHostAddress &address);

private:
  static QByteArray keyOf(const QHostAddress &address);
  void forgetQuiet(qint64 nowMs);

  const ServerClock &m_clock;
  int m_perMinute;
  QHash<QByteArray, std::deque<qint64>> m_events; // times in ms, oldest first
  qint64 m_lastSweepMs = 0;
};
