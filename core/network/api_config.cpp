/*
 * Turns a configured text into the HTTP base address and derives the request, realtime and image
 * addresses from it. resolve() lets a text through only when validateBaseUrl() finds no fault, and
 * otherwise uses the built-in address. The constructor taking a URL strips trailing slashes, which
 * lets the other methods append paths that begin with one.
 */
#include "api_config.h"

namespace {
// Strips every trailing slash: "/api//" becomes "/api" and "/" becomes empty, so appending "/x"
// never doubles the slash.
QUrl normalized(QUrl url) {
  QString path = url.path();
  while (path.endsWith(QLatin1Char('/')))
    path.chop(1);
  url.setPath(path);
  return url;
}
} // namespace

ApiConfig::ApiConfig() : m_base(QUrl(QString::fromLatin1(kDefaultBaseUrl))) {}

ApiConfig::ApiConfig(const QUrl &baseUrl) : m_base(normalized(baseUrl)) {}

ApiConfig ApiConfig::resolve(const QString &configuredBaseUrl) {
  if (configuredBaseUrl.trimmed().isEmpty() || !validateBaseUrl(configuredBaseUrl).isEmpty())
    return ApiConfig();
  return ApiConfig(QUrl(configuredBaseUrl.trimmed()));
}

QUrl ApiConfig::buildUri(const QString &host) {
  QUrl url;
  url.setScheme(QStringLiteral("http"));
  url.setHost(host);
  url.setPort(kPort);
  return url;
}

QString ApiConfig::validateBaseUrl(const QString &text) {
  const QUrl url(text.trimmed(), QUrl::StrictMode);
  if (!url.isValid())
    return QStringLiteral("not a valid address");
  if (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))
    return QStringLiteral("the address must start with http:// or https://");
  if (url.host().isEmpty())
    return QStringLiteral("the address has no host");
  if (url.hasQuery() || url.hasFragment() || !url.userInfo().isEmpty())
    return QStringLiteral("the address must not carry a query, a fragment or credentials");
  return {};
}

QString ApiConfig::baseUrl() const { return m_base.toString(QUrl::FullyEncoded); }

QUrl ApiConfig::endpoint(const QString &absolutePath) const {
  return QUrl(baseUrl() + absolutePath);
}

QUrl ApiConfig::wsUriForUser(qint64 userId) const {
  QUrl url = m_base;
  url.setScheme(m_base.scheme() == QLatin1String("https") ? QStringLiteral("wss") : QStringLiteral("ws"));
  url.setPath(m_base.path() + QStringLiteral("/ws/") + QString::number(userId));
  return url;
}

std::optional<QSslConfiguration> ApiConfig::tlsConfiguration() const {
  if (m_extraCa.isEmpty())
    return std::nullopt;
  // setCaCertificates() replaces the list, so the system's authorities must be put back beside the
  // extra ones.
  QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
  configuration.setCaCertificates(QSslConfiguration::systemCaCertificates() + m_extraCa);
  return configuration;
}

// FixedString takes the path literally; a "*" in a file name is not a pattern.
QList<QSslCertificate> ApiConfig::readCaFile(const QString &path, QString *error) {
  const QList<QSslCertificate> certificates = QSslCertificate::fromPath(path, QSsl::Pem, QSslCertificate::PatternSyntax::FixedString);
  if (certificates.isEmpty() && error)
    *error = QStringLiteral("no PEM certificate in %1").arg(path);
  return certificates;
}

QUrl ApiConfig::resolveMediaUrl(const QString &address) const {
  const QString text = address.trimmed();
  if (text.isEmpty())
    return {};
  const QUrl url(text);
  if (!url.isValid())
    return {};
  if (url.scheme().isEmpty()) {
    // resolved() drops whatever follows the last slash of the base path. With the slash added,
    // base "/api" and "a.png" give "/api/a.png"; without it, "/a.png".
    QUrl base = m_base;
    if (!base.path().endsWith(QLatin1Char('/')))
      base.setPath(base.path() + QLatin1Char('/'));
    // A text with one leading slash is appended, because resolved() would lose the base path.
    // "//host/a.png" names its own host and takes only the scheme from the base.
    const QUrl resolved = text.startsWith(QLatin1Char('/')) && !text.startsWith(QStringLiteral("//"))
                              ? QUrl(baseUrl() + text)
                              : base.resolved(url);
    return resolved.scheme() == QLatin1String("http") || resolved.scheme() == QLatin1String("https") ? resolved
                                                                                                     : QUrl();
  }
  if (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"))
    return url.host().isEmpty() ? QUrl() : url;
  return {};
}
