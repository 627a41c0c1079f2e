/*
 * Serves a WebSocket client from a plain TCP socket on a loopback port. Incoming bytes gather in
 * one buffer: read first takes the HTTP upgrade request from it and answers, then cuts the rest
 * into frames that tests can inspect. In the other direction, frame builds bytes and send writes
 * them unchecked, so malformed traffic is possible. send needs a client to have connected, since
 * there is no socket before that.
 */
#pragma once

#include "api_config.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>
#include <QtEndian>

#include <memory>
#include <utility>

// A peer that speaks the protocol by hand: it answers the handshake (or a wrong one) and then
// writes whatever frames the test gives, so it can send what no well-behaved server would.
class RawWebSocketPeer : public QObject {
public:
  explicit RawWebSocketPeer(bool validAccept = true) : m_validAccept(validAccept) {
    // Port 0 lets the system choose a free port, which url and api then read back from the server.
    m_server.listen(QHostAddress::LocalHost, 0);
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
      m_socket.reset(m_server.nextPendingConnection());
      connect(m_socket.get(), &QTcpSocket::readyRead, this, &RawWebSocketPeer::read);
    });
  }

  QUrl url() const { return QUrl(QStringLiteral("ws://127.0.0.1:%1/ws/7").arg(m_server.serverPort())); }
  // An address whose realtime addresses reach this peer.
  ApiConfig api() const { return ApiConfig(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()))); }
  bool handshakeDone() const { return m_handshakeDone; }
  QByteArray request() const { return m_request; }
  bool connectionOpen() const { return m_socket && m_socket->state() == QAbstractSocket::ConnectedState; }

  // The first byte goes out as given: 0x81 makes a complete text frame, and a test may set
  // reserved bits or omit the final bit.
  static QByteArray frame(int firstByte, const QByteArray &payload, bool masked = false) {
    QByteArray out(1, char(firstByte));
    const char maskBit = masked ? char(0x80) : char(0);
    // The length field grows with the payload: 125 fits in the second byte, 126 is written as the
    // marker 126 plus two bytes, and 65536 as the marker 127 plus eight bytes, in network order.
    if (payload.size() < 126) {
      out.append(char(maskBit | payload.size()));
    } else if (payload.size() <= 0xFFFF) {
      out.append(char(maskBit | 126));
      char length[2];
      qToBigEndian<quint16>(quint16(payload.size()), length);
      out.append(length, 2);
    } else {
      out.append(char(maskBit | 127));
      char length[8];
      qToBigEndian<quint64>(quint64(payload.size()), length);
      out.append(length, 8);
    }
    if (masked)
      out.append(QByteArray(4, '\0')); // a zero mask leaves the payload as it is
    return out + payload;
  }
  void send(const QByteArray &bytes) {
    m_socket->write(bytes);
    m_socket->flush();
  }
  // The frames the client wrote, unmasked: opcode and payload.
  QList<std::pair<int, QByteArray>> received() const { return m_frames; }

private:
  void read() {
    m_incoming += m_socket->readAll();
    if (!m_handshakeDone) {
      const qsizetype end = m_incoming.indexOf("\r\n\r\n");
      // The request may come in several reads; what has arrived stays buffered until the blank
      // line does.
      if (end < 0)
        return;
      m_request = m_incoming.left(end);
      // Anything after the blank line already belongs to frames and stays for the loop below.
      m_incoming.remove(0, end + 4);
      QByteArray key;
      for (const QByteArray &line : m_request.split('\n'))
        if (line.toLower().startsWith("sec-websocket-key:"))
          key = line.mid(18).trimmed();
      // RFC 6455 defines the accept value as the Base64 SHA-1 of the client's key followed by this
      // fixed GUID.
      const QByteArray accept =
          QCryptographicHash::hash(key + "258EAFA5-E914-47DA-95CA-C5AB0DC85B11", QCryptographicHash::Sha1).toBase64();
      m_socket->write("HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                      "Sec-WebSocket-Accept: " +
                      (m_validAccept ? accept : QByteArray("bm90IHRoZSBrZXk=")) + "\r\n\r\n");
      m_handshakeDone = true;
    }
    // Client frames are always masked, so the smallest one has two header bytes and four mask
    // bytes.
    while (m_incoming.size() >= 6) {
      const auto *p = reinterpret_cast<const uchar *>(m_incoming.constData());
      qsizetype length = p[1] & 0x7F;
      qsizetype header = 2;
      if (length == 126) {
        length = qFromBigEndian<quint16>(p + 2);
        header = 4;
      } else if (length == 127) {
        length = qsizetype(qFromBigEndian<quint64>(p + 2));
        header = 10;
      }
      // An incomplete frame waits for the next read. A 5-byte text needs 2 + 4 + 5 = 11 bytes.
      if (m_incoming.size() < header + 4 + length)
        return;
      const QByteArray mask = m_incoming.mid(header, 4);
      QByteArray payload = m_incoming.mid(header + 4, length);
      for (qsizetype i = 0; i < payload.size(); ++i)
        payload[i] = char(payload[i] ^ mask[i % 4]);
      // Only the opcode is kept, so each fragment of a split message is an entry of its own.
      m_frames.append({p[0] & 0x0F, payload});
      m_incoming.remove(0, header + 4 + length);
    }
  }

  QTcpServer m_server;
  // Declared after m_server, the socket's parent, so it is destroyed first and not deleted twice.
  std::unique_ptr<QTcpSocket> m_socket;
  bool m_validAccept;
  bool m_handshakeDone = false;
  QByteArray m_request;
  QByteArray m_incoming;
  QList<std::pair<int, QByteArray>> m_frames;
};
