#pragma once

#include "chat_message.h"
#include "forward_target_dialog_state.h"
#include "user_profile.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <optional>

#include <qcoro/qcorotask.h>

class ChatScreenState;
class UiRequestSlot;

// Forwards one message or the selection to a dialog the user picks: new messages from the user,
// oldest first, each behind a forward marker naming its sender as this user sees them. Then the
// selection is cleared and, for another dialog, the host opens it.
class MessageForwarding : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Owned by the conversation")
  // The open "Forward to" dialog, or null.
  Q_PROPERTY(ForwardTargetDialogState *targetDialog READ targetDialog NOTIFY targetDialogChanged)

public:
  MessageForwarding(ChatScreenState &screen, UiRequestSlot &requests);
  ~MessageForwarding() override;

  ForwardTargetDialogState *targetDialog() const { return m_targetDialog; }

  // Sends are strictly one after another; the first failure abandons the rest silently.
  QCoro::Task<> forwardMessages(QList<ChatMessage> messages);
  // The chosen user, or none when the dialog was cancelled.
  QCoro::Task<std::optional<UserProfile>> showForwardTargetDialog();

signals:
  void targetDialogChanged();

private:
  ChatScreenState &m_screen;
  UiRequestSlot &m_requests;
  QPointer<ForwardTargetDialogState> m_targetDialog;
};
