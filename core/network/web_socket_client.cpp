/*
 * Runs the client side of one WebSocket connection over a plain or TLS socket. open() connects,
 * sendHandshake() asks for the upgrade, and readIncoming() gathers bytes in m_buffer for
 * readHandshake() and then readFrames(), with m_readAt marking what is already consumed. Whole
 * frames go to handleFrame(), which joins them into messages, answers pings and completes a close.
 * Endings meet in finish(), which reports the disconnection once; fail() reports an error before
 * it. Signal handlers may close or delete the client, so the reading methods return false when
 * their caller must stop.
 */
#include "web_socket_client.h"

#include <QCryptographicHash>
#include <QPointer>
#include <QRandomGenerator>
#include <QSslSocket>
#include <QTcpSocket>
#include <QTimer>
#include <QtEndian>

#include <cstring>

namespace {

// Bit 0x8 sets the control frames apart from the data frames; readFrames() relies on it.
enum Opcode { Continuation = 0x0, Text = 0x1, Binary = 0x2, Close = 0x8, Ping = 0x9, Pong = 0xA };

constexpr qsizetype kCompactAfter = 64 * 1024;
constexpr quint16 kNormalClosure = 1000;

// The answer that proves the server read this handshake: SHA-1 over the key's Base64 text, not its
// 16 raw bytes, joined with the protocol's fixed text.
QByteArray acceptFor(const QByteArray &key) {
  return QCryptographicHash::hash(key + QByteArrayLiteral("258EAFA5-E914-47DA-95CA-C5AB0DC85B11"),
                                  QCryptographicHash::Sha1)
      .toBase64();
}

bool isSecure(const QUrl &url) {
  return url.scheme() == QLatin1String("wss");
}

// Header names this client writes itself; a caller's copy of one is not sent.
bool isOwnHeader(const QByteArray &name) {
  const QByteArray lower = name.toLower();
  return lower == "host" || lower == "upgrade" || lower == "connection" || lower.startsWith("sec-websocket-");
}

bool isContinuationByte(uchar c) {
  return (c & 0xC0) == 0x80;
}

} // namespace

WebSocketClient::WebSocketClient(QObject *parent) : QObject(parent) {}

WebSocketClient::~WebSocketClient() {
  if (!m_socket)
    return;
  // Cut first, because abort() can emit disconnected at once and would call back into an object
  // being destroyed.
  QObject::disconnect(m_socket, nullptr, this, nullptr);
  if (m_state == State::Closing && m_socket->state() != QAbstractSocket::UnconnectedState) {
    // A polite close still on its way: the socket finishes it alone, for a few seconds at most.
    QTcpSocket *socket = m_socket;
    // While it has this parent, the socket would be deleted together with the client and the close
    // cut short.
    socket->setParent(nullptr);
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    QTimer::singleShot(std::chrono::seconds(5), socket, &QObject::deleteLater);
    return;
  }
  m_socket->abort();
}

void WebSocketClient::open(const QNetworkRequest &request) {
  // The socket is kept after the connection ends, so a second open() does nothing; a new
  // connection needs a new client.
  if (m_socket)
    return;
  m_request = request;
  const QUrl url = request.url();
  const bool secure = isSecure(url);
  if (!secure && url.scheme() != QLatin1String("ws")) {
    m_state = State::Connecting;
    // Queued so that open() returns before errorOccurred is emitted, as with a network failure.
    // With this as context, the call is dropped if the client is deleted first.
    QMetaObject::invokeMethod(
        this, [this] { fail(QStringLiteral("not a ws or wss address")); }, Qt::QueuedConnection);
    return;
  }
  m_state = State::Connecting;
  if (secure) {
    auto *socket = new QSslSocket(this);
    socket->setSslConfiguration(m_ssl);
    m_socket = socket;
    connect(socket, &QSslSocket::encrypted, this, &WebSocketClient::sendHandshake);
  } else {
    m_socket = new QTcpSocket(this);
    connect(m_socket, &QTcpSocket::connected, this, &WebSocketClient::sendHandshake);
  }
  connect(m_socket, &QTcpSocket::readyRead, this, &WebSocketClient::readIncoming);
  // A peer that hangs up while the state is Open, without a close frame, is reported as an error.
  // After fail() this handler and the next are disconnected, so one failure is not reported twice.
  connect(m_socket, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
    // The peer closing after a close handshake is the ordinary end.
    if (error == QAbstractSocket::RemoteHostClosedError && m_state == State::Closing)
      return;
    fail(m_socket->errorString());
  });
  connect(m_socket, &QTcpSocket::disconnected, this, [this] {
    if (!m_handshakeDone)
      fail(QStringLiteral("the connection ended before the handshake"));
    else
      finish();
  });
  const quint16 port = quint16(url.port(secure ? 443 : 80));
  if (secure)
    static_cast<QSslSocket *>(m_socket)->connectToHostEncrypted(url.host(), port);
  else
    m_socket->connectToHost(url.host(), port);
}

