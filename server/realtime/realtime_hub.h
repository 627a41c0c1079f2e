#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>

class QWebSocket;

// The sockets other instances of the server hold, for a hub that is one of several.
class RealtimePeers {
public:
  virtual ~RealtimePeers() = default;
  // Hands a frame for `userId` to the other instances.
  virtual void publish(qint64 userId, const QByteArray &frame) = 0;
  virtual bool connectedElsewhere(qint64 userId) = 0;
};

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
  // Whether the user has a socket here or, with peers, on any instance.
  bool isConnected(qint64 userId) const;
  bool hasLocalSockets(qint64 userId) const { return m_sockets.contains(userId); }
  bool connectedElsewhere(qint64 userId) const { return m_peers && m_peers->connectedElsewhere(userId); }
  QList<qint64> localUsers() const { return m_sockets.keys(); }
  int socketCount() const;
  // To the user's sockets here and, with peers, everywhere else.
  void send(qint64 userId, const QByteArray &frame);
  // To the user's sockets here only: what another instance published.
  void deliverLocally(qint64 userId, const QByteArray &frame);
  void setPeers(RealtimePeers *peers) { m_peers = peers; }
  void closeAll();
  // Closes every socket politely, as a disconnect would: their clients connect again and reload
  // what they may have missed.
  void askAllToReconnect();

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
  RealtimePeers *m_peers = nullptr;
};
