#include "chats_dialog_actions.h"

#include "app_strings.h"
#include "chats_list_state.h"
#include "dropped_task.h"
#include "dialog_ordering.h"
#include "dialog_row_format.h"
#include "plain_text.h"
#include "request_error.h"
#include "ui_request.h"

namespace {

QVariantMap entry(const char *value, const char *icon, const QString &label) {
  return {{QStringLiteral("value"), QString::fromLatin1(value)},
          {QStringLiteral("icon"), QString::fromLatin1(icon)},
          {QStringLiteral("label"), label}};
}

} // namespace

ChatsDialogActions::ChatsDialogActions(ChatsListState *list, QObject *parent) : QObject(parent), m_list(list) {}

QString ChatsDialogActions::pinActionLabel(bool isPinned) {
  const AppStrings &strings = *AppStrings::instance();
  return isPinned ? strings.unpinAction() : strings.pinAction();
}

QVariantList ChatsDialogActions::menuEntries(const UserProfile &row, std::optional<qint64> currentUserId) {
  const AppStrings &strings = *AppStrings::instance();
  QVariantList entries;
  if (row.isPinned())
    entries.append(entry("unpin", "push_pin_outlined", pinActionLabel(true)));
  else
    entries.append(entry("pin", "push_pin", pinActionLabel(false)));
  entries.append(entry("clear_history", "delete_sweep_outlined", strings.clearHistory()));
  if (!DialogRowFormat::isSelf(row, currentUserId))
    entries.append(entry("delete_chat", "delete_outline", strings.deleteChat()));
  return entries;
}

void ChatsDialogActions::showDialogActions(qint64 userId, QPointF position) {
  if (m_list->isSearching() && !PlainText::trim(m_list->searchText()).isEmpty())
    return;
  const qsizetype at = DialogOrdering::indexOfUser(m_list->dialogs(), userId);
  if (at < 0)
    return;
  runDropped(runDialogActions(m_list->dialogs()[at], position));
}

QCoro::Task<> ChatsDialogActions::runDialogActions(DialogRow row, QPointF position) {
  QPointer self(this);
  const QVariantMap data{{QStringLiteral("userId"), row.userId()},
                         {QStringLiteral("x"), position.x()},
                         {QStringLiteral("y"), position.y()},
                         {QStringLiteral("entries"), menuEntries(*row, m_list->currentUserId())}};
  const std::optional<QVariant> choice = co_await ask(QStringLiteral("dialogActions"), data);
  if (!self || !choice)
    co_return;
  const QString value = choice->toString();
  if (value == QLatin1String("pin"))
    co_await setDialogPinned(row, true);
  else if (value == QLatin1String("unpin"))
    co_await setDialogPinned(row, false);
  else if (value == QLatin1String("clear_history"))
    co_await clearDialogHistory(row);
  else if (value == QLatin1String("delete_chat"))
    co_await deleteDialog(row);
}

QCoro::Task<std::optional<QVariant>> ChatsDialogActions::ask(const QString &kind, const QVariantMap &data) {
  if (m_activeRequest)
    m_activeRequest->dismiss();
  QPointer self(this);
  auto *request = new UiRequest(kind, data, this);
  m_activeRequest = request;
  emit activeRequestChanged();
  const std::optional<QVariant> choice = co_await request->wait();
  if (!self)
    co_return choice;
  if (m_activeRequest == request) {
    m_activeRequest = nullptr;
    emit activeRequestChanged();
  }
  request->deleteLater();
  co_return choice;
}

QCoro::Task<> ChatsDialogActions::setDialogPinned(DialogRow row, bool pin) {
  const std::optional<qint64> me = m_list->currentUserId();
  if (!me)
    co_return;
  if (pin && DialogOrdering::pinnedCount(m_list->dialogs()) >= kMaxPinnedDialogs)
    co_return;
  QPointer self(this);
  const ChatApi api = m_list->api();
  ChatsListState *list = m_list;
  try {
    if (pin)
      co_await api.pinDialog(row.userId(), *me);
    else
      co_await api.unpinDialog(row.userId(), *me);
  } catch (...) {
    co_return; // the row stays as it was
  }
  if (!self)
    co_return;
  co_await list->reloadDialogs(); // the new pin state and order come from the server
}

QCoro::Task<> ChatsDialogActions::deleteDialog(DialogRow row) {
  return destructive(std::move(row), true);
}

QCoro::Task<> ChatsDialogActions::clearDialogHistory(DialogRow row) {
  return destructive(std::move(row), false);
}

