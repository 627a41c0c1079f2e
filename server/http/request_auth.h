#pragma once

#include <QByteArray>
#include <functional>
#include <optional>

// Who sends a request: the user whose account key the "Authorization: Bearer <account key>"
// header carries. A missing header is refused unless the bare protocol is allowed (a trusted
// network); a malformed header or an unknown key always is (ApiError 401).
class RequestAuthenticator {
public:
  // Finds the user of an account key, absent when there is none.
  using KeyLookup = std::function<std::optional<qint64>(const QByteArray &accountKey)>;

  RequestAuthenticator(KeyLookup lookup, bool allowUnauthenticated)
      : m_lookup(std::move(lookup)), m_allowUnauthenticated(allowUnauthenticated) {}

  bool allowsUnauthenticated() const { return m_allowUnauthenticated; }

  // The caller, or absent for a request without a header where that is allowed.
  std::optional<qint64> authenticate(const QByteArray &authorization) const;

private:
  KeyLookup m_lookup;
  bool m_allowUnauthenticated;
};