void WebSocketClient::sendHandshake() {
  const QUrl url = m_request.url();
  QByteArray target = url.path(QUrl::FullyEncoded).toLatin1();
  if (target.isEmpty())
    target = "/";
  if (url.hasQuery())
    target += '?' + url.query(QUrl::FullyEncoded).toLatin1();
  // An IPv6 host comes without brackets, but the header needs them to tell its colons from the
  // port's: "::1" on port 8000 becomes "[::1]:8000". A default port is left out.
  QByteArray host = url.host(QUrl::FullyEncoded).toLatin1();
  if (host.contains(':'))
    host = '[' + host + ']';
  const int defaultPort = isSecure(url) ? 443 : 80;
  if (url.port(defaultPort) != defaultPort)
    host += ':' + QByteArray::number(url.port());

  // Sixteen fresh random bytes, 24 characters in Base64. m_key keeps them until readHandshake()
  // checks the server's answer against them.
  QByteArray nonce(16, '\0');
  QRandomGenerator::system()->generate(nonce.begin(), nonce.end());
  m_key = nonce.toBase64();

  QByteArray head = "GET " + target + " HTTP/1.1\r\nHost: " + host +
                    "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Key: " + m_key +
                    "\r\nSec-WebSocket-Version: 13\r\n";
  for (const QByteArray &name : m_request.rawHeaderList()) {
    const QByteArray value = m_request.rawHeader(name);
    // A line break in a header would end it early and start another.
    if (isOwnHeader(name) || name.contains('\r') || name.contains('\n') || value.contains('\r') || value.contains('\n'))
      continue;
    head += name + ": " + value + "\r\n";
  }
  head += "\r\n";
  m_socket->write(head);
}

// Appends what arrived and parses as far as it goes. After a false result no member may be
// touched, since a handler may have deleted the client.
void WebSocketClient::readIncoming() {
  if (!m_socket)
    return;
  m_buffer.append(m_socket->readAll());
  if (!m_handshakeDone && !readHandshake())
    return;
  if (m_handshakeDone && !readFrames())
    return;
  // Removing the front moves the rest of the buffer, so it waits until everything is consumed or
  // more than 64 KiB is. Many small frames in one read then cost one move at most.
  if (m_readAt > 0 && (m_readAt == m_buffer.size() || m_readAt > kCompactAfter)) {
    m_buffer.remove(0, m_readAt);
    m_readAt = 0;
  }
}

