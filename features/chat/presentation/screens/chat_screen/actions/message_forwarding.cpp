/*
 * Sends copies of the given messages to one user picked in a dialog. forwardMessages suspends on
 * showForwardTargetDialog, which opens the picker, posts a request to the view and turns the
 * answered id into a profile; the copies then go out one at a time. The screen can go away or move
 * on during these waits, so the coroutines recheck a QPointer to this object, and forwardMessages
 * also the screen's generation, before they touch members again.
 */
#include "message_forwarding.h"

#include "chat_api.h"
#include "chat_screen_state.h"
#include "forward_target_dialog_state.h"
#include "ui_request_slot.h"

#include <QPointer>

#include <algorithm>

MessageForwarding::MessageForwarding(ChatScreenState &screen, UiRequestSlot &requests)
    : m_screen(screen), m_requests(requests) {}

MessageForwarding::~MessageForwarding() = default;

QCoro::Task<> MessageForwarding::forwardMessages(QList<ChatMessage> messages) {
  const std::optional<qint64> own = m_screen.ownUserId();
  if (!own || messages.isEmpty())
    co_return;
  QPointer self(this);
  const quint64 generation = m_screen.generation();
  const std::optional<UserProfile> target = co_await showForwardTargetDialog();
  if (!self || !target || generation != m_screen.generation())
    co_return;

  // A stable sort keeps messages with equal creation times in the order they were passed in.
  std::stable_sort(messages.begin(), messages.end(),
                   [](const ChatMessage &a, const ChatMessage &b) { return a.createdAt() < b.createdAt(); });
  // Labels as this user writes them now, in this user's language.
  const ConversationParticipants participants = m_screen.participants();
  // The send loop reads coroutine locals and no members, which is why self is not checked again
  // until the sends are over.
  const ChatApi api = m_screen.api();
  const qint64 receiver = target->userId();
  try {
    for (const ChatMessage &message : std::as_const(messages)) {
      const QString text = participants.forwardMessageText(message);
      if (message.type() == ChatMessageType::voice)
        co_await api.sendMessage(ChatMessageType::voice, receiver, *own, text, message.voiceBase64(),
                                 message.voiceDurationMs());
      else
        co_await api.sendMessage(ChatMessageType::text, receiver, *own, text);
    }
  } catch (...) {
    // What was sent stays sent; the rest is abandoned, the selection stays, nothing opens.
    co_return;
  }
  if (!self || generation != m_screen.generation())
    co_return;
  if (m_screen.selectionMode())
    m_screen.clearSelection();
  // The host may replace this screen at once: nothing is touched after this.
  if (receiver != m_screen.peerUserId())
    m_screen.openDialog(*target);
}

QCoro::Task<std::optional<UserProfile>> MessageForwarding::showForwardTargetDialog() {
  if (m_targetDialog)
    m_targetDialog->close();
  auto *dialog = new ForwardTargetDialogState(m_screen.api(), m_screen.context().api, m_screen.clock(),
                                              m_screen.ownUserId(), m_screen.context().language, this);
  m_targetDialog = dialog;
  emit targetDialogChanged();
  QPointer self(this);
  // The dialog can be deleted on its own during the wait while this object lives on, so it needs a
  // guard besides self.
  QPointer guard(dialog);
  // The dialog list is asked for right after the dialog is first shown.
  auto asked = m_requests.ask(QStringLiteral("forwardTarget"), QVariantMap());
  dialog->loadDialogs();
  const std::optional<QVariant> choice = co_await std::move(asked);
  if (!self)
    co_return std::nullopt;
  std::optional<UserProfile> chosen;
  if (guard) {
    if (choice)
      chosen = dialog->profileFor(choice->toLongLong());
    dialog->close();
    dialog->deleteLater();
  }
  // A later call may have installed its own dialog during the wait; the property must then keep
  // pointing at that one.
  if (m_targetDialog == dialog) {
    m_targetDialog = nullptr;
    emit targetDialogChanged();
  }
  co_return chosen;
}
