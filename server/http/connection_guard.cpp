#include "connection_guard.h"

#include "wire_json.h"

#include <QSslSocket>
#include <boost/json/value.hpp>

namespace {
QByteArray reasonPhrase(int status) {
  switch (status) {
  case 401:
    return "Unauthorized";
  case 403:
    return "Forbidden";
  case 404:
    return "Not Found";
  case 413:
    return "Payload Too Large";
  case 429:
    return "Too Many Requests";
  default:
    return "Bad Request";
  }
}
} // namespace

ConnectionGuard::ConnectionGuard(QTcpSocket *socket, const ConnectionLimits &limits, QObject *httpServer,
                                 UpgradeCheck upgradeCheck)
    : QObject(socket), m_socket(socket), m_limits(limits), m_httpServer(httpServer),
      m_upgradeCheck(std::move(upgradeCheck)), m_framing(limits.maxBodyBytes) {
  // Connected before the HTTP server's own handler, so it always runs first.
  m_readConnection = connect(socket, &QTcpSocket::readyRead, this, &ConnectionGuard::onReadyRead);
  m_timer.setSingleShot(true);
  connect(&m_timer, &QTimer::timeout, this, &ConnectionGuard::onTimeout);
  m_timer.start(m_limits.headerTimeoutMs);
}

void ConnectionGuard::onReadyRead() {
  if (!m_socket->isOpen())
    return;
  if (m_draining) {
    m_drainRemaining -= m_socket->readAll().size();
    if (m_drainRemaining <= 0)
      m_socket->disconnectFromHost();
    return;
  }
  if (m_framing.phase() == HttpFraming::Phase::Upgrade) {
    // More data after an upgrade head reaching the guard means the HTTP server kept the socket:
    // it read the head as a plain request, so nothing after it can be framed safely.
    refuse(400, "Bad Request", QStringLiteral("Malformed WebSocket upgrade"), kMaxDrainBytes);
    return;
  }
  // Inside the HTTP server's read transaction, what is available is exactly what it has not
  // read yet: the bytes new since the last signal.
  const QByteArray fresh = m_socket->peek(m_socket->bytesAvailable());
  const HttpFraming::Phase before = m_framing.phase();
  const qint64 completedBefore = m_framing.completedRequests();
  const qint64 consumed = m_framing.feed(fresh.constData(), fresh.size());

  switch (m_framing.phase()) {
  case HttpFraming::Phase::Refused: {
    const HttpFraming::Refusal &r = m_framing.refusal();
    // A declared body too large is read to its end (and dropped) so the client sees the answer.
    const qint64 stillComing = r.status == 413 && m_framing.declaredBodyBytes() > 0
                                   ? m_framing.declaredBodyBytes() - (fresh.size() - consumed)
                                   : kMaxDrainBytes;
    refuse(r.status, r.reason, QString::fromLatin1(r.detail), stillComing);
    return;
  }
  case HttpFraming::Phase::Upgrade:
    if (m_upgradeCheck) {
      if (const auto refusal = m_upgradeCheck(m_framing.head())) {
        refuse(refusal->status, reasonPhrase(refusal->status), refusal->detail, 0);
        return;
      }
    }
    // The HTTP server hands the socket over in this same signal; should it not, the idle
    // time-out still closes the connection.
    m_timer.start(m_limits.idleTimeoutMs);
    return;
  case HttpFraming::Phase::Idle:
    if (m_framing.completedRequests() != completedBefore)
      m_timer.start(m_limits.idleTimeoutMs);
    return;
  case HttpFraming::Phase::Head:
    // The time for a head runs from its first byte and is not extended by what trickles in.
    if (before == HttpFraming::Phase::Idle || m_framing.completedRequests() != completedBefore)
      m_timer.start(m_limits.headerTimeoutMs);
    return;
  case HttpFraming::Phase::Body:
    m_timer.start(m_limits.idleTimeoutMs);
    return;
  }
}

void ConnectionGuard::onTimeout() {
  // After the hand-over the readyRead connection is gone and the socket is the WebSocket's.
  if (!m_readConnection)
    return;
  if (m_framing.phase() == HttpFraming::Phase::Idle || m_framing.phase() == HttpFraming::Phase::Upgrade)
    m_socket->disconnectFromHost();
  else
    m_socket->abort();
}

void ConnectionGuard::refuse(int status, const QByteArray &reason, const QString &detail, qint64 bytesStillComing) {
  if (m_httpServer)
    disconnect(m_socket, &QTcpSocket::readyRead, m_httpServer, nullptr);
  if (m_socket->isTransactionStarted())
    m_socket->commitTransaction();
  m_socket->readAll();
  m_draining = true;
  m_drainRemaining = std::min(bytesStillComing, kMaxDrainBytes);
  boost::json::object o;
  o["detail"] = jsonString(detail);
  const QByteArray body = jsonBytes(o);
  QByteArray extra;
  if (status == 401)
    extra = "WWW-Authenticate: Bearer\r\n";
  m_socket->write("HTTP/1.1 " + QByteArray::number(status) + ' ' + reason + "\r\nContent-Type: application/json\r\n" +
                  extra + "Connection: close\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" +
                  body);
  if (m_drainRemaining <= 0) {
    m_socket->disconnectFromHost();
  } else {
    m_timer.disconnect();
    connect(&m_timer, &QTimer::timeout, m_socket, &QTcpSocket::abort);
    m_timer.start(bytesStillComing >= kMaxDrainBytes ? kShortDrainTimeoutMs : kDrainTimeoutMs);
  }
}

void GuardedTcpServer::incomingConnection(qintptr handle) {
  QSslSocket *tls = m_tls ? new QSslSocket(this) : nullptr;
  QTcpSocket *socket = tls ? tls : new QTcpSocket(this);
  if (!socket->setSocketDescriptor(handle)) {
    delete socket;
    return;
  }
  new ConnectionGuard(socket, m_limits, m_httpServer, m_upgradeCheck);
  if (tls) {
    tls->setSslConfiguration(*m_tls);
    // Reads reach the HTTP server only once decrypted; a failed handshake just closes.
    connect(tls, &QSslSocket::sslErrors, tls, [tls] { tls->abort(); });
    tls->startServerEncryption();
  }
  addPendingConnection(socket);
}
