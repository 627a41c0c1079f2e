/*
 * Runs a real server inside the test process and reaches it over loopback HTTP and WebSocket. The
 * HTTP helpers build a request and pass the reply to finish, which runs a local event loop until
 * the reply ends, so a test reads as straight-line code. createUser must come before a signed
 * request, because it fills the key table that bearer reads. EventSocket records frames while the
 * event loop runs, and waitFor takes them out of that record.
 */
#include "server_fixture.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkReply>
#include <QTest>
#include <QTimer>
#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

namespace json = boost::json;

// The error-code overload keeps malformed or empty text from throwing; it comes back as JSON null,
// the same as a body that is literally null.
json::value parseJson(const QByteArray &text) {
  boost::system::error_code ec;
  json::value v = json::parse(std::string_view(text.constData(), size_t(text.size())), ec);
  return ec ? json::value(nullptr) : v;
}

// Anything but a string, JSON null included, gives a null QString, which compares equal to an
// empty one.
QString jsonText(const json::value &v) {
  if (!v.is_string())
    return {};
  return QString::fromUtf8(v.get_string().data(), qsizetype(v.get_string().size()));
}

// The reference points into this answer, or to the shared empty object when the body is not an
// object. Copy the result if it must outlive the answer.
const json::object &HttpAnswer::object() const {
  static const json::object empty;
  return json.is_object() ? json.get_object() : empty;
}

QString HttpAnswer::detail() const {
  const auto *d = object().if_contains("detail");
  return d ? jsonText(*d) : QString();
}

ServerFixture::ServerFixture(bool requireKeys, const std::function<void(ServerOptions &)> &adjust) {
  m_app = std::make_unique<ServerApp>(&m_clock);
  ServerOptions options;
  options.host = QHostAddress(QHostAddress::LocalHost);
  // Port 0 lets the system pick a free port, so test programs can run side by side; port() then
  // reports the real one.
  options.port = 0;
  options.databasePath = m_database.location();
  options.mediaDir = mediaDir();
  options.allowUnauthenticated = !requireKeys;
  options.accountsPerMinute = 0; // tests make many accounts; the limit has a test of its own
  // Runs after the defaults are set and before the start, so a test can override each of them.
  if (adjust)
    adjust(options);
  const QString error = m_app->start(options);
  if (!error.isEmpty())
    qFatal("test server did not start: %s", qPrintable(error));
}

// Members go in reverse order: the server stops before its clock, its database and the folder
// holding its files disappear. Keep that declaration order in the header.
ServerFixture::~ServerFixture() = default;

namespace {
// Takes over the reply. After 20 seconds it gives up and returns whatever has arrived.
HttpAnswer finish(QNetworkReply *reply) {
  QEventLoop loop;
  QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
  // With the loop as context, the timer dies with it and cannot fire after an early return.
  QTimer::singleShot(20000, &loop, &QEventLoop::quit);
  // A reply that has already finished will not signal again, and entering the loop would then wait
  // out the full timeout.
  if (!reply->isFinished())
    loop.exec();
  HttpAnswer answer;
  // With no HTTP response the attribute is invalid and converts to 0, the "no answer" status.
  answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  answer.body = reply->readAll();
  answer.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
  answer.json = parseJson(answer.body);
  reply->deleteLater();
  return answer;
}
} // namespace

HttpAnswer ServerFixture::request(const QByteArray &method, const QString &pathAndQuery, const QByteArray &body,
                                  const QByteArray &authorization) {
  // The path is filled in last, so escapes such as %20 inside it are not mistaken for place
  // markers.
  QNetworkRequest request(QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(port()).arg(pathAndQuery)));
  // Tests for null rather than empty: an empty but non-null value still sends the header, with
  // nothing in it.
  if (!authorization.isNull())
    request.setRawHeader("Authorization", authorization);
  if (method == "GET")
    return finish(m_network.get(request));
  request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json"));
  return finish(m_network.sendCustomRequest(request, method, body));
}

// An id that createUser did not make still sends the header, but with no key after "Bearer ".
HttpAnswer ServerFixture::get(const QString &pathAndQuery, qint64 as) {
  QNetworkRequest request(QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(port()).arg(pathAndQuery)));
  if (as)
    request.setRawHeader("Authorization", bearer(as));
  return finish(m_network.get(request));
}

