#pragma once

#include "api_config.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

#include <QNetworkRequest>
#include <QSslConfiguration>

#include <chrono>
#include <optional>
#include <utility>

#include <qcoro/qcorotask.h>

class AccountCredentials;
class Clock;
class QNetworkAccessManager;
struct AppContext;

// Query parameters, sent in this order.
using HttpQuery = QList<std::pair<QString, QString>>;

// The one file of a multipart form upload.
struct HttpFilePart {
  QByteArray fieldName;
  QByteArray fileName;
  QByteArray contentType;
  QByteArray data;
};

// The HTTP client every request object owns: the server's base address as it was when the client
// was made, a connection time-out, a receive time-out, JSON bodies written in the caller's key
// order and answers decoded as JSON. A status outside 200 to 299, a failed or timed-out
// connection, or a server that stops answering fails with a RequestError; the answer of a success
// is returned as decoded (null for an empty body, a JSON string for a body that is not JSON).
// Once the account key is known, every request carries it; https uses the endpoint's TLS trust.
class HttpClient {
public:
  // Connecting must finish within this (a RequestError of kind TimeOut).
  static constexpr std::chrono::milliseconds kConnectTimeout{5000};
  // Once the request is written, the server may stay silent this long at most, before the answer
  // and between its pieces (a slow answer that keeps coming is not cut off). It fails as a
  // connection error.
  static constexpr std::chrono::milliseconds kReceiveTimeout{15000};

  explicit HttpClient(const AppContext &context);
  HttpClient(QNetworkAccessManager *network, Clock *clock, const ApiConfig &api,
             const AccountCredentials *credentials = nullptr);

  QString baseUrl() const { return m_baseUrl; }
  // The base address, the absolute path and the query, percent-encoded so that every value
  // (including "+", "&" and "=") reaches the server as it was given.
  QUrl url(const QString &absolutePath, const HttpQuery &query = {}) const;

  QCoro::Task<boost::json::value> get(QString absolutePath, HttpQuery query = {}) const;
  // Sends the object as a JSON body, keys in the object's order.
  QCoro::Task<boost::json::value> post(QString absolutePath, boost::json::object body, HttpQuery query = {}) const;
  // A POST with an empty body.
  QCoro::Task<boost::json::value> postEmpty(QString absolutePath, HttpQuery query = {}) const;
  // A multipart/form-data POST holding exactly one file part.
  QCoro::Task<boost::json::value> postFile(QString absolutePath, HttpFilePart file, HttpQuery query = {}) const;

  // Decodes an answer body the way every request reads it.
  static boost::json::value decodeBody(const QByteArray &bytes);

private:
  QNetworkRequest request(const QUrl &url) const;

  QNetworkAccessManager *m_network;
  Clock *m_clock;
  QString m_baseUrl;
  const AccountCredentials *m_credentials;
  std::optional<QSslConfiguration> m_tls;
};
