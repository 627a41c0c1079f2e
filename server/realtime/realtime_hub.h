#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>

class QWebSocket;

// The open WebSockets per user. Sends event frames to every socket of a user and turns inbound
// frames into signals: the "ping" keep-alive and typing notices from the socket's own user.
class RealtimeHub : public QObject {
  Q_OBJECT
public:
  static constexpr qint64 kMaxInboundFrame = 64 * 1024;
  // A socket that cannot keep up is dropped rather than queueing without bound.
  static constexpr qint64 kMaxQueuedBytes = 96 * 1024 * 1024;

  explicit RealtimeHub(QObject *parent = nullptr);
  ~RealtimeHub() override;

  // Takes ownership of an accepted socket of an existing user.
  void addSocket(qint64 userId, QWebSocket *socket);
  bool isConnected(qint64 userId) const { return m_sockets.contains(userId); }
  int socketCount() const;
  void send(qint64 userId, const QByteArray &frame);
  void closeAll();

signals:
  void userConnected(qint64 userId);    // the user's first open socket
  void userDisconnected(qint64 userId); // the user's last socket closed
  void pingReceived(qint64 userId);
  void typingReceived(qint64 senderId, qint64 receiverId, bool isTyping);

private:
  void handleText(qint64 userId, const QString &text);
  void dropSocket(qint64 userId, QWebSocket *socket);

  QHash<qint64, QList<QWebSocket *>> m_sockets;
};