HttpAnswer ServerFixture::post(const QString &pathAndQuery, const QByteArray &body, const QByteArray &contentType,
                               qint64 as) {
  QNetworkRequest request(QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(port()).arg(pathAndQuery)));
  request.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
  if (as)
    request.setRawHeader("Authorization", bearer(as));
  return finish(m_network.post(request, body));
}

HttpAnswer ServerFixture::postJson(const QString &pathAndQuery, const json::value &body, qint64 as) {
  const std::string text = json::serialize(body);
  return post(pathAndQuery, QByteArray(text.data(), qsizetype(text.size())), "application/json", as);
}

qint64 ServerFixture::createUser(const QString &firstName, const QString &username) {
  // The counter, in decimal and padded to 64 digits, is the key: the first user gets 63 zeros and
  // a 1, the tenth 62 zeros and 10.
  const QString key = QStringLiteral("%1").arg(++m_keySeed, 64, 10, QLatin1Char('0'));
  const HttpAnswer ensured = postJson(QStringLiteral("/auth/ensure"), {{"accountKey", key.toStdString()}});
  json::object body{{"accountKey", key.toStdString()}, {"firstName", firstName.toStdString()}, {"lastName", nullptr}};
  body["username"] = username.isEmpty() ? json::value(nullptr) : json::value(username.toStdString());
  const HttpAnswer completed = postJson(QStringLiteral("/auth/complete-profile"), body);
  if (completed.status != 200)
    qFatal("createUser failed: %d %s", completed.status, completed.body.constData());
  const qint64 id = completed.object().at("userId").as_int64();
  // Kept only once the profile is complete, so each id in the table belongs to a usable account.
  m_keys.insert(id, key.toLatin1());
  return id;
}

qint64 ServerFixture::sendText(qint64 from, qint64 to, const QString &text) {
  const HttpAnswer sent = postJson(QStringLiteral("/messages/send"), json::object{{"senderUserId", from},
                                                                      {"receiverUserId", to},
                                                                      {"text", text.toStdString()},
                                                                      {"messageType", "text"},
                                                                      {"voiceBase64", nullptr},
                                                                      {"voiceDurationMs", nullptr}},
                                   m_keys.contains(from) ? from : 0);
  // A failed setup step ends the whole test program, since later checks would mean nothing.
  if (sent.status != 200)
    qFatal("sendText failed: %d %s", sent.status, sent.body.constData());
  return sent.object().at("message").as_object().at("id").as_int64();
}

// The handler is connected before the socket opens, so no early frame is missed. Frames that are
// not JSON objects are dropped. The handshake is still running on return; call waitConnected next.
EventSocket::EventSocket(quint16 port, qint64 userId, const QByteArray &authorization) {
  connect(&m_socket, &QWebSocket::textMessageReceived, this, [this](const QString &text) {
    const json::value v = parseJson(text.toUtf8());
    if (v.is_object())
      m_events.append(v.get_object());
  });
  QNetworkRequest request(QUrl(QStringLiteral("ws://127.0.0.1:%1/ws/%2").arg(port).arg(userId)));
  if (!authorization.isEmpty())
    request.setRawHeader("Authorization", authorization);
  m_socket.open(request);
}

bool EventSocket::waitConnected() {
  QElapsedTimer timer;
  timer.start();
  while (m_socket.state() != QAbstractSocket::ConnectedState && timer.elapsed() < 5000)
    QTest::qWait(5);
  return m_socket.state() == QAbstractSocket::ConnectedState;
}

// Looks through the recorded events before waiting, so one that came earlier matches at once. Only
// the match is removed; the others stay in order for later calls.
std::optional<json::object>
EventSocket::waitFor(const char *type, const std::function<bool(const json::object &)> &match, int timeoutMs) {
  auto find = [&]() -> int {
    for (int i = 0; i < m_events.size(); ++i) {
      const auto *t = m_events[i].if_contains("type");
      if (t && t->is_string() && t->get_string() == type && (!match || match(m_events[i])))
        return i;
    }
    return -1;
  };
  QElapsedTimer timer;
  timer.start();
  int index = find();
  while (index < 0 && timer.elapsed() < timeoutMs) {
    QTest::qWait(10);
    index = find();
  }
  if (index < 0)
    return std::nullopt;
  return m_events.takeAt(index);
}

// An event recorded before the call also counts, and is consumed. A true result takes the full
// waitMs.
bool EventSocket::staysWithout(const char *type, int waitMs, const std::function<bool(const json::object &)> &match) {
  return !waitFor(type, match, waitMs);
}
