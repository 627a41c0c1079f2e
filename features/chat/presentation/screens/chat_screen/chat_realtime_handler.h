#pragma once

#include "chat_message.h"
#include "chat_realtime_event.h"
#include "user_profile.h"

#include <QObject>

#include <boost/json/object.hpp>

#include <chrono>
#include <optional>

class ChatRealtimeService;
class ChatScreenState;
class ClockTimer;

// What the open conversation does with realtime events: it applies the ones about its dialog at
// once (new, edited and deleted messages, delivery and read status, the pinned message, the
// peer's typing, both participants' profiles, a cleared dialog) and schedules a reload from
// the server for the rest. An event with a value of the wrong type is dropped at that point.
class ChatRealtimeHandler : public QObject {
  Q_OBJECT

public:
  static constexpr std::chrono::milliseconds kTypingExpiry{3000};

  // Listens to the service's events while it lives (none when there is no service).
  ChatRealtimeHandler(ChatScreenState &screen, ChatRealtimeService *service);
  ~ChatRealtimeHandler() override;

  void handleRealtimeEvent(const ChatRealtimeEvent &event);
  bool isCurrentDialogEvent(const ChatRealtimeEvent &event) const;
  // The payload's "message" when it is an object.
  static std::optional<boost::json::object> eventMessageMap(const ChatRealtimeEvent &event);
  // The payload's "messageId", else the "id" of its "message", when an integer.
  static std::optional<qint64> eventMessageId(const ChatRealtimeEvent &event);

  // Each reports whether the list changed.
  bool upsertRealtimeMessage(const boost::json::object &message);
  bool removeRealtimeMessage(const ChatRealtimeEvent &event);
  bool applyRealtimeMessageStatus(const ChatRealtimeEvent &event);

  // Every field copied, the two times as given, no longer pending.
  static ChatMessage copyMessage(const ChatMessage &message, std::optional<QString> deliveredAt,
                                 std::optional<QString> readAt);
  void setPinnedMessage(const std::optional<ChatMessage> &message);
  void setFriendTyping(bool isTyping);
  static UserProfile userFromEvent(const boost::json::object &user);

  bool peerTyping() const { return m_peerTyping; }
  void resetForPeerChange();

signals:
  void peerTypingChanged();

private:
  void handleProfileUpdate(const ChatRealtimeEvent &event);
  void handleDialogCleared(const ChatRealtimeEvent &event);
  void setPeerTyping(bool typing);

  ChatScreenState &m_screen;
  bool m_peerTyping = false;
  // Timers are children: one that goes with this object ends a wait on it only once this
  // object is no longer reachable through a QPointer.
  ClockTimer *m_peerTypingTimer = nullptr;
};