// Returns true both when the handshake is done and when its end has not arrived; m_handshakeDone
// tells them apart. False means the connection failed or a handler ended it.
bool WebSocketClient::readHandshake() {
  const qsizetype end = m_buffer.indexOf("\r\n\r\n");
  if (end < 0) {
    if (m_buffer.size() > kMaxHandshakeBytes) {
      fail(QStringLiteral("the handshake answer is too long"));
      return false;
    }
    return true;
  }
  // The end can arrive in the same read that passes the limit, so the length is checked here as
  // well.
  if (end > kMaxHandshakeBytes) {
    fail(QStringLiteral("the handshake answer is too long"));
    return false;
  }
  const QList<QByteArray> lines = m_buffer.left(end).split('\n');
  // Bytes after the blank line are already frames; readIncoming() goes on to them in the same
  // call.
  m_readAt = end + 4;
  const QList<QByteArray> status = lines.value(0).trimmed().split(' ');
  if (status.size() < 2 || !status[0].startsWith("HTTP/1.") || status[1] != "101") {
    fail(QStringLiteral("the server did not accept the WebSocket: %1")
             .arg(QString::fromLatin1(lines.value(0).trimmed())));
    return false;
  }
  QByteArray upgrade, connection, accept, extensions, protocol;
  for (qsizetype i = 1; i < lines.size(); ++i) {
    const QByteArray &line = lines[i];
    const qsizetype colon = line.indexOf(':');
    if (colon <= 0)
      continue;
    const QByteArray name = line.left(colon).trimmed().toLower();
    const QByteArray value = line.mid(colon + 1).trimmed();
    if (name == "upgrade")
      upgrade = value.toLower();
    else if (name == "connection")
      connection += value.toLower() + ',';
    else if (name == "sec-websocket-accept")
      accept = value;
    else if (name == "sec-websocket-extensions")
      extensions += value;
    else if (name == "sec-websocket-protocol")
      protocol += value;
  }
  // Connection is a list and may be repeated, so its values were joined with commas: "keep-alive,
  // Upgrade" passes by its second token.
  bool upgradeToken = false;
  for (const QByteArray &token : connection.split(','))
    upgradeToken = upgradeToken || token.trimmed() == "upgrade";
  // Nothing was asked for beyond the plain protocol, so nothing else may be agreed.
  if (upgrade != "websocket" || !upgradeToken || accept != acceptFor(m_key) || !extensions.isEmpty() ||
      !protocol.isEmpty()) {
    fail(QStringLiteral("the server's handshake answer is not valid"));
    return false;
  }
  m_handshakeDone = true;
  m_state = State::Open;
  // A handler of connected() may close or delete the client, so both are checked before frames are
  // read.
  QPointer self(this);
  emit connected();
  return self && m_state == State::Open;
}

// Takes frames from m_readAt on. True means more bytes are needed, with m_readAt still at the
// start of an incomplete frame; false means reading must stop. It also runs while Closing, so that
// the peer's close frame is still seen.
bool WebSocketClient::readFrames() {
  while (m_state == State::Open || m_state == State::Closing) {
    qsizetype available = m_buffer.size() - m_readAt;
    // The payload of a skipped frame is dropped as it arrives and never gathered whole. The
    // message ends only with its final frame.
    if (m_skipPayload > 0) {
      const qint64 dropped = std::min<qint64>(available, m_skipPayload);
      m_readAt += qsizetype(dropped);
      m_skipPayload -= dropped;
      if (m_skipPayload > 0)
        return true;
      if (m_skipFrameIsFinal) {
        m_messageOpcode.reset();
        m_skippingMessage = false;
      }
      continue;
    }
    if (available < 2)
      return true;
    const auto *p = reinterpret_cast<const uchar *>(m_buffer.constData() + m_readAt);
    const bool final = p[0] & 0x80;
    const int opcode = p[0] & 0x0F;
    quint64 length = p[1] & 0x7F;
    qsizetype header = 2;
    if (p[0] & 0x70) {
      fail(QStringLiteral("a frame with reserved bits"));
      return false;
    }
    if (p[1] & 0x80) {
      fail(QStringLiteral("a masked frame from the server"));
      return false;
    }
    // Lengths up to 125 stand in the second byte itself; 126 announces two more bytes and 127
    // eight more, both big-endian. The header is thus 2, 4 or 10 bytes long.
    if (length == 126) {
      if (available < 4)
        return true;
      length = qFromBigEndian<quint16>(p + 2);
      header = 4;
    } else if (length == 127) {
      if (available < 10)
        return true;
      length = qFromBigEndian<quint64>(p + 2);
      header = 10;
      // With the top bit clear, the length fits the signed qint64 used below.
      if (length >> 63) {
        fail(QStringLiteral("a frame length out of range"));
        return false;
      }
    }
    const bool control = opcode & 0x08;
    // Control frames may come between the pieces of a message, so this branch leaves the message
    // state alone.
    if (control) {
      if (!final || length > 125 || (opcode != Close && opcode != Ping && opcode != Pong)) {
        fail(QStringLiteral("a malformed control frame"));
        return false;
      }
    } else {
      if (opcode != Continuation && opcode != Text && opcode != Binary) {
        fail(QStringLiteral("an unknown frame type"));
        return false;
      }
      // A continuation needs a message under way, and a text or binary frame needs none under way.
      if ((opcode == Continuation) != m_messageOpcode.has_value()) {
        fail(QStringLiteral("frames out of sequence"));
        return false;
      }
      // Nothing changes until the frame is taken: a frame still arriving is parsed again.
      const bool starts = opcode != Continuation;
      const qint64 sizeSoFar = starts ? 0 : qint64(m_message.size());
      // Binary messages and those over the limit are skipped. The limit is reduced by the size so
      // far instead of adding the length, which could overflow: with a limit of 100 and 80 bytes
      // held, a piece of 20 is kept and one of 21 skips the whole message.
      const bool skip =
          (starts ? opcode == Binary : m_skippingMessage) || qint64(length) > m_maxMessageBytes - sizeSoFar;
      if (skip) {
        m_messageOpcode = starts ? opcode : *m_messageOpcode;
        m_skippingMessage = true;
        m_message = QByteArray();
        m_readAt += header;
        m_skipPayload = qint64(length);
        m_skipFrameIsFinal = final;
        // With nothing to drop, the skipping branch above would not run, so an empty final frame
        // ends its message here.
        if (length == 0 && final) {
          m_messageOpcode.reset();
          m_skippingMessage = false;
        }
        continue;
      }
      if (quint64(available - header) < length)
        return true;
      if (starts) {
        m_messageOpcode = opcode;
        m_message.clear();
        m_skippingMessage = false;
      }
    }
    // A kept frame is read whole; its size is bounded above.
    if (quint64(available - header) < length)
      return true;
    const QByteArray payload(m_buffer.constData() + m_readAt + header, qsizetype(length));
    m_readAt += header + qsizetype(length);
    if (!handleFrame(opcode, final, payload))
      return false;
  }
  return false;
}

