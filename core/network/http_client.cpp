#include "http_client.h"

#include "account_credentials.h"
#include "app_context.h"
#include "await_signal.h"
#include "clock.h"
#include "request_error.h"

#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QUrl>

#include <boost/json/monotonic_resource.hpp>
#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include <functional>
#include <memory>

namespace {

// Aborts a reply whose connection is not established in time. It runs only between the socket
// starting to connect and the request being written, so a slow answer is never cut off.
class ConnectTimeout {
public:
  ConnectTimeout(Clock &clock, QNetworkReply *reply) : m_timer(clock.createTimer()) {
    m_timer->setSingleShot(true);
    ClockTimer *timer = m_timer.get();
    QObject::connect(reply, &QNetworkReply::socketStartedConnecting, timer, [timer] {
      if (!timer->isActive())
        timer->start(HttpClient::kConnectTimeout);
    });
    QObject::connect(reply, &QNetworkReply::requestSent, timer, [timer] { timer->stop(); });
    QObject::connect(timer, &ClockTimer::timeout, reply, [this, reply] {
      m_fired = true;
      reply->abort();
    });
  }

  bool fired() const { return m_fired; }

private:
  std::unique_ptr<ClockTimer> m_timer;
  bool m_fired = false;
};

// Aborts a reply whose server goes quiet: once the request is written, the answer must begin
// within the time-out and never pause longer than it. A stalled or hostile server would
// otherwise keep the request, and whoever waits on it, forever.
class ReceiveTimeout {
public:
  ReceiveTimeout(Clock &clock, QNetworkReply *reply) : m_timer(clock.createTimer()) {
    m_timer->setSingleShot(true);
    ClockTimer *timer = m_timer.get();
    const auto restart = [timer] { timer->start(HttpClient::kReceiveTimeout); };
    QObject::connect(reply, &QNetworkReply::requestSent, timer, restart);
    QObject::connect(reply, &QNetworkReply::metaDataChanged, timer, restart);
    QObject::connect(reply, &QNetworkReply::downloadProgress, timer, restart);
    QObject::connect(timer, &ClockTimer::timeout, reply, [this, reply] {
      m_fired = true;
      reply->abort();
    });
  }

  bool fired() const { return m_fired; }

private:
  std::unique_ptr<ClockTimer> m_timer;
  bool m_fired = false;
};

struct DeleteLater {
  void operator()(QObject *object) const {
    if (object)
      object->deleteLater();
  }
};

QCoro::Task<boost::json::value> exchange(Clock *clock, std::function<QNetworkReply *()> start) {
  QPointer<QNetworkReply> reply = start();
  std::unique_ptr<QNetworkReply, DeleteLater> owner(reply.data());
  ConnectTimeout timeout(*clock, reply.data());
  ReceiveTimeout silence(*clock, reply.data());
  if (!reply->isFinished())
    co_await awaitSignal(reply.data(), &QNetworkReply::finished);
  if (!reply) {
    owner.release();
    throw RequestError(RequestError::Kind::Connection, QStringLiteral("the request was dropped"));
  }
  if (timeout.fired())
    throw RequestError(RequestError::Kind::TimeOut, QStringLiteral("no connection to the server within 5 seconds"));
  if (silence.fired())
    throw RequestError(RequestError::Kind::Connection, QStringLiteral("no answer from the server within 15 seconds"));

  const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
  if (status.isValid()) {
    const int code = status.toInt();
    const bool success = code >= 200 && code <= 299;
    if (success && reply->error() == QNetworkReply::NoError)
      co_return HttpClient::decodeBody(reply->readAll());
    if (!success)
      throw RequestError(RequestError::Kind::HttpStatus, QStringLiteral("the server answered %1").arg(code), code,
                         HttpClient::decodeBody(reply->readAll()));
  }
  // No answer at all, or a successful one cut off before its end.
  throw RequestError(RequestError::Kind::Connection, reply->errorString());
}

} // namespace

HttpClient::HttpClient(const AppContext &context)
    : HttpClient(context.network, context.clock, context.api, context.credentials) {}

HttpClient::HttpClient(QNetworkAccessManager *network, Clock *clock, const ApiConfig &api,
                       const AccountCredentials *credentials)
    : m_network(network), m_clock(clock), m_baseUrl(api.baseUrl()), m_credentials(credentials),
      m_tls(api.tlsConfiguration()) {}

// Every status outside 200 to 299 is the caller's to see, redirects included: following one
// would send the body (and the account key with it) wherever the answer points.
QNetworkRequest HttpClient::request(const QUrl &url) const {
  QNetworkRequest request(url);
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
  if (m_credentials)
    m_credentials->authorize(request);
  if (m_tls)
    request.setSslConfiguration(*m_tls);
  return request;
}

QUrl HttpClient::url(const QString &absolutePath, const HttpQuery &query) const {
  QByteArray text = m_baseUrl.toUtf8() + QUrl::toPercentEncoding(absolutePath, "/");
  if (!query.isEmpty()) {
    QByteArrayList items;
    for (const auto &[key, value] : query)
      items << QUrl::toPercentEncoding(key) + '=' + QUrl::toPercentEncoding(value);
    text += '?' + items.join('&');
  }
  return QUrl::fromEncoded(text, QUrl::StrictMode);
}

QCoro::Task<boost::json::value> HttpClient::get(QString absolutePath, HttpQuery query) const {
  QNetworkAccessManager *network = m_network;
  const QNetworkRequest request = this->request(url(absolutePath, query));
  return exchange(m_clock, [network, request] { return network->get(request); });
}

QCoro::Task<boost::json::value> HttpClient::post(QString absolutePath, boost::json::object body,
                                                 HttpQuery query) const {
  QNetworkAccessManager *network = m_network;
  QNetworkRequest request = this->request(url(absolutePath, query));
  request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
  const QByteArray bytes = QByteArray::fromStdString(boost::json::serialize(body));
  return exchange(m_clock, [network, request, bytes] { return network->post(request, bytes); });
}

QCoro::Task<boost::json::value> HttpClient::postEmpty(QString absolutePath, HttpQuery query) const {
  QNetworkAccessManager *network = m_network;
  QNetworkRequest request = this->request(url(absolutePath, query));
  // Without a type Qt would warn on the console and label the empty body a form.
  request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/octet-stream"));
  return exchange(m_clock, [network, request] { return network->post(request, QByteArray()); });
}

QCoro::Task<boost::json::value> HttpClient::postFile(QString absolutePath, HttpFilePart file, HttpQuery query) const {
  QNetworkAccessManager *network = m_network;
  const QNetworkRequest request = this->request(url(absolutePath, query));
  return exchange(m_clock, [network, request, file] {
    auto *form = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    QHttpPart part;
    part.setHeader(QNetworkRequest::ContentDispositionHeader,
                   QByteArray("form-data; name=\"" + file.fieldName + "\"; filename=\"" + file.fileName + "\""));
    part.setHeader(QNetworkRequest::ContentTypeHeader, file.contentType);
    part.setBody(file.data);
    form->append(part);
    QNetworkReply *reply = network->post(request, form);
    form->setParent(reply);
    return reply;
  });
}

boost::json::value HttpClient::decodeBody(const QByteArray &bytes) {
  if (bytes.isEmpty())
    return nullptr;
  const boost::json::string_view text(bytes.constData(), std::size_t(bytes.size()));
  boost::system::error_code error;
  // One arena per answer: a large list parses much faster than with the default allocator.
  boost::json::value value =
      boost::json::parse(text, error, boost::json::make_shared_resource<boost::json::monotonic_resource>());
  if (error)
    return boost::json::string(text);
  return value;
}
