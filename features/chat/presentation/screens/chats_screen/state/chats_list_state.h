#pragma once

#include "app_context.h"
#include "chat_api.h"
#include "dialog_list_model.h"
#include "dialog_row.h"
#include "dialog_row_context.h"

#include <QObject>
#include <QSet>

#include <optional>

#include <qcoro/qcorotask.h>

// The dialog list's data and its merge rules: where the rows come from (the per-user cache,
// then the server), how a server list is merged with what the client knows (the local
// clear/delete/read overrides and the never-lowered unread count), the order, the selection and
// the pinned reorder. Every change goes through `redraw`, which stores the new values and brings
// the list models up to date with the smallest changes.
class ChatsListState : public QObject, public DialogRowContext {
  Q_OBJECT

public:
  // One redraw: the values to store; absent ones stay as they are.
  struct Redraw {
    std::optional<DialogRows> dialogs;
    bool dialogsSorted = true; // the new dialogs are in list order (not cached file order)
    std::optional<DialogRows> searchResults;
    std::optional<std::optional<DialogRow>> selectedDialog;
    std::optional<bool> isLoading;
    std::optional<bool> isSearching;
    bool raiseConversationGeneration = false;

    Redraw &withDialogs(DialogRows rows, bool sorted = true) {
      dialogs = std::move(rows);
      dialogsSorted = sorted;
      return *this;
    }
    Redraw &withSearchResults(DialogRows rows) {
      searchResults = std::move(rows);
      return *this;
    }
    Redraw &withSelection(std::optional<DialogRow> row) {
      selectedDialog.emplace(std::move(row));
      return *this;
    }
    Redraw &withLoading(bool loading) {
      isLoading = loading;
      return *this;
    }
    Redraw &withSearching(bool searching) {
      isSearching = searching;
      return *this;
    }
    Redraw &withNewConversation() {
      raiseConversationGeneration = true;
      return *this;
    }
  };

  explicit ChatsListState(const AppContext &context, QObject *parent = nullptr);
  ~ChatsListState() override;

  const AppContext &context() const { return m_context; }
  const ChatApi &api() const { return m_api; }

  // Read from secure storage; loads the cache, then the server.
  QCoro::Task<> initAccount();
  // Reads the account again after the storage failed.
  void retryStorage();
  // One reload at a time; asks made meanwhile collapse into one follow-up.
  QCoro::Task<> reloadDialogs(bool showLoading = false);
  // Merges one server answer into the list.
  void applyDialogs(const QList<UserProfile> &serverRows);
  // The pinned rows in pin order: the row at `oldIndex` goes to the gap `newIndex`.
  QCoro::Task<> reorderPinnedDialogs(int oldIndex, int newIndex);
  bool clearSelection();

  void redraw(const Redraw &change);

  // Fields.
  std::optional<qint64> currentUserId() const override { return m_currentUserId; }
  void setCurrentUserId(std::optional<qint64> userId);
  const DialogRows &dialogs() const { return m_dialogs; }
  bool dialogsSorted() const { return m_dialogsSorted; }
  const DialogRows &searchResults() const { return m_searchResults; }
  const std::optional<DialogRow> &selectedDialog() const { return m_selectedDialog; }
  std::optional<qint64> selectedUserId() const override;
  bool isLoading() const { return m_isLoading; }
  bool isSearching() const { return m_isSearching; }
  // The secure storage failed when the account was read: the list says so and offers a retry.
  bool storageUnavailable() const { return m_storageUnavailable; }
  bool reloadInFlight() const { return m_reloadInFlight; }
  bool reloadRequested() const { return m_reloadRequested; }
  QSet<qint64> &clearedDialogIds() { return m_clearedDialogIds; }
  QSet<qint64> &removedDialogIds() { return m_removedDialogIds; }
  QSet<qint64> &readDialogIds() { return m_readDialogIds; }
  int conversationGeneration() const { return m_conversationGeneration; }
  std::optional<int> reopenCount() const { return m_reopenCount; }
  void raiseReopenCount();
  // The search field's text, held here because a reload refreshes the results of its query.
  const QString &searchText() const { return m_searchText; }
  void setSearchText(const QString &text);

  // The row context.
  bool desktopLayout() const override { return m_desktopLayout; }
  void setDesktopLayout(bool desktop);
  bool isUserTyping(qint64 userId) const override { return m_typingUsers.contains(userId); }
  bool presenceKnown() const override;
  bool hasUnsentMessages(qint64 userId) const override;
  // Marks or unmarks a typing peer; redraws that peer's rows only when the mark changes.
  void setTypingMark(qint64 userId, bool typing);
  QDateTime now() const override;
  QUrl avatarSource(const UserProfile &row) const override;
  QString draftText(qint64 userId) const override;
  // Re-renders every row, for a language switch.
  void refreshTexts();
  // Re-renders the presence of every row, when it becomes known or unknown.
  void refreshPresence();

  DialogListModel *dialogsModel() { return &m_dialogsModel; }
  DialogListModel *pinnedModel() { return &m_pinnedModel; }
  DialogListModel *unpinnedModel() { return &m_unpinnedModel; }
  DialogListModel *searchModel() { return &m_searchModel; }

signals:
  void currentUserIdChanged();
  void dialogsChanged();
  void searchResultsChanged();
  void selectionChanged();
  void loadingChanged();
  void searchingChanged();
  void conversationGenerationChanged();
  void reopenCountChanged();
  void searchTextChanged();
  void layoutChanged();
  void storageUnavailableChanged();

private:
  void syncDialogModels();
  void syncSelection(std::optional<qint64> previousUserId);

  const AppContext &m_context;
  ChatApi m_api;

  std::optional<qint64> m_currentUserId;
  DialogRows m_dialogs;
  bool m_dialogsSorted = true;
  DialogRows m_searchResults;
  std::optional<DialogRow> m_selectedDialog;
  bool m_isLoading = true;
  bool m_isSearching = false;
  bool m_storageUnavailable = false;
  bool m_reloadInFlight = false;
  bool m_reloadRequested = false;
  QSet<qint64> m_typingUsers;
  QSet<qint64> m_clearedDialogIds;
  QSet<qint64> m_removedDialogIds;
  QSet<qint64> m_readDialogIds;
  int m_conversationGeneration = 0;
  std::optional<int> m_reopenCount;
  QString m_searchText;
  bool m_desktopLayout = true;
  // Which models follow `m_dialogs` right now: the flat list on mobile, the two desktop sections
  // on desktop; the other side catches up when the layout changes.
  bool m_flatStale = false;
  bool m_sectionsStale = false;

  DialogListModel m_dialogsModel;
  DialogListModel m_pinnedModel;
  DialogListModel m_unpinnedModel;
  DialogListModel m_searchModel;
};
