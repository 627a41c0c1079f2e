#pragma once

#include <QByteArray>
#include <QHash>
#include <QMap>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

class QHttpServer;
class QTcpServer;
class QWebSocket;

// A scripted loopback messaging server for a signed-in client: N dialogs, a short conversation
// with each peer, and one realtime socket per client that never sends anything. HTTP and the
// realtime channel share one port, as the client derives one address from the other.
class IdleServer : public QObject {
  Q_OBJECT
public:
  static constexpr qint64 kOwnUserId = 7;
  static constexpr qint64 kFirstPeerId = 1000;
  static constexpr int kPinnedDialogs = 3;

  explicit IdleServer(QObject *parent = nullptr);
  ~IdleServer() override;

  bool listen();
  QString baseUrl() const;

  // The dialog list both the server and the client's cache hold.
  void setDialogCount(int count);
  // The dialogs as the cache file stores them.
  QByteArray cacheFileContent() const;
  // The unpinned dialog shown first (the newest).
  static qint64 firstUnpinnedPeer() { return kFirstPeerId + kPinnedDialogs; }

  // Requests by "METHOD /path" since the last reset, and when each path was first answered
  // (monotonic microseconds).
  const QMap<QString, int> &requests() const { return m_requests; }
  std::optional<qint64> firstAnsweredUs(const QString &path) const;
  void resetRequests();

private:
  QByteArray dialogsAnswer() const;
  static QByteArray conversationAnswer(qint64 peer);

  std::unique_ptr<QHttpServer> m_http;
  QTcpServer *m_tcp = nullptr;
  quint16 m_port = 0;
  int m_dialogs = 0;
  QMap<QString, int> m_requests;
  QHash<QString, qint64> m_firstAnswered;
  std::vector<std::unique_ptr<QWebSocket>> m_sockets;
};
