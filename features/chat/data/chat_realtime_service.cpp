/*
 * Keeps one WebSocket going for one user through a cycle of opening, failing, waiting and
 * reopening. openSocket creates the socket and wires its signals; a disconnect, an error or a
 * failed ping leads to scheduleReconnect, whose timer calls openSocket again. Every path that
 * gives a socket up goes through takeChannel, which detaches it first, so a late signal cannot
 * disturb its successor. Gaps are noted in m_missedEvents until handleOpened reports and clears
 * them.
 */
#include "chat_realtime_service.h"

#include "account_credentials.h"
#include "clock.h"
#include "web_socket_client.h"

#include <QNetworkRequest>

#include <boost/json/serialize.hpp>

namespace {

const QString kPing = QStringLiteral("ping");

bool isOpen(const WebSocketClient *socket) {
  return socket->isOpen();
}

} // namespace

ChatRealtimeService::ChatRealtimeService(Clock *clock, const ApiConfig &api, const AccountCredentials *credentials,
                                         QObject *parent)
    : QObject(parent), m_clock(clock), m_api(api), m_credentials(credentials), m_pingTimer(clock->createTimer()),
      m_reconnectTimer(clock->createTimer()), m_lostTimer(clock->createTimer()) {
  m_pingTimer->setSingleShot(false);
  m_reconnectTimer->setSingleShot(true);
  m_lostTimer->setSingleShot(true);
  QObject::connect(m_pingTimer.get(), &ClockTimer::timeout, this, &ChatRealtimeService::keepAlive);
  QObject::connect(m_reconnectTimer.get(), &ClockTimer::timeout, this, &ChatRealtimeService::openSocket);
  QObject::connect(m_lostTimer.get(), &ClockTimer::timeout, this, [this] { setConnectionLost(true); });
}

// Detaching first keeps whatever abort() emits from reaching a service that is being torn down.
// The socket is a child, so QObject's destructor frees it.
ChatRealtimeService::~ChatRealtimeService() {
  if (WebSocketClient *channel = takeChannel())
    channel->abort();
}

ChatRealtimeService::State ChatRealtimeService::state() const {
  if (!m_currentUserId)
    return State::Idle;
  if (m_channel)
    return isOpen(m_channel) ? State::Open : State::Opening;
  return m_reconnectTimer->isActive() ? State::Waiting : State::Stopped;
}

QCoro::Task<> ChatRealtimeService::connect(qint64 userId) {
  if (m_currentUserId == userId && m_channel)
    co_return;
  // This also stops a pending reconnect, which would otherwise open a second socket over the one
  // created below.
  closeChannel();
  // What another user's connection missed is nobody's business here.
  if (m_currentUserId != userId)
    m_missedEvents = false;
  m_currentUserId = userId;
  // The lost timer starts with the attempt, so a handshake that takes longer than kLostAfter is
  // already reported as a lost connection.
  markDown();
  openSocket();
}

QCoro::Task<> ChatRealtimeService::disconnect() {
  closeChannel();
  m_lostTimer->stop();
  setConnectionLost(false);
  // Nothing arrives while stopped.
  if (m_currentUserId)
    m_missedEvents = true;
  co_return;
}

void ChatRealtimeService::closeChannel() {
  m_reconnectTimer->stop();
  m_pingTimer->stop();
  WebSocketClient *channel = takeChannel();
  if (!channel)
    return;
  // The close frame is written at once; before the handshake there is nothing to close politely.
  if (isOpen(channel))
    channel->close();
  else
    channel->abort();
  channel->deleteLater();
}

WebSocketClient *ChatRealtimeService::takeChannel() {
  WebSocketClient *channel = m_channel;
  m_channel = nullptr;
  // What waited for this socket is stale by the time another one opens.
  m_pendingTyping.clear();
  if (channel)
    QObject::disconnect(channel, nullptr, this, nullptr);
  return channel;
}

