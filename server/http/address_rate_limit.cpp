/*
 * Limits events per client address with a sliding window of one minute. take drops the address's
 * expired times, refuses if the rest fill the limit, and otherwise records the new one. Once a
 * window has passed since the last sweep, it first clears out quiet addresses.
 */
#include "address_rate_limit.h"

#include "api_error.h"
#include "server_clock.h"

namespace {
constexpr qint64 kWindowMs = 60'000;
}

QByteArray AddressRateLimit::keyOf(const QHostAddress &address) {
  bool isV4 = false;
  // An IPv4-mapped IPv6 address converts too, so it shares its count with the plain IPv4 form.
  const quint32 v4 = address.toIPv4Address(&isV4);
  if (isV4)
    return QByteArray::number(v4);
  const Q_IPV6ADDR v6 = address.toIPv6Address();
  return QByteArray(reinterpret_cast<const char *>(v6.c), 8);
}

void AddressRateLimit::forgetQuiet(qint64 nowMs) {
  for (auto it = m_events.begin(); it != m_events.end();) {
    if (it->empty() || it->back() <= nowMs - kWindowMs)
      it = m_events.erase(it);
    else
      ++it;
  }
  m_lastSweepMs = nowMs;
}

void AddressRateLimit::take(const QHostAddress &address) {
  // A limit of zero or less turns the limiting off.
  if (m_perMinute <= 0)
    return;
  const qint64 now = m_clock.now().toMSecsSinceEpoch();
  if (now - m_lastSweepMs >= kWindowMs)
    forgetQuiet(now);
  std::deque<qint64> &times = m_events[keyOf(address)];
  // With a limit of 2 and events at 0 and 30,000 ms, one at 59,999 is refused; at 60,000 the first
  // has expired and there is room.
  while (!times.empty() && times.front() <= now - kWindowMs)
    times.pop_front();
  if (int(times.size()) >= m_perMinute)
    throw ApiError(429, QStringLiteral("Too many new accounts from this address; try again in a minute"));
  times.push_back(now);
}
