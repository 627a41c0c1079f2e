#pragma once

#include <QByteArray>
#include <QNetworkRequest>
#include <QObject>
#include <QSslConfiguration>

#include <optional>

class QTcpSocket;

// The client side of one WebSocket (RFC 6455) over TCP, or TLS for wss addresses, for a peer
// that may send anything. Unlike Qt's own client it does not give up the connection over a text
// message that is not UTF-8 or a message too large to keep: such a message is dropped and the
// connection goes on. Binary messages are dropped too; pings are answered.
//
// The signals follow QWebSocket's: `connected` once the handshake is done, `textMessageReceived`
// per complete text message (its UTF-8 bytes, already checked), `errorOccurred` on a failure
// (refused, handshake rejected, broken protocol), and `disconnected` once, at the end, whatever
// ended it. Frames are bounded, the handshake answer too.
class WebSocketClient : public QObject {
  Q_OBJECT
public:
  enum class State { Unconnected, Connecting, Open, Closing };

  // Larger messages are skipped as they arrive, never buffered.
  static constexpr qint64 kMaxMessageBytes = 32 * 1024 * 1024;
  static constexpr qsizetype kMaxHandshakeBytes = 16 * 1024;

  explicit WebSocketClient(QObject *parent = nullptr);
  ~WebSocketClient() override;

  // Larger text messages are dropped (the default is kMaxMessageBytes).
  void setMaxMessageSize(qint64 bytes) { m_maxMessageBytes = bytes; }
  // Used for wss addresses; set before `open`.
  void setSslConfiguration(const QSslConfiguration &configuration) { m_ssl = configuration; }

  // Opens the ws:// or wss:// address of the request; its raw headers go into the handshake.
  void open(const QNetworkRequest &request);
  void open(const QUrl &url) { open(QNetworkRequest(url)); }
  // Says goodbye with a close frame and ends the connection.
  void close();
  // Ends the connection at once.
  void abort();

  State state() const { return m_state; }
  bool isOpen() const { return m_state == State::Open; }
  QUrl requestUrl() const { return m_request.url(); }

  // Queues a text message; the number of UTF-8 bytes it carries, or -1 when not open.
  qint64 sendTextMessage(const QString &text);

  // Whether the bytes are well-formed UTF-8 (no overlong forms, surrogates or code points past
  // U+10FFFF), which is what a WebSocket text message must be.
  static bool isValidUtf8(QByteArrayView bytes);

signals:
  void connected();
  void textMessageReceived(const QByteArray &utf8);
  void errorOccurred(const QString &reason);
  void disconnected();

private:
  void sendHandshake();
  void readIncoming();
  // False when the connection failed on the way (and has been ended).
  bool readHandshake();
  bool readFrames();
  // Handles one complete frame of the current message, or a control frame.
  bool handleFrame(int opcode, bool final, const QByteArray &payload);
  void finishMessage();
  void writeFrame(int opcode, QByteArrayView payload);
  void fail(const QString &reason);
  void finish();

  QNetworkRequest m_request;
  QSslConfiguration m_ssl = QSslConfiguration::defaultConfiguration();
  qint64 m_maxMessageBytes = kMaxMessageBytes;
  QTcpSocket *m_socket = nullptr;
  State m_state = State::Unconnected;
  QByteArray m_key;
  bool m_handshakeDone = false;
  bool m_closeSent = false;
  bool m_finished = false;

  QByteArray m_buffer; // received bytes not yet read, from m_readAt on
  qsizetype m_readAt = 0;
  // The message being put together: its opcode (text or binary), absent between messages.
  std::optional<int> m_messageOpcode;
  QByteArray m_message;
  bool m_skippingMessage = false; // too large, or binary: its frames are read and thrown away
  qint64 m_skipPayload = 0;       // bytes of the current frame's payload still to throw away
  bool m_skipFrameIsFinal = false;
};
