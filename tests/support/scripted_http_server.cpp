/*
 * Answers HTTP requests on a loopback port with replies queued by the test. Each request is
 * recorded in decoded and raw form, then matched to a queued reply by method and path. The reply
 * is sent at once, or the responder is parked until answerHeld completes it. requestReceived
 * follows in both cases, so a test that waits for it finds the request recorded and, if held,
 * ready to be answered.
 */
#include "scripted_http_server.h"

#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QMetaEnum>
#include <QRegularExpression>
#include <QUrl>

namespace {

QString formDecode(QByteArray text) {
  // Plus signs must go before percent decoding, or an encoded plus would turn into a space too:
  // "a+b%2Bc" becomes "a b+c".
  text.replace('+', ' ');
  return QUrl::fromPercentEncoding(text);
}

QByteArray methodName(QHttpServerRequest::Method method) {
  const QMetaEnum meta = QMetaEnum::fromType<QHttpServerRequest::Method>();
  // The enum key is spelled like "Get", while tests compare with "GET".
  return QByteArray(meta.valueToKey(int(method))).toUpper();
}

QByteArray parameter(const QByteArray &header, const char *name) {
  // The name must follow the start or a semicolon, so looking for "name" does not match inside
  // "filename". Group 1 holds a quoted value and group 2 a bare one.
  const QRegularExpression pattern(QStringLiteral("(?:^|;)\\s*%1=(?:\"([^\"]*)\"|([^;\\s]*))").arg(QLatin1String(name)),
                                   QRegularExpression::CaseInsensitiveOption);
  const QRegularExpressionMatch match = pattern.match(QString::fromLatin1(header));
  if (!match.hasMatch())
    return {};
  return (match.capturedLength(1) > 0 ? match.captured(1) : match.captured(2)).toLatin1();
}

// Splits a multipart body byte for byte; the data of a part is everything between its blank
// line and the CRLF before the next boundary.
QList<RecordedPart> parseMultipart(const QByteArray &body, const QByteArray &boundary) {
  QList<RecordedPart> parts;
  const QByteArray delimiter = "--" + boundary;
  qsizetype at = body.indexOf(delimiter);
  while (at >= 0) {
    at += delimiter.size();
    // Two dashes right after the boundary mark the end of the whole body.
    if (body.mid(at, 2) == "--")
      break;
    at += 2; // CRLF after the boundary
    const qsizetype headersEnd = body.indexOf("\r\n\r\n", at);
    // A part cut short is dropped, while the parts before it are kept.
    if (headersEnd < 0)
      break;
    // The CRLF before a boundary belongs to the delimiter, so searching with it keeps it out of
    // the data, and line breaks within the data survive.
    const qsizetype next = body.indexOf("\r\n" + delimiter, headersEnd + 4);
    if (next < 0)
      break;
    RecordedPart part;
    for (const QByteArray &line : body.mid(at, headersEnd - at).split('\n')) {
      const qsizetype colon = line.indexOf(':');
      if (colon < 0)
        continue;
      const QByteArray name = line.left(colon).trimmed().toLower();
      const QByteArray value = line.mid(colon + 1).trimmed();
      if (name == "content-disposition") {
        part.name = parameter(value, "name");
        part.fileName = parameter(value, "filename");
      } else if (name == "content-type") {
        part.contentType = value;
      }
    }
    part.data = body.mid(headersEnd + 4, next - headersEnd - 4);
    parts << part;
    // Skips only that CRLF, leaving the position on the delimiter, as the top of the loop expects.
    at = next + 2;
  }
  return parts;
}

QString scriptKey(const QByteArray &method, const QString &path) {
  // An empty method gives a key that begins with a space, such as " /users". No real request has
  // such a key, so it can stand for any method.
  return QString::fromLatin1(method) + QLatin1Char(' ') + path;
}

} // namespace

QByteArray RecordedRequest::header(const QByteArray &name) const {
  // Header names are compared without regard to case, and the first of several equal ones wins.
  for (const auto &[key, value] : headers)
    if (key.compare(name, Qt::CaseInsensitive) == 0)
      return value;
  return {};
}

QStringList RecordedRequest::queryKeys() const {
  QStringList keys;
  for (const auto &item : query)
    keys << item.first;
  return keys;
}

