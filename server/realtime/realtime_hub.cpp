#include "realtime_hub.h"

#include <QWebSocket>
#include <boost/json/parse.hpp>
#include <boost/json/value.hpp>

RealtimeHub::RealtimeHub(QObject *parent) : QObject(parent) {}

RealtimeHub::~RealtimeHub() {
  closeAll();
}

void RealtimeHub::addSocket(qint64 userId, QWebSocket *socket) {
  socket->setParent(this);
  socket->setMaxAllowedIncomingFrameSize(kMaxInboundFrame);
  socket->setMaxAllowedIncomingMessageSize(kMaxInboundFrame);
  connect(socket, &QWebSocket::textMessageReceived, this,
          [this, userId](const QString &text) { handleText(userId, text); });
  connect(socket, &QWebSocket::disconnected, this, [this, userId, socket] { dropSocket(userId, socket); });
  auto &list = m_sockets[userId];
  list.append(socket);
  if (list.size() == 1)
    emit userConnected(userId);
}

int RealtimeHub::socketCount() const {
  int count = 0;
  for (const auto &list : m_sockets)
    count += int(list.size());
  return count;
}

void RealtimeHub::send(qint64 userId, const QByteArray &frame) {
  const auto it = m_sockets.constFind(userId);
  if (it == m_sockets.constEnd())
    return;
  const QString text = QString::fromUtf8(frame);
  const QList<QWebSocket *> sockets = it.value();
  for (QWebSocket *socket : sockets) {
    if (socket->bytesToWrite() > kMaxQueuedBytes) {
      socket->abort();
      continue;
    }
    socket->sendTextMessage(text);
  }
}

void RealtimeHub::closeAll() {
  const auto all = m_sockets;
  m_sockets.clear();
  for (const auto &list : all) {
    for (QWebSocket *socket : list) {
      socket->disconnect(this);
      socket->close(QWebSocketProtocol::CloseCodeGoingAway);
      socket->deleteLater();
    }
  }
}

void RealtimeHub::dropSocket(qint64 userId, QWebSocket *socket) {
  auto it = m_sockets.find(userId);
  if (it == m_sockets.end())
    return;
  if (!it->removeOne(socket))
    return;
  socket->deleteLater();
  if (it->isEmpty()) {
    m_sockets.erase(it);
    emit userDisconnected(userId);
  }
}

void RealtimeHub::handleText(qint64 userId, const QString &text) {
  if (text == QLatin1String("ping")) {
    emit pingReceived(userId);
    return;
  }
  // Anything else must be a typing notice; what is not is ignored and never closes the socket.
  const QByteArray utf8 = text.toUtf8();
  boost::system::error_code ec;
  const boost::json::value value = boost::json::parse(std::string_view(utf8.constData(), size_t(utf8.size())), ec);
  if (ec || !value.is_object())
    return;
  const auto &o = value.get_object();
  const auto *type = o.if_contains("type");
  if (!type || !type->is_string() || type->get_string() != "typing")
    return;
  const auto *receiver = o.if_contains("receiverUserId");
  const auto *typing = o.if_contains("isTyping");
  if (!receiver || !receiver->is_int64())
    return;
  bool isTyping = false;
  if (typing && typing->is_bool())
    isTyping = typing->get_bool();
  else if (typing && !typing->is_null())
    return;
  emit typingReceived(userId, receiver->get_int64(), isTyping);
}
