/*
 * Watches the bytes of each connection ahead of the HTTP server and refuses a request whose head
 * or body is too large. onReadyRead peeks at the new bytes, and feed runs them through a state
 * machine: a head, then a counted body or chunks with trailers, then the next head. Its state
 * lives in members because a request may arrive cut at any byte. refuse answers the client itself
 * and drains the rest, while a WebSocket upgrade ends the watching.
 */
#include "body_limit_guard.h"

#include <QTcpSocket>

BodyLimitGuard::BodyLimitGuard(QTcpSocket *socket, qint64 maxBodyBytes, QObject *httpServer)
    : QObject(socket), m_socket(socket), m_limit(maxBodyBytes), m_httpServer(httpServer) {
  // Connected before the HTTP server's own handler, so it always runs first.
  connect(socket, &QTcpSocket::readyRead, this, &BodyLimitGuard::onReadyRead);
  m_drainTimer.setSingleShot(true);
  // Ends the connection if the client has not sent the rest of a refused request in time.
  connect(&m_drainTimer, &QTimer::timeout, socket, &QTcpSocket::abort);
}

void BodyLimitGuard::onReadyRead() {
  if (m_state == State::PassThrough || !m_socket->isOpen())
    return;
  if (m_state == State::Draining) {
    // Here the bytes are really read, not peeked at, since nobody else wants them any more.
    m_remaining -= m_socket->readAll().size();
    if (m_remaining <= 0)
      m_socket->disconnectFromHost();
    return;
  }
  // Inside the HTTP server's read transaction, what is available is exactly what it has not
  // read yet: the bytes new since the last signal.
  const QByteArray fresh = m_socket->peek(m_socket->bytesAvailable());
  feed(fresh.constData(), fresh.size());
}

void BodyLimitGuard::feed(const char *data, qint64 size) {
  qint64 pos = 0;
  // headComplete and refuse can change the state in the middle of a buffer, so it is tested again
  // on each round.
  while (pos < size && m_state != State::PassThrough && m_state != State::Draining) {
    switch (m_state) {
    case State::Head:
    case State::Trailers: {
      const char c = data[pos++];
      m_line.append(c);
      // Tested on each byte, so a head that never ends cannot make m_line grow without bound.
      if (m_line.size() > kMaxHeadBytes) {
        refuse(431, "Request Header Fields Too Large", "Request head too large", kMaxDrainBytes);
        return;
      }
      if (c != '\n')
        break;
      if (m_state == State::Head && m_line.endsWith("\r\n\r\n")) {
        // These body bytes came along with the head; refuse subtracts them from what it still has
        // to drain.
        m_bodyBytesInFragment = size - pos;
        headComplete();
      } else if (m_state == State::Trailers && (m_line == "\r\n" || m_line.endsWith("\r\n\r\n"))) {
        // Without trailer fields the blank line stands alone; with them it follows the last field.
        // Either way the next request's head comes next.
        m_line.clear();
        m_state = State::Head;
      } else if (m_line == "\r\n" && m_state == State::Head) {
        m_line.clear(); // blank lines between requests
      }
      break;
    }
    case State::Body: {
      const qint64 take = std::min(m_remaining, size - pos);
      pos += take;
      m_remaining -= take;
      if (m_remaining == 0)
        m_state = State::Head;
      break;
    }
    case State::ChunkSize: {
      const char c = data[pos++];
      m_line.append(c);
      if (m_line.size() > 1024) {
        refuse(400, "Bad Request", "Malformed chunked body", kMaxDrainBytes);
        return;
      }
      if (c != '\n')
        break;
      bool ok = false;
      // The size is hexadecimal and anything after a semicolon is ignored: "1a;x=1" gives 26, and
      // ChunkData then passes over 28 bytes.
      const qint64 chunk = m_line.split(';').first().trimmed().toLongLong(&ok, 16);
      m_line.clear();
      if (!ok || chunk < 0) {
        refuse(400, "Bad Request", "Malformed chunked body", kMaxDrainBytes);
        return;
      }
      // The announced size is added before its data arrives, so the chunk that goes over the limit
      // is refused at its size line.
      m_chunkedTotal += chunk;
      if (m_chunkedTotal > m_limit) {
        refuse(413, "Payload Too Large", "Request body too large", kMaxDrainBytes);
        return;
      }
      if (chunk == 0) {
        m_state = State::Trailers;
      } else {
        m_remaining = chunk + 2; // the data and its CRLF
        m_state = State::ChunkData;
      }
      break;
    }
    case State::ChunkData: {
      const qint64 take = std::min(m_remaining, size - pos);
      pos += take;
      m_remaining -= take;
      if (m_remaining == 0)
        m_state = State::ChunkSize;
      break;
    }
    case State::PassThrough:
    case State::Draining:
      break;
    }
  }
}

