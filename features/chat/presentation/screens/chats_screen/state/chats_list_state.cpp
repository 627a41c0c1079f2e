#include "chats_list_state.h"

#include "api_config.h"
#include "chat_drafts.h"
#include "chat_realtime_service.h"
#include "clock.h"
#include "dialog_ordering.h"
#include "dialogs_cache.h"
#include "dropped_task.h"
#include "message_outbox.h"
#include "plain_text.h"
#include "secure_storage_service.h"

#include <QHash>
#include <QPointer>

ChatsListState::ChatsListState(const AppContext &context, QObject *parent)
    : QObject(parent), m_context(context), m_api(context), m_dialogsModel(this), m_pinnedModel(this),
      m_unpinnedModel(this), m_searchModel(this) {
  if (context.drafts)
    connect(context.drafts, &ChatDrafts::changed, this, [this](qint64 ownUserId, qint64 peerUserId) {
      if (ownUserId != m_currentUserId)
        return;
      for (DialogListModel *model : {&m_dialogsModel, &m_pinnedModel, &m_unpinnedModel, &m_searchModel})
        model->refreshUser(peerUserId, DialogListModel::draftRoles());
    });
  if (MessageOutbox *outbox = context.outbox) {
    // A dialog's row shows whether a message to it waits marked as not sent.
    connect(outbox, &MessageOutbox::changed, this, [this](qint64 own, qint64 peer) {
      if (own != m_currentUserId)
        return;
      for (DialogListModel *model : {&m_dialogsModel, &m_pinnedModel, &m_unpinnedModel, &m_searchModel})
        model->refreshUser(peer, DialogListModel::outboxRoles());
    });
  }
}

ChatsListState::~ChatsListState() = default;

QCoro::Task<> ChatsListState::initAccount() {
  QPointer self(this);
  const AppContext &context = m_context;
  std::optional<qint64> userId;
  bool storageFailed = false;
  try {
    userId = co_await SecureStorageService(context).readUserId();
  } catch (...) {
    storageFailed = true;
  }
  if (!self)
    co_return;
  if (storageFailed != m_storageUnavailable) {
    m_storageUnavailable = storageFailed;
    emit storageUnavailableChanged();
  }
  if (!userId) {
    redraw(Redraw().withLoading(false));
    co_return;
  }
  const QList<UserProfile> cached = co_await DialogsCache(context).load(*userId);
  if (!self)
    co_return;
  setCurrentUserId(userId);
  // The start: whatever the last session left unsent goes out now.
  if (context.outbox)
    context.outbox->flush(*userId);
  if (cached.isEmpty())
    redraw(Redraw().withLoading(true));
  else
    redraw(Redraw().withDialogs(toDialogRows(cached), false).withLoading(false));
  co_await reloadDialogs(cached.isEmpty());
}

void ChatsListState::retryStorage() {
  if (!m_storageUnavailable)
    return;
  m_storageUnavailable = false;
  emit storageUnavailableChanged();
  redraw(Redraw().withLoading(true));
  runDropped(initAccount());
}

QCoro::Task<> ChatsListState::reloadDialogs(bool showLoading) {
  if (!m_currentUserId)
    co_return;
  if (m_reloadInFlight) {
    m_reloadRequested = true;
    co_return;
  }
  m_reloadInFlight = true;
  QPointer self(this);
  const qint64 me = *m_currentUserId;
  const ChatApi api = m_api;
  const AppContext &context = m_context;
  if (showLoading)
    redraw(Redraw().withLoading(true));

  bool failed = false;
  try {
    const QList<UserProfile> rows = co_await api.getDialogs(me);
    if (!self)
      co_return;
    const QString query = PlainText::trim(m_searchText);
    std::optional<DialogRows> found;
    if (!query.isEmpty()) {
      try {
        const QList<UserProfile> users = co_await api.searchUsers(query);
        found.emplace();
        for (const UserProfile &user : users) {
          if (user.userId() != me)
            found->append(DialogRow(user));
        }
      } catch (...) {
        // The results stay as they are.
      }
      if (!self)
        co_return;
    }
    if (found && !DialogOrdering::sameUserLists(*found, m_searchResults))
      redraw(Redraw().withSearchResults(*found));
    applyDialogs(rows);
    runDropped(DialogsCache(context).save(me, rows));
  } catch (...) {
    failed = true;
  }
  if (!self)
    co_return;
  if (failed)
    redraw(Redraw().withLoading(false));
  m_reloadInFlight = false;
  if (m_reloadRequested) {
    m_reloadRequested = false;
    runDropped(reloadDialogs());
  }
}

