#pragma once

#include "http_framing.h"

#include <QByteArray>
#include <QMetaObject>
#include <QObject>
#include <QSslConfiguration>
#include <QString>
#include <QTcpServer>
#include <QTimer>
#include <functional>
#include <optional>

class QTcpSocket;

// How long a connection may take, and how much it may send, before it is closed.
struct ConnectionLimits {
  qint64 maxBodyBytes = 24 * 1024 * 1024;
  int headerTimeoutMs = 10'000; // for a whole head, from its first byte (or from the accept)
  int idleTimeoutMs = 60'000;   // between requests, and of silence inside a body
};

// The answer to a WebSocket upgrade that must not go through.
struct UpgradeRefusal {
  int status = 400;
  QString detail;
};
// Decides on a complete WebSocket upgrade head before the socket is handed over.
using UpgradeCheck = std::function<std::optional<UpgradeRefusal>(const HttpFraming::Head &head)>;

// Stands in front of the HTTP server on one connection, which in this Qt version buffers any body
// whole and has no time limits. It follows the framing (HttpFraming) and answers a request it
// refuses itself (400, 413, 431, …, or the upgrade check's refusal), takes the connection from the
// HTTP server and reads and drops the rest of the upload, never keeping it, so the client can
// still read the answer. It closes connections whose head does not arrive within the header
// time-out and idle ones after the idle time-out. Once a WebSocket upgrade is handed over, the
// socket is the WebSocket's and the guard steps aside.
class ConnectionGuard : public QObject {
  Q_OBJECT
public:
  // How much of a refused upload is read and dropped before the connection is cut.
  static constexpr qint64 kMaxDrainBytes = 256 * 1024 * 1024;
  // For a declared body; when no end can be known (broken framing) the drain is short.
  static constexpr int kDrainTimeoutMs = 15'000;
  static constexpr int kShortDrainTimeoutMs = 1'000;

  ConnectionGuard(QTcpSocket *socket, const ConnectionLimits &limits, QObject *httpServer, UpgradeCheck upgradeCheck);

private:
  void onReadyRead();
  void onTimeout();
  void afterFeed(HttpFraming::Phase before, qint64 completedBefore);
  void refuse(int status, const QByteArray &reason, const QString &detail, qint64 bytesStillComing);
  bool handedOver() const { return !m_readConnection; }

  QTcpSocket *m_socket;
  ConnectionLimits m_limits;
  QObject *m_httpServer;
  UpgradeCheck m_upgradeCheck;
  HttpFraming m_framing;
  QMetaObject::Connection m_readConnection;
  bool m_draining = false;
  bool m_upgradeApproved = false;
  qint64 m_drainRemaining = 0;
  QTimer m_timer;
};

// A TCP server that puts a ConnectionGuard on every connection before the HTTP server sees it,
// and speaks TLS on every connection when given a configuration.
class GuardedTcpServer : public QTcpServer {
  Q_OBJECT
public:
  GuardedTcpServer(const ConnectionLimits &limits, QObject *parent = nullptr) : QTcpServer(parent), m_limits(limits) {}
  void setHttpServer(QObject *httpServer) { m_httpServer = httpServer; }
  void setUpgradeCheck(UpgradeCheck check) { m_upgradeCheck = std::move(check); }
  void setTls(const QSslConfiguration &configuration) { m_tls = configuration; }

protected:
  void incomingConnection(qintptr handle) override;

private:
  ConnectionLimits m_limits;
  QObject *m_httpServer = nullptr;
  UpgradeCheck m_upgradeCheck;
  std::optional<QSslConfiguration> m_tls;
};
