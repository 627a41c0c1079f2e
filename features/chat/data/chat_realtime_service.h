#pragma once

#include "api_config.h"
#include "chat_realtime_event.h"

#include <QList>
#include <QObject>

class AccountCredentials;

#include <chrono>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

class Clock;
class ClockTimer;
class WebSocketClient;

// The process's one realtime connection: a WebSocket for the signed-in user that turns inbound
// frames into events for any number of listeners, carries typing notifications and a
// keep-alive, and reopens itself 2 seconds after any failure until it is told to stop.
//
// Listeners connect to `events`; every event reaches them in frame order, across reconnects,
// as its frame arrives (a listener that must not be re-entered connects queued).
// `connect` and `disconnect` hide QObject's overloads of the same names inside this class:
// connect to its signal with QObject::connect.
class ChatRealtimeService : public QObject {
  Q_OBJECT
public:
  enum class State {
    Idle,    // no user yet
    Opening, // socket created, handshake pending
    Open,    // frames flowing, keep-alive running
    Waiting, // no socket, reconnect pending
    Stopped, // no socket, no timers, the user kept
  };
  Q_ENUM(State)

  static constexpr std::chrono::milliseconds kPingInterval{20000};
  static constexpr std::chrono::milliseconds kReconnectDelay{2000};
  // Typing signals kept for a socket that is still opening (one per receiver).
  static constexpr qsizetype kMaxPendingTyping = 16;
  // How long the connection may be down (opening, or waiting to reopen) before the screens say
  // so: a short blip is not worth a word.
  static constexpr std::chrono::milliseconds kLostAfter{2000};

  // The handshake carries the account key of `credentials` once one is known.
  ChatRealtimeService(Clock *clock, const ApiConfig &api, const AccountCredentials *credentials = nullptr,
                      QObject *parent = nullptr);
  ~ChatRealtimeService() override;

  // Opens the socket for the user. Nothing happens when a socket for that user already exists
  // (open or opening); otherwise the old socket is closed first and the new one opened at once,
  // even during a reconnect wait. Both complete without suspending.
  QCoro::Task<> connect(qint64 userId);
  // Stops everything: timers, the inbound frames, the socket (its close frame is written).
  // The user is kept; nothing reopens until the next `connect`.
  QCoro::Task<> disconnect();
  // Fire and forget; dropped when there is no socket. While the socket is still opening the
  // latest signal for each receiver waits and goes out once it opens.
  void sendTyping(qint64 receiverUserId, bool isTyping);

  State state() const;
  std::optional<qint64> currentUserId() const { return m_currentUserId; }
  // The connection has been trying for longer than kLostAfter without being open: presence is
  // unknown and events may be missed. Never while stopped.
  bool connectionLost() const { return m_connectionLost; }

signals:
  void events(const ChatRealtimeEvent &event);
  void connectionLostChanged();
  // The socket is open. `missedEvents` when it was down or stopped since it was last open for
  // this user, so listeners reload what may have changed meanwhile.
  void opened(bool missedEvents);

private:
  void closeChannel();
  void openSocket();
  void scheduleReconnect();
  void handleMessage(const QByteArray &frame);
  void handleOpened();
  void keepAlive();
  void flushPendingTyping();
  // The connection is down from now on: the lost timer runs unless it already does or fired.
  void markDown();
  void setConnectionLost(bool lost);
  // Detaches the current socket from this service and returns it, or null.
  WebSocketClient *takeChannel();

  Clock *m_clock;
  ApiConfig m_api;
  const AccountCredentials *m_credentials;
  WebSocketClient *m_channel = nullptr; // a child of this service
  std::unique_ptr<ClockTimer> m_pingTimer;
  std::unique_ptr<ClockTimer> m_reconnectTimer;
  std::unique_ptr<ClockTimer> m_lostTimer;
  std::optional<qint64> m_currentUserId;
  QList<std::pair<qint64, QString>> m_pendingTyping; // receiver, frame; for the opening socket
  bool m_connectionLost = false;
  bool m_missedEvents = false;
};