QString RecordedRequest::queryValue(const QString &key) const {
  for (const auto &item : query)
    if (item.first == key)
      return item.second;
  return {};
}

ScriptedReply ScriptedReply::json(const QByteArray &body, int status) {
  ScriptedReply reply;
  reply.status = status;
  reply.body = body;
  return reply;
}

ScriptedReply ScriptedReply::hold() {
  ScriptedReply reply;
  reply.held = true;
  return reply;
}

ScriptedHttpServer::ScriptedHttpServer(QObject *parent) : QObject(parent), m_server(std::make_unique<QHttpServer>()) {
  // No routes are registered here, so every request ends up in this handler.
  m_server->setMissingHandler([this](const QHttpServerRequest &request, QHttpServerResponder &&responder) {
    RecordedRequest recorded;
    recorded.method = methodName(request.method());
    recorded.path = request.url().path();
    // Kept percent-encoded so a test can check the exact encoding; the decoded pairs are built
    // from it below.
    recorded.rawQuery = request.url().query(QUrl::FullyEncoded).toLatin1();
    if (!recorded.rawQuery.isEmpty()) {
      for (const QByteArray &item : recorded.rawQuery.split('&')) {
        const qsizetype equals = item.indexOf('=');
        // Splits at the first equals sign only: "a=b=c" gives the value "b=c", and a bare "flag"
        // gives an empty value.
        recorded.query.append({formDecode(equals < 0 ? item : item.left(equals)),
                               equals < 0 ? QString() : formDecode(item.mid(equals + 1))});
      }
    }
    recorded.headers = request.headers();
    recorded.body = request.body();
    const QByteArray contentType = recorded.header("Content-Type");
    if (contentType.toLower().startsWith("multipart/form-data"))
      recorded.parts = parseMultipart(recorded.body, parameter(contentType, "boundary"));
    m_requests << recorded;

    const ScriptedReply reply = takeReply(recorded.method, recorded.path);
    if (reply.held)
      m_held.push_back(std::make_unique<QHttpServerResponder>(std::move(responder)));
    else
      answer(responder, reply);
    emit requestReceived();
  });
  m_port = m_server->listen(QHostAddress::LocalHost, 0);
}

ScriptedHttpServer::~ScriptedHttpServer() = default;

QString ScriptedHttpServer::baseUrl() const {
  return QStringLiteral("http://127.0.0.1:%1").arg(m_port);
}

void ScriptedHttpServer::script(const QString &path, const ScriptedReply &reply) {
  m_scripts[scriptKey({}, path)] << reply;
}

void ScriptedHttpServer::script(const QByteArray &method, const QString &path, const ScriptedReply &reply) {
  m_scripts[scriptKey(method, path)] << reply;
}

ScriptedReply ScriptedHttpServer::takeReply(const QByteArray &method, const QString &path) {
  // A reply scripted for the exact method comes before one for any method. Each is used once, in
  // the order scripted; when both queues are empty, the default reply is sent.
  for (const QString &key : {scriptKey(method, path), scriptKey({}, path)}) {
    auto it = m_scripts.find(key);
    if (it != m_scripts.end() && !it->isEmpty())
      return it->takeFirst();
  }
  return m_default;
}

void ScriptedHttpServer::answerHeld(const ScriptedReply &reply) {
  if (m_held.empty())
    return;
  // The request held longest is answered first, so several held ones are released in the order
  // they came.
  std::unique_ptr<QHttpServerResponder> responder = std::move(m_held.front());
  m_held.pop_front();
  answer(*responder, reply);
}

void ScriptedHttpServer::answer(QHttpServerResponder &responder, const ScriptedReply &reply) {
  responder.writeStatusLine(QHttpServerResponder::StatusCode(reply.status));
  responder.writeHeader("Content-Type", reply.contentType);
  // Counts the bytes of the body, so the client knows where the reply ends on a connection that
  // stays open.
  responder.writeHeader("Content-Length", QByteArray::number(reply.body.size()));
  // These are added to the two headers above and do not replace them.
  for (const auto &[name, value] : reply.headers)
    responder.writeHeader(name, value);
  responder.writeBody(reply.body);
}