bool WebSocketClient::handleFrame(int opcode, bool final, const QByteArray &payload) {
  switch (opcode) {
  case Ping:
    // Once a close frame has been sent, no other frame may follow, so pings go unanswered while
    // closing.
    if (m_state == State::Open)
      writeFrame(Pong, payload);
    return true;
  case Pong:
    return true;
  case Close: {
    // When close() was called here first, the peer's frame is the answer to it and gets no second
    // one.
    if (!m_closeSent) {
      // The peer's code, when it gave one, goes back as the answer.
      writeFrame(Close, QByteArrayView(payload).first(std::min<qsizetype>(payload.size(), 2)));
      m_closeSent = true;
    }
    // Set before disconnecting, because the socket may report its end at once and finish() then
    // sets the final state.
    m_state = State::Closing;
    m_socket->flush();
    m_socket->disconnectFromHost();
    return false;
  }
  default:
    m_message.append(payload);
    if (final) {
      QPointer self(this);
      finishMessage();
      return self && m_state == State::Open;
    }
    return true;
  }
}

void WebSocketClient::finishMessage() {
  // The message is moved out and its state cleared before the signal, so a handler finds the
  // client ready for the next message and nothing is touched afterwards.
  const int opcode = m_messageOpcode.value_or(Binary);
  const QByteArray message = std::move(m_message);
  m_message = QByteArray();
  m_messageOpcode.reset();
  // A text that is not UTF-8 is the peer's mistake in one message, not a reason to hang up.
  if (opcode == Text && isValidUtf8(message))
    emit textMessageReceived(message);
}

// Returns the payload's size in UTF-8 bytes, not characters: "é" gives 2. Unless the connection is
// open, nothing is sent and the result is -1.
qint64 WebSocketClient::sendTextMessage(const QString &text) {
  if (m_state != State::Open)
    return -1;
  const QByteArray utf8 = text.toUtf8();
  writeFrame(Text, utf8);
  return utf8.size();
}