void BodyLimitGuard::headComplete() {
  const QList<QByteArray> lines = m_line.split('\n');
  m_line.clear();
  qint64 length = 0;
  bool chunked = false;
  bool upgrade = false;
  // Starts at 1 to pass over the request line.
  for (int i = 1; i < lines.size(); ++i) {
    const QByteArray line = lines.at(i).trimmed();
    const int colon = line.indexOf(':');
    if (colon <= 0)
      continue;
    const QByteArray key = line.left(colon).trimmed().toLower();
    const QByteArray value = line.mid(colon + 1).trimmed();
    if (key == "content-length") {
      bool ok = false;
      length = value.toLongLong(&ok);
      if (!ok || length < 0) {
        refuse(400, "Bad Request", "Malformed Content-Length", kMaxDrainBytes);
        return;
      }
    } else if (key == "transfer-encoding") {
      chunked = value.toLower().contains("chunked");
    } else if (key == "upgrade") {
      upgrade = value.toLower() == "websocket";
    }
  }
  // When none of these branches applies the request has no body, and the state stays Head for the
  // next one.
  if (upgrade) {
    // From here on the connection speaks WebSocket, which has its own frame limits.
    m_state = State::PassThrough;
  } else if (chunked) {
    // Chunked is tested before the length, so a request with both is measured by its chunks.
    m_chunkedTotal = 0;
    m_state = State::ChunkSize;
  } else if (length > m_limit) {
    // The announced length is enough to refuse; the body need not arrive first.
    refuse(413, "Payload Too Large", "Request body too large", length);
  } else if (length > 0) {
    m_remaining = length;
    m_state = State::Body;
  }
}

void BodyLimitGuard::refuse(int status, const char *reason, const char *detail, qint64 bytesStillComing) {
  // Without this the HTTP server would go on reading a request that has already been answered
  // here.
  if (m_httpServer)
    disconnect(m_socket, &QTcpSocket::readyRead, m_httpServer, nullptr);
  // During a read transaction the data read is kept for a rollback. Committing first lets the
  // readAll below really discard it.
  if (m_socket->isTransactionStarted())
    m_socket->commitTransaction();
  m_socket->readAll();
  m_state = State::Draining;
  // With 10,000 bytes announced, 1,000 of them already here and a cap above that, 9,000 remain to
  // drain. Closing with unread data can reset the connection and lose the reply.
  m_remaining = std::min(bytesStillComing, kMaxDrainBytes) - m_bodyBytesInFragment;
  // The detail is put in unescaped, so callers must pass text without quotes or backslashes.
  const QByteArray body = QByteArray("{\"detail\":\"") + detail + "\"}";
  m_socket->write("HTTP/1.1 " + QByteArray::number(status) + ' ' + reason +
                  "\r\nContent-Type: application/json\r\nConnection: close\r\nContent-Length: " +
                  QByteArray::number(body.size()) + "\r\n\r\n" + body);
  if (m_remaining <= 0)
    m_socket->disconnectFromHost();
  else
    m_drainTimer.start(kDrainTimeoutMs);
}

void GuardedTcpServer::incomingConnection(qintptr handle) {
  auto *socket = new QTcpSocket(this);
  if (!socket->setSocketDescriptor(handle)) {
    delete socket;
    return;
  }
  // The guard is a child of the socket and is deleted with it. It must be made before the socket
  // is handed on, because Qt runs slots in the order they were connected.
  new BodyLimitGuard(socket, m_limit, m_httpServer);
  addPendingConnection(socket);
}
