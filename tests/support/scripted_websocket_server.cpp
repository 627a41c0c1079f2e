/*
 * Accepts loopback WebSocket clients and keeps one record per client; the record's place in the
 * list is the index that the signals and methods share. Records are only appended, so an index
 * stays valid after its connection closes and its path and frames can still be read. Each event is
 * stored in the record before its signal is emitted, so a slot that reads the state back finds it
 * up to date. Sends and closes for an unknown or closed index do nothing.
 */
#include "scripted_websocket_server.h"

#include <QWebSocket>
#include <QWebSocketServer>

struct ScriptedWebSocketServer::Connection {
  std::unique_ptr<QWebSocket> socket;
  QString path;
  QStringList received;
  bool open = true;
};

ScriptedWebSocketServer::ScriptedWebSocketServer(QObject *parent)
    : QObject(parent),
      m_server(std::make_unique<QWebSocketServer>(QStringLiteral("scripted"), QWebSocketServer::NonSecureMode)) {
  connect(m_server.get(), &QWebSocketServer::newConnection, this, &ScriptedWebSocketServer::onNewConnection);
  // Port 0 lets the system choose a free port; `m_port` stays 0 when listening fails.
  if (m_server->listen(QHostAddress::LocalHost, 0))
    m_port = m_server->serverPort();
}

// Destroying an open socket closes it, which could emit disconnected and run the lambda on records
// that are being destroyed, so the signals are cut first.
ScriptedWebSocketServer::~ScriptedWebSocketServer() {
  for (auto &connection : m_connections)
    if (connection->socket)
      connection->socket->disconnect(this);
}

ApiConfig ScriptedWebSocketServer::api() const {
  return ApiConfig(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_port)));
}

void ScriptedWebSocketServer::onNewConnection() {
  while (m_server->hasPendingConnections()) {
    auto connection = std::make_unique<Connection>();
    // The record now owns the socket. `m_connections` is declared after `m_server` and so is
    // destroyed first, which keeps the server from deleting the same sockets.
    connection->socket.reset(m_server->nextPendingConnection());
    connection->path = connection->socket->requestUrl().path();
    const int index = int(m_connections.size());
    // The record lives on the heap, so this pointer stays good when the vector grows and moves its
    // unique_ptrs.
    Connection *raw = connection.get();
    connect(raw->socket.get(), &QWebSocket::textMessageReceived, this, [this, raw, index](const QString &text) {
      raw->received << text;
      emit frameReceived(index, text);
    });
    connect(raw->socket.get(), &QWebSocket::disconnected, this, [this, raw, index] {
      if (!raw->open)
        return;
      raw->open = false;
      emit connectionClosed(index);
    });
    m_connections.push_back(std::move(connection));
    emit connectionOpened(index);
  }
}

int ScriptedWebSocketServer::openCount() const {
  int count = 0;
  for (const auto &connection : m_connections)
    count += connection->open ? 1 : 0;
  return count;
}

bool ScriptedWebSocketServer::isOpen(int index) const {
  return index >= 0 && index < connectionCount() && m_connections[std::size_t(index)]->open;
}

QString ScriptedWebSocketServer::path(int index) const {
  return index >= 0 && index < connectionCount() ? m_connections[std::size_t(index)]->path : QString();
}

QStringList ScriptedWebSocketServer::received(int index) const {
  return index >= 0 && index < connectionCount() ? m_connections[std::size_t(index)]->received : QStringList();
}

void ScriptedWebSocketServer::send(int index, const QString &text) {
  if (isOpen(index))
    m_connections[std::size_t(index)]->socket->sendTextMessage(text);
}

void ScriptedWebSocketServer::sendBinary(int index, const QByteArray &data) {
  if (isOpen(index))
    m_connections[std::size_t(index)]->socket->sendBinaryMessage(data);
}

void ScriptedWebSocketServer::close(int index) {
  if (isOpen(index))
    m_connections[std::size_t(index)]->socket->close();
}

void ScriptedWebSocketServer::abort(int index) {
  if (isOpen(index))
    m_connections[std::size_t(index)]->socket->abort();
}

void ScriptedWebSocketServer::refuseConnections() {
  m_server->close();
}

bool ScriptedWebSocketServer::acceptConnections() {
  // Reuses the remembered port, so an address obtained from api() earlier works again. Already
  // listening counts as success.
  return m_server->isListening() || m_server->listen(QHostAddress::LocalHost, m_port);
}
