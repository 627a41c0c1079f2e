/*
 * Runs the people search by writing its mode and results into the list state, and folds the frame
 * back when the search ends. A text change starts one request, and a focus change only decides
 * whether to collapse.
 */
#include "chats_search.h"

#include "chats_desktop_frame.h"
#include "chats_list_state.h"
#include "dropped_task.h"
#include "plain_text.h"

#include <QPointer>

ChatsSearch::ChatsSearch(ChatsListState *list, ChatsDesktopFrame *frame, QObject *parent)
    : QObject(parent), m_list(list), m_frame(frame) {}

void ChatsSearch::setSearchText(const QString &text) {
  if (text == m_list->searchText())
    return;
  m_list->setSearchText(text);
  runDropped(onSearchChanged());
}

void ChatsSearch::setSearchFocused(bool focused) {
  if (focused == m_focused)
    return;
  m_focused = focused;
  handleSearchFocusChanged();
}

// The text is trimmed first, so blanks alone end the search without a request.
QCoro::Task<> ChatsSearch::onSearchChanged() {
  const QString query = PlainText::trim(m_list->searchText());
  if (query.isEmpty()) {
    if (!m_focused && m_list->desktopLayout())
      m_frame->collapseAfterSearch();
    m_list->redraw(ChatsListState::Redraw().withSearchResults({}).withSearching(false));
    co_return;
  }
  m_list->redraw(ChatsListState::Redraw().withSearching(true));
  QPointer self(this);
  const ChatApi api = m_list->api();
  const std::optional<qint64> me = m_list->currentUserId();
  DialogRows results;
  try {
    const QList<UserProfile> users = co_await api.searchUsers(query);
    // The signed-in user is left out; when no user id is known, nobody is.
    for (const UserProfile &user : users) {
      if (user.userId() != me)
        results.append(DialogRow(user));
    }
  } catch (...) {
    results.clear(); // a failed search shows "nothing found" while the query stays
  }
  // The screen may have closed during the request, so the guard is checked before any member is
  // used.
  if (!self)
    co_return;
  m_list->redraw(ChatsListState::Redraw().withSearchResults(std::move(results)));
}

// Acts only when focus is lost with a blank text and the list was expanded from its collapsed
// form.
void ChatsSearch::handleSearchFocusChanged() {
  if (m_focused || !m_frame->searchExpandedFromCollapsed() || !PlainText::trim(m_list->searchText()).isEmpty())
    return;
  m_frame->collapseAfterSearch();
  m_list->redraw(ChatsListState::Redraw().withSearchResults({}).withSearching(false));
}
