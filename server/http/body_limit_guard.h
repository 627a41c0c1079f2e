#pragma once

#include <QByteArray>
#include <QObject>
#include <QTcpServer>
#include <QTimer>

class QTcpSocket;

// Watches the HTTP framing of one connection ahead of the HTTP server, which in this Qt version
// buffers any body whole. A request whose declared or chunked body passes the limit, or whose
// head passes 64 KB, is answered at once (413 / 431 / 400) and taken from the HTTP server; the
// rest of the upload is read and dropped, never kept, so the client can still read the answer.
class BodyLimitGuard : public QObject {
  Q_OBJECT
public:
  static constexpr qint64 kMaxHeadBytes = 64 * 1024;
  // How much of a refused upload is read and dropped before the connection is cut.
  static constexpr qint64 kMaxDrainBytes = 256 * 1024 * 1024;
  static constexpr int kDrainTimeoutMs = 15'000;

  BodyLimitGuard(QTcpSocket *socket, qint64 maxBodyBytes, QObject *httpServer);

private:
  enum class State { Head, Body, ChunkSize, ChunkData, Trailers, PassThrough, Draining };

  void onReadyRead();
  void feed(const char *data, qint64 size);
  void headComplete();
  void refuse(int status, const char *reason, const char *detail, qint64 bytesStillComing);

  QTcpSocket *m_socket;
  qint64 m_limit;
  QObject *m_httpServer;
  State m_state = State::Head;
  QByteArray m_line; // the head, a chunk-size line or trailer lines being collected
  qint64 m_remaining = 0;
  qint64 m_chunkedTotal = 0;
  qint64 m_bodyBytesInFragment = 0; // of the signal being handled, the bytes after the head
  QTimer m_drainTimer;
};

// A TCP server that puts a BodyLimitGuard on every connection before the HTTP server sees it.
class GuardedTcpServer : public QTcpServer {
  Q_OBJECT
public:
  GuardedTcpServer(qint64 maxBodyBytes, QObject *parent = nullptr) : QTcpServer(parent), m_limit(maxBodyBytes) {}
  void setHttpServer(QObject *httpServer) { m_httpServer = httpServer; }

protected:
  void incomingConnection(qintptr handle) override;

private:
  qint64 m_limit;
  QObject *m_httpServer = nullptr;
};
