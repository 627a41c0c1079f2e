#pragma once

#include <QObject>
#include <QString>

#include <optional>

class QNetworkRequest;

// The account key the client proves itself with once it has one: every request and the realtime
// handshake carry "Authorization: Bearer <key>". It mirrors the key in secure storage, which
// keeps it current on every read, write and sign-out, so the key is known as soon as the stored
// sign-in is. A QObject so that storage operations still running when it goes can tell.
class AccountCredentials : public QObject {
public:
  std::optional<QString> accountKey() const { return m_key; }
  // An absent or empty key means none.
  void setAccountKey(const std::optional<QString> &key);

  // Adds the header when a key is known; sets nothing otherwise.
  void authorize(QNetworkRequest &request) const;

private:
  std::optional<QString> m_key;
};
