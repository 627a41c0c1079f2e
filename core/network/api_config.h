#pragma once

#include <QList>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QString>
#include <QUrl>

#include <optional>

// Where the messaging server is: the HTTP base address and each user's realtime address.
// Both always name the same host and port; the WebSocket scheme follows the HTTP one.
class ApiConfig {
public:
  static constexpr const char *kDefaultBaseUrl = "http://127.0.0.1:8000";
  static constexpr int kPort = 8000;

  // The built-in server address.
  ApiConfig();
  // An already validated http(s) address.
  explicit ApiConfig(const QUrl &baseUrl);

  // Fixes the address for the process from the settings; an empty setting means the built-in one.
  static ApiConfig resolve(const QString &configuredBaseUrl);

  // http://host:8000, no path.
  static QUrl buildUri(const QString &host);

  // Checks a configured address: http or https, a host, no query or fragment. Empty on success.
  static QString validateBaseUrl(const QString &text);

  // The base address as text, without a trailing slash.
  QString baseUrl() const;
  // An absolute request path appended to the base address.
  QUrl endpoint(const QString &absolutePath) const;
  // ws(s)://host:port/ws/<id>.
  QUrl wsUriForUser(qint64 userId) const;

  // Where an image address from the server (an avatar) may be loaded from: an http or https
  // address as it is, a server-relative one resolved against the base address. Anything else
  // (file:, qrc:, data:, …) or an empty text gives an empty URL, and the caller shows its
  // placeholder: server data never makes the client read local files or resources.
  QUrl resolveMediaUrl(const QString &address) const;

  // Certificate authorities trusted besides the system's, for a server with a certificate of its
  // own making; there is never a fallback from https to http.
  void setExtraCaCertificates(const QList<QSslCertificate> &certificates) { m_extraCa = certificates; }
  // The TLS settings for https and wss when extra authorities are set (the system's store plus
  // them); absent means the toolkit's default, the system's store alone.
  std::optional<QSslConfiguration> tlsConfiguration() const;
  // The PEM certificates of a CA file; empty, with the reason in `error`, when there are none.
  static QList<QSslCertificate> readCaFile(const QString &path, QString *error = nullptr);

private:
  QUrl m_base;
  QList<QSslCertificate> m_extraCa;
};
