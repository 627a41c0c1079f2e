#pragma once

#include "chat_realtime_event.h"
#include "dialog_row.h"

#include <QObject>

#include <chrono>
#include <memory>
#include <optional>
#include <unordered_map>

#include <qcoro/qcorotask.h>

class ChatsListState;
class ClockTimer;

// Keeps the dialog list live from the realtime events: profile and presence patches, typing
// marks with their 3-second expiry, new messages moving or creating their row at once, tick
// updates of the last message, and a debounced full reload that settles the rest.
class ChatsRealtimeHandler : public QObject {
  Q_OBJECT

public:
  static constexpr std::chrono::milliseconds kSyncDelay{900};
  static constexpr std::chrono::milliseconds kStatusSyncDelay{1200};
  static constexpr std::chrono::milliseconds kTypingExpiry{3000};

  // Listens to the context's realtime service (when there is one) for as long as it lives.
  explicit ChatsRealtimeHandler(ChatsListState *list, QObject *parent = nullptr);
  ~ChatsRealtimeHandler() override;

  void handleRealtimeEvent(const ChatRealtimeEvent &event);
  void scheduleDialogsSync(std::chrono::milliseconds delay = kSyncDelay);
  QCoro::Task<> applyMessageCreatedEvent(boost::json::object message);
  void applyMessageStatusEvent(const ChatRealtimeEvent &event);
  // An edit of the message a row previews shows in the preview at once, not only after the
  // next reload; any other edit changes no row.
  void applyMessageEditedEvent(const boost::json::object &message);
  void setUserTyping(qint64 userId, bool isTyping);
  void patchUser(const UserProfile &user);

  bool syncPending() const;

  static bool eventTouchesCurrentUser(const ChatRealtimeEvent &event, std::optional<qint64> currentUserId);
  static std::optional<qint64> dialogUserIdFromEvent(const ChatRealtimeEvent &event,
                                                     std::optional<qint64> currentUserId);
  static UserProfile mergeUser(const UserProfile &existing, const UserProfile &incoming);
  // Throws FormatError when the object is no user summary.
  static UserProfile userFromEvent(const boost::json::object &user);
  // The payload's "message" when it is an object.
  static const boost::json::object *messageObject(const ChatRealtimeEvent &event);

signals:
  // A peer's new message has just been placed in its row (own messages never).
  void messageReceived(const DialogRow &row);

private:
  void stopTypingTimer(qint64 userId);

  ChatsListState *m_list;
  std::unique_ptr<ClockTimer> m_syncTimer;
  std::unordered_map<qint64, std::unique_ptr<ClockTimer>> m_typingTimers;
};