void ChatsListState::applyDialogs(const QList<UserProfile> &serverRows) {
  QHash<qint64, qint64> shownUnread;
  shownUnread.reserve(m_dialogs.size());
  for (const DialogRow &row : std::as_const(m_dialogs))
    shownUnread.insert(row.userId(), row->unreadCount());

  DialogRows next;
  next.reserve(serverRows.size());
  for (const UserProfile &row : serverRows) {
    const qint64 peer = row.userId();
    if (m_removedDialogIds.contains(peer))
      continue;
    if (m_clearedDialogIds.contains(peer)) {
      next.append(DialogRow(DialogOrdering::clearDialogState(row)));
    } else if (m_readDialogIds.contains(peer)) {
      next.append(DialogRow(row.unreadCount() > 0 ? DialogOrdering::withUnreadCount(row, 0) : row));
    } else if (const qint64 shown = shownUnread.value(peer, -1); shown > row.unreadCount()) {
      // A lower server count never lowers what is shown; opening the dialog does.
      next.append(DialogRow(DialogOrdering::withUnreadCount(row, shown)));
    } else {
      next.append(DialogRow(row));
    }
  }
  next = DialogOrdering::sortDialogs(std::move(next));

  std::optional<DialogRow> selected = m_selectedDialog;
  if (m_desktopLayout && m_selectedDialog) {
    const qsizetype at = DialogOrdering::indexOfUser(next, m_selectedDialog->userId());
    if (at >= 0) {
      selected = next[at];
    } else if (DialogOrdering::indexOfUser(m_dialogs, m_selectedDialog->userId()) >= 0) {
      selected.reset(); // the dialog went away (deleted elsewhere)
    }
    // A conversation opened from search before its first message is in no list yet: it stays open.
  }
  if (!DialogOrdering::sameUserLists(next, m_dialogs) ||
      !DialogOrdering::sameNullableUser(selected, m_selectedDialog) || m_isLoading)
    redraw(Redraw().withDialogs(std::move(next)).withSelection(selected).withLoading(false));
}

QCoro::Task<> ChatsListState::reorderPinnedDialogs(int oldIndex, int newIndex) {
  if (!m_currentUserId)
    co_return;
  DialogRows pinned = DialogOrdering::pinnedByOrder(m_dialogs);
  const int count = int(pinned.size());
  if (oldIndex < 0 || oldIndex >= count || newIndex < 0 || newIndex > count)
    co_return;
  if (oldIndex < newIndex)
    --newIndex; // it arrives as the gap position before the row is taken out
  if (newIndex < 0 || newIndex >= count)
    co_return;
  pinned.move(oldIndex, newIndex);

  QHash<qint64, qint64> position;
  QList<qint64> orderedIds;
  for (int i = 0; i < count; ++i) {
    position.insert(pinned[i].userId(), i);
    orderedIds.append(pinned[i].userId());
  }
  DialogRows next = m_dialogs;
  for (DialogRow &row : next) {
    if (const auto it = position.constFind(row.userId()); it != position.constEnd()) {
      DialogOrdering::DialogState pin;
      pin.isPinned = true;
      pin.pinOrder = *it;
      row = DialogRow(DialogOrdering::copyWithDialogState(*row, pin));
    }
  }
  next = DialogOrdering::sortDialogs(std::move(next));
  std::optional<DialogRow> selected = m_selectedDialog;
  if (selected) {
    const qsizetype at = DialogOrdering::indexOfUser(next, selected->userId());
    if (at >= 0)
      selected = next[at];
  }
  redraw(Redraw().withDialogs(std::move(next)).withSelection(selected));

  QPointer self(this);
  const ChatApi api = m_api;
  bool failed = false;
  try {
    co_await api.reorderPinnedDialogs(orderedIds, *m_currentUserId);
  } catch (...) {
    failed = true;
  }
  if (failed && self)
    co_await reloadDialogs(); // the server's order replaces the local one
}

bool ChatsListState::clearSelection() {
  if (!m_selectedDialog)
    return false;
  redraw(Redraw().withSelection(std::nullopt));
  return true;
}

