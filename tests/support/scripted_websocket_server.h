#pragma once

#include "api_config.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QWebSocket;
class QWebSocketServer;

// A loopback WebSocket server for the realtime connection: it accepts every connection, keeps
// each one (by index, in the order they were opened) with its path and the text frames it got,
// and sends, closes or refuses what the test says.
class ScriptedWebSocketServer : public QObject {
  Q_OBJECT
public:
  explicit ScriptedWebSocketServer(QObject *parent = nullptr);
  ~ScriptedWebSocketServer() override;

  quint16 port() const { return m_port; }
  // An address whose user WebSocket addresses (ws://127.0.0.1:<port>/ws/<id>) reach this server.
  ApiConfig api() const;

  int connectionCount() const { return int(m_connections.size()); }
  int openCount() const;
  bool isOpen(int index) const;
  QString path(int index) const;
  QStringList received(int index) const;

  void send(int index, const QString &text);
  void sendBinary(int index, const QByteArray &data);
  // Closes the connection from the server side with a close frame.
  void close(int index);
  // Drops the connection without a close frame, as a failing network does.
  void abort(int index);

  // Stops listening, so new connections are refused, and listens on the same port again.
  void refuseConnections();
  bool acceptConnections();

signals:
  void connectionOpened(int index);
  void frameReceived(int index, const QString &text);
  void connectionClosed(int index);

private:
  struct Connection;
  void onNewConnection();

  std::unique_ptr<QWebSocketServer> m_server;
  quint16 m_port = 0;
  std::vector<std::unique_ptr<Connection>> m_connections;
};