QCoro::Task<> ChatsDialogActions::destructive(DialogRow row, bool isDelete) {
  const std::optional<qint64> me = m_list->currentUserId();
  if (!me)
    co_return;
  QPointer self(this);
  const std::optional<DialogDestructiveActionResult> result = co_await showDialogDestructiveConfirmation(row, isDelete);
  if (!self || !result)
    co_return;
  const ChatApi api = m_list->api();
  const qint64 peer = row.userId();
  bool fallBack = false;
  try {
    if (isDelete)
      co_await api.deleteDialog(peer, result->forBoth, *me);
    else
      co_await api.clearDialog(peer, result->forBoth, *me);
  } catch (const RequestError &) {
    if (result->forBoth)
      co_return;
    fallBack = true; // the server refused the one-sided action: delete the messages one by one
  } catch (...) {
    co_return;
  }
  if (fallBack) {
    if (!self)
      co_return;
    try {
      co_await deleteDialogMessagesForMe(row);
    } catch (...) {
      co_return;
    }
  }
  if (!self)
    co_return;
  if (isDelete)
    removeDialogLocally(row);
  else
    clearDialogHistoryLocally(row);
}

QCoro::Task<std::optional<DialogDestructiveActionResult>>
ChatsDialogActions::showDialogDestructiveConfirmation(DialogRow row, bool isDelete) {
  const std::optional<qint64> me = m_list->currentUserId();
  const bool self = DialogRowFormat::isSelf(*row, me);
  const AppStrings &strings = *AppStrings::instance();
  const QString title = DialogRowFormat::buildUserTitle(*row, me, strings);
  const QVariantMap data{{QStringLiteral("userId"), row.userId()},
                         {QStringLiteral("isDelete"), isDelete},
                         {QStringLiteral("isSelf"), self},
                         {QStringLiteral("title"), title},
                         {QStringLiteral("name"), AppStrings::truncateName(title)},
                         {QStringLiteral("avatarSource"), m_list->avatarSource(*row)}};
  // The mobile layout asks with a bottom sheet, the desktop one with a dialog.
  const QString kind = m_list->desktopLayout() ? QStringLiteral("dialogConfirmation") : QStringLiteral("dialogSheet");
  const std::optional<QVariant> choice = co_await ask(kind, data);
  if (!choice)
    co_return std::nullopt;
  const QVariantMap answer = choice->toMap();
  if (answer.contains(QStringLiteral("confirmed")) && !answer.value(QStringLiteral("confirmed")).toBool())
    co_return std::nullopt;
  co_return DialogDestructiveActionResult{.confirmed = true,
                                          .forBoth = !self && answer.value(QStringLiteral("forBoth")).toBool()};
}

QCoro::Task<> ChatsDialogActions::deleteDialogMessagesForMe(DialogRow row) {
  const std::optional<qint64> me = m_list->currentUserId();
  if (!me)
    co_return;
  const ChatApi api = m_list->api();
  const DialogPage page = co_await api.getDialog(row.userId(), *me);
  // Only the newest page: older messages stay on the server.
  for (const ChatMessage &message : page.messages)
    co_await api.deleteMessage(message.id(), *me);
}

void ChatsDialogActions::removeDialogLocally(const DialogRow &row) {
  const qint64 peer = row.userId();
  m_list->clearedDialogIds().remove(peer);
  m_list->readDialogIds().remove(peer);
  m_list->removedDialogIds().insert(peer);
  DialogRows dialogs = m_list->dialogs();
  const qsizetype at = DialogOrdering::indexOfUser(dialogs, peer);
  if (at >= 0)
    dialogs.removeAt(at);
  ChatsListState::Redraw change;
  change.withDialogs(std::move(dialogs), m_list->dialogsSorted());
  if (m_list->selectedUserId() == peer) {
    change.withSelection(std::nullopt).withNewConversation();
  }
  m_list->redraw(change);
}

void ChatsDialogActions::clearDialogHistoryLocally(const DialogRow &row) {
  const qint64 peer = row.userId();
  m_list->removedDialogIds().remove(peer);
  m_list->clearedDialogIds().insert(peer);
  m_list->readDialogIds().insert(peer);
  DialogRows dialogs = m_list->dialogs();
  const qsizetype at = DialogOrdering::indexOfUser(dialogs, peer);
  if (at >= 0)
    dialogs[at] = DialogRow(DialogOrdering::clearDialogState(*dialogs[at]));
  ChatsListState::Redraw change;
  change.withDialogs(DialogOrdering::sortDialogs(std::move(dialogs)));
  if (m_list->selectedUserId() == peer) {
    change.withSelection(DialogRow(DialogOrdering::clearDialogState(*row)))
        .withNewConversation(); // the pane restarts empty
  }
  m_list->redraw(change);
}