void ChatsListState::redraw(const Redraw &change) {
  const std::optional<qint64> previousSelected = selectedUserId();
  const std::optional<DialogRow> previousSelection = m_selectedDialog;
  const bool wasLoading = m_isLoading;
  const bool wasSearching = m_isSearching;

  if (change.dialogs) {
    m_dialogs = *change.dialogs;
    m_dialogsSorted = change.dialogsSorted;
  }
  if (change.searchResults)
    m_searchResults = *change.searchResults;
  if (change.selectedDialog)
    m_selectedDialog = *change.selectedDialog;
  if (change.isLoading)
    m_isLoading = *change.isLoading;
  if (change.isSearching)
    m_isSearching = *change.isSearching;
  if (change.raiseConversationGeneration)
    ++m_conversationGeneration;

  if (change.dialogs)
    syncDialogModels();
  if (change.searchResults)
    m_searchModel.setRows(m_searchResults);
  syncSelection(previousSelected);

  if (change.dialogs)
    emit dialogsChanged();
  if (change.searchResults)
    emit searchResultsChanged();
  if (change.selectedDialog &&
      (previousSelected != selectedUserId() || !DialogOrdering::sameNullableUser(previousSelection, m_selectedDialog)))
    emit selectionChanged();
  if (wasLoading != m_isLoading)
    emit loadingChanged();
  if (wasSearching != m_isSearching)
    emit searchingChanged();
  if (change.raiseConversationGeneration)
    emit conversationGenerationChanged();
}

void ChatsListState::syncDialogModels() {
  if (m_desktopLayout) {
    m_pinnedModel.setRows(DialogOrdering::pinnedByOrder(m_dialogs));
    m_unpinnedModel.setRows(DialogOrdering::unpinned(m_dialogs));
    m_sectionsStale = false;
    m_flatStale = true;
  } else {
    m_dialogsModel.setRows(m_dialogs);
    m_flatStale = false;
    m_sectionsStale = true;
  }
}

void ChatsListState::syncSelection(std::optional<qint64> previousUserId) {
  const std::optional<qint64> current = selectedUserId();
  if (previousUserId == current)
    return;
  for (DialogListModel *model : {&m_dialogsModel, &m_pinnedModel, &m_unpinnedModel, &m_searchModel}) {
    for (const std::optional<qint64> &userId : {previousUserId, current}) {
      if (userId)
        model->refreshUser(*userId, DialogListModel::selectionRoles());
    }
  }
}

std::optional<qint64> ChatsListState::selectedUserId() const {
  return m_selectedDialog ? std::optional<qint64>(m_selectedDialog->userId()) : std::nullopt;
}

void ChatsListState::setCurrentUserId(std::optional<qint64> userId) {
  if (m_currentUserId == userId)
    return;
  m_currentUserId = userId;
  refreshTexts();
  emit currentUserIdChanged();
}

void ChatsListState::raiseReopenCount() {
  m_reopenCount = m_reopenCount.value_or(0) + 1;
  emit reopenCountChanged();
}

void ChatsListState::setSearchText(const QString &text) {
  if (m_searchText == text)
    return;
  m_searchText = text;
  emit searchTextChanged();
}

void ChatsListState::setDesktopLayout(bool desktop) {
  if (m_desktopLayout == desktop)
    return;
  m_desktopLayout = desktop;
  if ((desktop && m_sectionsStale) || (!desktop && m_flatStale))
    syncDialogModels();
  for (DialogListModel *model : {&m_dialogsModel, &m_pinnedModel, &m_unpinnedModel, &m_searchModel})
    model->refreshAll(DialogListModel::layoutRoles());
  emit layoutChanged();
}

void ChatsListState::setTypingMark(qint64 userId, bool typing) {
  if (typing == m_typingUsers.contains(userId))
    return;
  if (typing)
    m_typingUsers.insert(userId);
  else
    m_typingUsers.remove(userId);
  for (DialogListModel *model : {&m_dialogsModel, &m_pinnedModel, &m_unpinnedModel, &m_searchModel})
    model->refreshUser(userId, DialogListModel::typingRoles());
}

bool ChatsListState::hasUnsentMessages(qint64 userId) const {
  return m_context.outbox && m_currentUserId && m_context.outbox->hasFailed(*m_currentUserId, userId);
}

bool ChatsListState::presenceKnown() const {
  return !m_context.realtime || !m_context.realtime->connectionLost();
}

QDateTime ChatsListState::now() const {
  return m_context.clock ? m_context.clock->now() : QDateTime::currentDateTimeUtc();
}

QUrl ChatsListState::avatarSource(const UserProfile &row) const {
  return m_context.api.resolveMediaUrl(row.avatarUrl().value_or(QString()));
}

void ChatsListState::refreshPresence() {
  for (DialogListModel *model : {&m_dialogsModel, &m_pinnedModel, &m_unpinnedModel, &m_searchModel})
    model->refreshAll(DialogListModel::presenceRoles());
}

QString ChatsListState::draftText(qint64 userId) const {
  return m_context.drafts && m_currentUserId ? m_context.drafts->text(*m_currentUserId, userId) : QString();
}

void ChatsListState::refreshTexts() {
  for (DialogListModel *model : {&m_dialogsModel, &m_pinnedModel, &m_unpinnedModel, &m_searchModel})
    model->refreshAll({});
}
