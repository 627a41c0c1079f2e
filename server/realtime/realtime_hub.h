#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>

class QWebSocket;

// The open WebSockets per user. Sends event frames to every socket of a user and turns inbound
// frames into signals: the "ping" keep-alive and typing notices from the socket's own user.
// Bounded: a socket whose unsent frames pass `maxQueuedBytes` is closed as a slow consumer, and a
// user's socket beyond `maxSocketsPerUser` closes that user's oldest one.
class RealtimeHub : public QObject {
  Q_OBJECT
public:
  static constexpr qint64 kMaxInboundFrame = 64 * 1024;

  explicit RealtimeHub(qint64 maxQueuedBytes = 4 * 1024 * 1024, int maxSocketsPerUser = 10,
                       QObject *parent = nullptr);
  ~RealtimeHub() override;

  // Takes ownership of an accepted socket of an existing user.
  void addSocket(qint64 userId, QWebSocket *socket);
  int socketCount(qint64 userId) const { return int(m_sockets.value(userId).size()); }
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
  void discard(QWebSocket *socket, bool abort);

  qint64 m_maxQueuedBytes;
  int m_maxSocketsPerUser;
  QHash<qint64, QList<QWebSocket *>> m_sockets;
};