void ChatRealtimeService::openSocket() {
  if (!m_currentUserId)
    return;
  auto *channel = new WebSocketClient(this);
  m_channel = channel;
  // Only the current socket may report; a replaced one is detached before it is closed.
  QObject::connect(channel, &WebSocketClient::disconnected, this, &ChatRealtimeService::scheduleReconnect);
  QObject::connect(channel, &WebSocketClient::errorOccurred, this, &ChatRealtimeService::scheduleReconnect);
  QObject::connect(channel, &WebSocketClient::textMessageReceived, this, &ChatRealtimeService::handleMessage);
  // Slots run in the order they were connected: typing frames that waited go out before
  // handleOpened tells the listeners.
  QObject::connect(channel, &WebSocketClient::connected, this, &ChatRealtimeService::flushPendingTyping);
  QObject::connect(channel, &WebSocketClient::connected, this, &ChatRealtimeService::handleOpened);
  // Started before the handshake, so it limits that too: a socket still opening at the first tick,
  // after 20 seconds, is dropped by keepAlive.
  m_pingTimer->start(kPingInterval);
  QNetworkRequest request(m_api.wsUriForUser(*m_currentUserId));
  if (m_credentials)
    m_credentials->authorize(request);
  if (const auto tls = m_api.tlsConfiguration())
    channel->setSslConfiguration(*tls);
  channel->open(request);
}

void ChatRealtimeService::scheduleReconnect() {
  if (!m_currentUserId)
    return;
  // The socket has failed: drop it without a close handshake it can no longer carry.
  if (WebSocketClient *channel = takeChannel()) {
    channel->abort();
    channel->deleteLater();
  }
  m_pingTimer->stop();
  m_missedEvents = true;
  markDown();
  // A wait already running keeps its original deadline instead of being pushed back.
  if (m_reconnectTimer->isActive())
    return;
  m_reconnectTimer->start(kReconnectDelay);
}

void ChatRealtimeService::handleOpened() {
  m_lostTimer->stop();
  setConnectionLost(false);
  // Read and cleared before the signal, so a listener that calls disconnect() from its slot sets
  // the flag for the next opening without it being wiped here.
  const bool missed = m_missedEvents;
  m_missedEvents = false;
  emit opened(missed);
}

void ChatRealtimeService::markDown() {
  // Further failures do not restart the timer. With a connect at 0 ms and a failure at 1500 ms it
  // still fires at 2000 ms, not at 3500 ms.
  if (!m_connectionLost && !m_lostTimer->isActive())
    m_lostTimer->start(kLostAfter);
}

void ChatRealtimeService::setConnectionLost(bool lost) {
  if (lost == m_connectionLost)
    return;
  m_connectionLost = lost;
  emit connectionLostChanged();
}

// The send has to report 4, the length of "ping"; another count is handled like a closed socket.
void ChatRealtimeService::keepAlive() {
  if (!m_channel)
    return;
  // A socket still not open after a whole interval cannot take the keep-alive: that is a failure.
  if (!isOpen(m_channel) || m_channel->sendTextMessage(kPing) != kPing.size())
    scheduleReconnect();
}

void ChatRealtimeService::handleMessage(const QByteArray &frame) {
  if (std::optional<ChatRealtimeEvent> event = ChatRealtimeEvent::fromFrame(frame))
    emit events(*event);
}

void ChatRealtimeService::sendTyping(qint64 receiverUserId, bool isTyping) {
  if (!m_channel)
    return;
  boost::json::object object;
  object["type"] = "typing";
  object["receiverUserId"] = receiverUserId;
  object["isTyping"] = isTyping;
  const QString frame = QString::fromStdString(boost::json::serialize(object));
  if (isOpen(m_channel)) {
    m_channel->sendTextMessage(frame);
    return;
  }
  // Only the receiver's latest state matters to it; the list stays one entry per receiver.
  m_pendingTyping.removeIf([&](const auto &entry) { return entry.first == receiverUserId; });
  // With 16 receivers waiting, a 17th pushes out the oldest. A repeat from one of the 16 pushes
  // out nobody, since its earlier entry has just been removed.
  if (m_pendingTyping.size() >= kMaxPendingTyping)
    m_pendingTyping.removeFirst();
  m_pendingTyping.append({receiverUserId, frame});
}

void ChatRealtimeService::flushPendingTyping() {
  // The list is emptied before sending, so a takeChannel during the loop cannot clear what is
  // being iterated. The socket is checked again for each entry for the same reason.
  const QList<std::pair<qint64, QString>> pending = std::exchange(m_pendingTyping, {});
  for (const auto &entry : pending)
    if (m_channel && isOpen(m_channel))
      m_channel->sendTextMessage(entry.second);
}