void WebSocketClient::writeFrame(int opcode, QByteArrayView payload) {
  QByteArray frame;
  const qsizetype length = payload.size();
  // 14 is the longest header: 2 bytes, 8 of extended length and 4 of mask.
  frame.reserve(length + 14);
  frame.append(char(0x80 | opcode));
  // The shortest form that fits is used, always with the mask bit: 300 bytes are written as the
  // marker 126 followed by 0x01 0x2C.
  if (length < 126) {
    frame.append(char(0x80 | length));
  } else if (length <= 0xFFFF) {
    frame.append(char(0x80 | 126));
    char bytes[2];
    qToBigEndian<quint16>(quint16(length), bytes);
    frame.append(bytes, 2);
  } else {
    frame.append(char(0x80 | 127));
    char bytes[8];
    qToBigEndian<quint64>(quint64(length), bytes);
    frame.append(bytes, 8);
  }
  // A client must mask each frame with a fresh random value. The four bytes go out as they lie in
  // memory and are applied in that order, so the machine's byte order does not matter.
  char mask[4];
  const quint32 maskValue = QRandomGenerator::system()->generate();
  std::memcpy(mask, &maskValue, 4);
  frame.append(mask, 4);
  const qsizetype start = frame.size();
  frame.append(payload.data(), length);
  char *out = frame.data() + start;
  for (qsizetype i = 0; i < length; ++i)
    out[i] = char(out[i] ^ mask[i % 4]);
  m_socket->write(frame);
}

// An open connection says goodbye and ends when the socket disconnects, after its pending bytes
// are written. One still connecting is dropped without an error, and in other states nothing
// happens.
void WebSocketClient::close() {
  if (m_state == State::Open && m_socket) {
    char code[2];
    qToBigEndian<quint16>(kNormalClosure, code);
    writeFrame(Close, QByteArrayView(code, 2));
    m_closeSent = true;
    m_state = State::Closing;
    m_socket->flush();
    m_socket->disconnectFromHost();
    return;
  }
  if (m_state == State::Connecting)
    abort();
}

void WebSocketClient::abort() {
  if (m_socket) {
    QObject::disconnect(m_socket, nullptr, this, nullptr);
    m_socket->abort();
  }
  finish();
}

void WebSocketClient::fail(const QString &reason) {
  if (m_finished)
    return;
  if (m_socket) {
    // Cut before abort(), whose disconnected signal would otherwise run finish() ahead of
    // errorOccurred.
    QObject::disconnect(m_socket, nullptr, this, nullptr);
    m_socket->abort();
  }
  QPointer self(this);
  emit errorOccurred(reason);
  if (self)
    finish();
}

void WebSocketClient::finish() {
  if (m_finished)
    return;
  // Set before the signal, so a handler that calls abort() does not cause a second disconnected().
  m_finished = true;
  m_state = State::Unconnected;
  emit disconnected();
}

// Checks whole sequences against the ranges UTF-8 allows; empty input is valid. The second byte
// has its own limits, and later ones need only be continuation bytes.
bool WebSocketClient::isValidUtf8(QByteArrayView bytes) {
  const auto *s = reinterpret_cast<const uchar *>(bytes.data());
  const qsizetype n = bytes.size();
  qsizetype i = 0;
  while (i < n) {
    // Runs of plain ASCII, eight bytes at a time.
    while (i + 8 <= n) {
      quint64 word;
      std::memcpy(&word, s + i, 8);
      // A set top bit in any of the eight bytes means non-ASCII, and the byte-wise steps below
      // take over. The copy avoids an unaligned read.
      if (word & 0x8080808080808080ULL)
        break;
      i += 8;
    }
    if (i >= n)
      break;
    const uchar c = s[i];
    if (c < 0x80) {
      ++i;
      continue;
    }
    // C0 and C1 could only begin overlong forms and F5 upwards lies past the last code point, so
    // both fall through to the failure.
    qsizetype width;
    uchar low = 0x80, high = 0xBF; // the allowed range of the second byte
    if (c >= 0xC2 && c <= 0xDF) {
      width = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
      width = 3;
      if (c == 0xE0)
        low = 0xA0; // no overlong forms
      else if (c == 0xED)
        high = 0x9F; // no surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
      width = 4;
      if (c == 0xF0)
        low = 0x90;
      else if (c == 0xF4)
        high = 0x8F; // nothing past U+10FFFF
    } else {
      return false;
    }
    // The length is tested first, so a sequence cut off at the end, such as E2 82 with one byte
    // missing, fails without reading past it.
    if (i + width > n || s[i + 1] < low || s[i + 1] > high)
      return false;
    for (qsizetype k = 2; k < width; ++k)
      if (!isContinuationByte(s[i + k]))
        return false;
    i += width;
  }
  return true;
}
