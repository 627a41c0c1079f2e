#pragma once

#include "chat_message.h"
#include "dialog_page.h"
#include "local_message_edits.h"
#include "message_list_controller.h"
#include "user_profile.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <optional>

#include <qcoro/qcorotask.h>

class ChatScreenState;
class ClockTimer;

// The conversation's messages and what comes with them: the first page and the merge of every
// later one, paging back through history, the pinned message, the participants, the local edit
// store in secure storage, and the debounced reload that realtime events ask for. The messages
// themselves live in the screen's list model, which this store changes.
class ChatMessageStore : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Owned by the conversation")
  Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
  Q_PROPERTY(bool hasMore READ hasMore NOTIFY hasMoreChanged)
  Q_PROPERTY(bool loadingMore READ loadingMore NOTIFY loadingMoreChanged)
  Q_PROPERTY(bool hasPinnedMessage READ hasPinnedMessage NOTIFY pinnedChanged)
  Q_PROPERTY(QString pinnedPreview READ pinnedPreview NOTIFY pinnedChanged)

public:
  static constexpr std::chrono::milliseconds kSyncDelay{900};
  static constexpr std::chrono::milliseconds kStatusSyncDelay{1200};
  static constexpr std::chrono::milliseconds kJumpDelay{50};
  static constexpr qsizetype kPagingDistance = 200;

  explicit ChatMessageStore(ChatScreenState &screen);
  ~ChatMessageStore() override;

  QCoro::Task<> loadParticipants();
  // The newest page merged into what is loaded; one at a time, a call meanwhile runs once more
  // afterwards.
  QCoro::Task<> loadMessages();
  // The page before the oldest loaded message.
  QCoro::Task<> loadMoreMessages();
  QCoro::Task<> loadPinnedMessage();
  QCoro::Task<> loadLocalMessageEdits();
  // Writes the store back (deletes the key when it is empty); not awaited by callers.
  void persistLocalMessageEdits();

  // Pages back when the list is within 200 px of its oldest end.
  void handleScrollForPagination(const MessageListController::Metrics &metrics);
  // A debounced loadMessages: only the last request of a burst runs.
  void scheduleMessagesSync(std::chrono::milliseconds delay = kSyncDelay);
  // Jumps to the newest end 50 ms from now.
  void jumpToLatestMessageSoon();

  static int compareMessagesByOrder(const ChatMessage &a, const ChatMessage &b);
  // Equal in every field but isPending.
  static bool sameMessage(const ChatMessage &a, const ChatMessage &b);
  static bool sameMessageLists(const QList<ChatMessage> &a, const QList<ChatMessage> &b);
  static bool sameUser(const std::optional<UserProfile> &a, const std::optional<UserProfile> &b);

  bool isLoading() const { return m_isLoading; }
  void setIsLoading(bool loading);
  bool loadInFlight() const { return m_loadInFlight; }
  bool reloadPending() const { return m_reloadPending; }
  bool hasMore() const { return m_hasMore; }
  void setHasMore(bool hasMore);
  bool loadingMore() const { return m_loadingMore; }
  bool isSyncScheduled() const;

  std::optional<qint64> pinnedMessageId() const { return m_pinnedMessageId; }
  void setPinnedMessageId(std::optional<qint64> messageId);
  // The loaded message that is pinned, or none.
  std::optional<ChatMessage> pinnedMessage() const;
  bool hasPinnedMessage() const { return pinnedMessage().has_value(); }
  QString pinnedPreview() const;
  // The pinned bar's close button: cleared here at once, then unpinned on the server.
  Q_INVOKABLE void unpinFromBar();
  Q_INVOKABLE void openPinnedMessage();

  const LocalMessageEdits &localEdits() const { return m_localEdits; }
  void removeLocalEdit(qint64 messageId);
  QString editedMessagesStorageKey() const;

  // A new peer: empty list and loading again.
  void resetForPeerChange();

signals:
  void isLoadingChanged();
  void hasMoreChanged();
  void loadingMoreChanged();
  void pinnedChanged();

private:
  // Applies a fresh newest page; true when the list changed.
  bool applyNewestPage(const DialogPage &page);
  void setLoadingMore(bool loadingMore);

  ChatScreenState &m_screen;
  bool m_isLoading = true;
  bool m_loadInFlight = false;
  bool m_reloadPending = false;
  bool m_hasMore = false;
  bool m_loadingMore = false;
  std::optional<qint64> m_pinnedMessageId;
  LocalMessageEdits m_localEdits;
  // False until the store was read: an unreadable store is never overwritten.
  bool m_localEditsKnown = false;
  // Timers are children: one that goes with this object ends a wait on it only once this
  // object is no longer reachable through a QPointer.
  ClockTimer *m_syncTimer = nullptr;
  ClockTimer *m_jumpTimer = nullptr;
  ClockTimer *m_loadJumpTimer = nullptr;
};
