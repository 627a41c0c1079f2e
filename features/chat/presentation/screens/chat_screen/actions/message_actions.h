#pragma once

#include "chat_message.h"

#include <QList>
#include <QObject>
#include <QPointF>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <optional>

#include <qcoro/qcorotask.h>

class AppStrings;
class ChatScreenState;
class ClockTimer;
class UiRequestSlot;

// The answer of a delete or pin confirmation: `forBoth` also applies it for the peer.
struct MessageActionConfirmation {
  bool confirmed = true;
  bool forBoth = false;
};

// What the user does with a message: the gestures on its row, its popup menu and every choice
// of it (reply, edit, pin or unpin, copy, forward, delete, select), the selection, deletion for
// oneself or for both sides with its confirmation, pinning with its confirmation, and the swipe
// to reply on touch layouts. Questions go to the view as requests in `requests`.
class MessageActions : public QObject {
  Q_OBJECT
  Q_MOC_INCLUDE("ui_request_slot.h")
  QML_ELEMENT
  QML_UNCREATABLE("Owned by the conversation")
  Q_PROPERTY(UiRequestSlot *requests READ requests CONSTANT)
  Q_PROPERTY(int selectedCount READ selectedCount NOTIFY selectedCountChanged)

public:
  static constexpr std::chrono::milliseconds kLongPressDelay{500};
  static constexpr double kMaxSwipeOffset = 72;
  static constexpr double kSwipeTriggerOffset = 54;
  static constexpr double kSwipeTriggerVelocity = -700;

  explicit MessageActions(ChatScreenState &screen);
  ~MessageActions() override;

  UiRequestSlot *requests() const { return m_requests; }

  // The menu at `position` (scene coordinates) and the handling of the choice.
  QCoro::Task<> showMessageMenu(ChatMessage message, QPointF position);
  QString buildReadableMessageMenuTimestamp(const ChatMessage &message) const;
  // Puts the body without markers on the clipboard; nothing for voice or an empty body.
  void copyMessageText(const ChatMessage &message);

  void toggleMessageSelection(const ChatMessage &message);
  void clearSelection();
  // The selected messages, oldest first.
  QList<ChatMessage> selectedMessages() const;
  bool selectionMode() const;
  int selectedCount() const;

  // Asks (a dialog on desktop, a menu on touch layouts), removes the messages at once and
  // deletes them on the server in the background.
  QCoro::Task<> deleteMessagesWithConfirmation(QList<ChatMessage> messages,
                                               std::optional<QPointF> anchorPosition = std::nullopt,
                                               bool clearSelectionAfter = false);
  Q_INVOKABLE void deleteSelectedMessages();
  QCoro::Task<std::optional<MessageActionConfirmation>> showDeleteMessagesConfirmation(int count);
  QCoro::Task<std::optional<MessageActionConfirmation>> showDeleteModeMenu(std::optional<QPointF> anchorPosition);
  QCoro::Task<std::optional<MessageActionConfirmation>> showPinConfirmationDialog();
  Q_INVOKABLE void forwardSelectedMessages();

  // Swipe to reply (touch layouts, no selection): the row follows a leftward drag down to
  // −72 px; released at −54 px or beyond, or flung left at 700 px/s or faster, it answers.
  void handleMessageSwipeUpdate(const ChatMessage &message, double deltaX);
  void handleMessageSwipeEnd(const ChatMessage &message, double velocityX);
  double messageSwipeOffset(qint64 messageId) const;
  // The reply icon behind a swiped row: "width" (0 hides it), "opacity" and "scale".
  Q_INVOKABLE QVariantMap buildReplySwipeIndicator(double offset) const;

  // Gestures on a row, forwarded by the view (positions in scene coordinates).
  Q_INVOKABLE void handleMessageTap(qint64 messageId);
  Q_INVOKABLE void handleSecondaryClick(qint64 messageId, double x, double y);
  Q_INVOKABLE void handlePressStarted(qint64 messageId, double x, double y);
  Q_INVOKABLE void handlePressEnded();
  Q_INVOKABLE void handleSwipeUpdate(qint64 messageId, double deltaX);
  Q_INVOKABLE void handleSwipeEnd(qint64 messageId, double velocityX);

signals:
  void selectedCountChanged();

private:
  QCoro::Task<> handleMenuChoice(ChatMessage message, QPointF position, QString choice);
  QCoro::Task<> togglePin(ChatMessage message);
  QCoro::Task<std::optional<MessageActionConfirmation>> askConfirmation(QString kind, QVariantMap data);
  void handleLongPress();
  // A message that is still being sent has no menu; one that failed has its own.
  bool isSending(const ChatMessage &message) const;
  bool isFailed(const ChatMessage &message) const;
  AppStrings &strings() const;

  ChatScreenState &m_screen;
  // Children: a wait on one of them ends only once this object is unreachable through a
  // QPointer.
  UiRequestSlot *m_requests = nullptr;
  ClockTimer *m_longPressTimer = nullptr;
  AppStrings *m_strings = nullptr;
  std::optional<qint64> m_pressedId;
  QPointF m_pressPosition;
  // The long press of the current press has fired: its release is no tap.
  bool m_longPressFired = false;
};
