/*
 * Keeps each user's open sockets in one hash and moves frames in both directions. addSocket wires
 * a socket's signals to handleText and dropSocket; send writes to the local sockets and then
 * passes the frame to the peers, if set. Code that removes a user's last socket also erases the
 * key, because isConnected takes the key's presence as being connected. discard cuts a socket's
 * signals first, so its callers must update the list themselves.
 */
#include "realtime_hub.h"

#include "strict_json.h"

#include <QWebSocket>
#include <algorithm>
#include <boost/json/value.hpp>

// The limit is at least 1; with 0, the eviction loop in addSocket would take from an empty list.
RealtimeHub::RealtimeHub(qint64 maxQueuedBytes, int maxSocketsPerUser, QObject *parent)
    : QObject(parent), m_maxQueuedBytes(maxQueuedBytes), m_maxSocketsPerUser(std::max(1, maxSocketsPerUser)) {}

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
  // Evicts before appending, so the list never exceeds the limit; the oldest socket stands first.
  while (list.size() >= m_maxSocketsPerUser)
    discard(list.takeFirst(), false);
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

bool RealtimeHub::isConnected(qint64 userId) const {
  return m_sockets.contains(userId) || connectedElsewhere(userId);
}

void RealtimeHub::send(qint64 userId, const QByteArray &frame) {
  deliverLocally(userId, frame);
  if (m_peers)
    m_peers->publish(userId, frame);
}

void RealtimeHub::deliverLocally(qint64 userId, const QByteArray &frame) {
  const auto it = m_sockets.constFind(userId);
  if (it == m_sockets.constEnd())
    return;
  const QString text = QString::fromUtf8(frame);
  // Iterates over a copy, since the loop may remove sockets or erase the user's entry.
  const QList<QWebSocket *> sockets = it.value();
  for (QWebSocket *socket : sockets) {
    // One frame larger than the limit still goes to a socket that has nothing waiting.
    const qint64 waiting = socket->bytesToWrite();
    // With a limit of 4 MiB, 3 MiB waiting and a 2 MiB frame drop the socket.
    if (waiting > 0 && waiting + frame.size() > m_maxQueuedBytes) {
      discard(socket, true);
      // Looks the entry up again instead of reusing the iterator from above. dropSocket no longer
      // runs for this socket, so the removal and the signal happen here.
      const auto current = m_sockets.find(userId);
      if (current != m_sockets.end() && current->removeOne(socket) && current->isEmpty()) {
        m_sockets.erase(current);
        emit userDisconnected(userId);
      }
      continue;
    }
    socket->sendTextMessage(text);
  }
}

void RealtimeHub::discard(QWebSocket *socket, bool abort) {
  socket->disconnect(this);
  if (abort)
    socket->abort(); // a slow consumer would not read a close frame either; this frees its queue
  else
    socket->close(QWebSocketProtocol::CloseCodePolicyViolated, QStringLiteral("Too many connections"));
  socket->deleteLater();
}

void RealtimeHub::askAllToReconnect() {
  // The signals stay connected, so dropSocket does the bookkeeping as sockets close; the copy
  // keeps the loop valid meanwhile.
  const auto all = m_sockets;
  for (const auto &list : all) {
    for (QWebSocket *socket : list)
      socket->close(QWebSocketProtocol::CloseCodeGoingAway, QStringLiteral("Connect again"));
  }
}

void RealtimeHub::closeAll() {
  const auto all = m_sockets;
  // Emptied first and with signals cut below, so closing everything emits no userDisconnected.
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
  // A socket no longer listed was already handled; stopping here avoids a second userDisconnected.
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
  const auto value = parseStrictJson(std::string_view(utf8.constData(), size_t(utf8.size())));
  if (!value || !value->is_object())
    return;
  const auto &o = value->get_object();
  const auto *type = o.if_contains("type");
  if (!type || !type->is_string() || type->get_string() != "typing")
    return;
  const auto *receiver = o.if_contains("receiverUserId");
  const auto *typing = o.if_contains("isTyping");
  if (!receiver || !receiver->is_int64())
    return;
  // A missing or null isTyping counts as false; any other non-boolean drops the notice.
  bool isTyping = false;
  if (typing && typing->is_bool())
    isTyping = typing->get_bool();
  else if (typing && !typing->is_null())
    return;
  emit typingReceived(userId, receiver->get_int64(), isTyping);
}
