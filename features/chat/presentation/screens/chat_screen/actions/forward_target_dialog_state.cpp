/*
 * Keeps the state behind a picker of forward targets: two lists, the user's dialogs and the people
 * a search found, one of which at a time is handed to the row model. Typing swaps the list at once
 * and restarts a single-shot timer, whose timeout runs the search. The two loading coroutines
 * check after their wait that the object still exists and is open, so close() is final: nothing
 * here sets m_open back to true.
 */
#include "forward_target_dialog_state.h"

#include "app_language.h"
#include "clock.h"
#include "forward_target_list_model.h"
#include "plain_text.h"

#include <QPointer>

ForwardTargetDialogState::ForwardTargetDialogState(ChatApi api, ApiConfig config, Clock &clock,
                                                   std::optional<qint64> ownUserId, AppLanguage *language,
                                                   QObject *parent)
    : QObject(parent), m_api(std::move(api)), m_clock(clock), m_ownUserId(ownUserId), m_language(language),
      m_items(new ForwardTargetListModel(std::move(config), ownUserId, this)),
      m_searchTimer(clock.createTimer(this).release()) {
  m_searchTimer->setSingleShot(true);
  QObject::connect(m_searchTimer, &ClockTimer::timeout, this, [this] { runSearch(m_searchText); });
  if (language)
    QObject::connect(language, &AppLanguage::localeChanged, this, &ForwardTargetDialogState::rebuild);
}

bool ForwardTargetDialogState::isRu() const {
  return m_language ? m_language->isRu() : true;
}

ForwardTargetDialogState::~ForwardTargetDialogState() = default;

void ForwardTargetDialogState::setSearchText(const QString &text) {
  if (text == m_searchText || !m_open)
    return;
  m_searchText = text;
  // The list follows at once (clearing the query brings the dialogs back); the search waits
  // for a pause in typing.
  rebuild();
  m_searchTimer->stop();
  m_searchTimer->start(kSearchDebounce);
}

bool ForwardTargetDialogState::showingSearch() const {
  return !PlainText::trim(m_searchText).isEmpty();
}

bool ForwardTargetDialogState::busy() const {
  return showingSearch() ? m_searching : m_dialogsLoading;
}

QString ForwardTargetDialogState::emptyText() const {
  if (busy() || m_items->count() > 0)
    return {};
  if (showingSearch())
    return isRu() ? QStringLiteral("Пользователи не найдены") : QStringLiteral("No users found");
  return isRu() ? QStringLiteral("Нет чатов") : QStringLiteral("No chats");
}

// Also runs on a language change: the model stores finished texts, so a new locale shows only once
// the rows are set again.
void ForwardTargetDialogState::rebuild() {
  m_items->setRows(showingSearch() ? m_searchResults : m_dialogs, m_clock.now(), isRu());
  emit changed();
}

QCoro::Task<> ForwardTargetDialogState::loadDialogs() {
  if (m_loadStarted)
    co_return;
  // Set before the first suspension, so a second call made while the request is running sends
  // nothing.
  m_loadStarted = true;
  if (!m_ownUserId)
    co_return;
  QPointer self(this);
  // The copy lives in the coroutine frame, so the request does not depend on a member of an object
  // that may be destroyed during the wait.
  const ChatApi api = m_api;
  QList<UserProfile> dialogs;
  bool ok = true;
  try {
    dialogs = co_await api.getDialogs(*m_ownUserId);
  } catch (...) {
    // The dialog then says there are no chats; searching still works.
    ok = false;
  }
  // The pointer is tested first, because m_open may be read only while the object exists.
  if (!self || !m_open)
    co_return;
  if (ok)
    m_dialogs = std::move(dialogs);
  // Cleared after a failure too; otherwise busy() would stay true and emptyText() would return
  // nothing.
  m_dialogsLoading = false;
  rebuild();
}

QCoro::Task<> ForwardTargetDialogState::runSearch(QString query) {
  query = PlainText::trim(query);
  if (query.isEmpty()) {
    if (m_open) {
      m_searchResults.clear();
      m_searching = false;
      rebuild();
    }
    co_return;
  }
  if (!m_open)
    co_return;
  m_searching = true;
  rebuild();
  QPointer self(this);
  const ChatApi api = m_api;
  const std::optional<qint64> own = m_ownUserId;
  QList<UserProfile> found;
  try {
    found = co_await api.searchUsers(query);
  } catch (...) {
    found.clear();
  }
  if (!self || !m_open)
    co_return;
  // One cannot look oneself up to forward to: the dialog list offers Saved Messages.
  found.removeIf([own](const UserProfile &user) { return own && user.userId() == *own; });
  m_searchResults = std::move(found);
  m_searching = false;
  rebuild();
}

void ForwardTargetDialogState::close() {
  m_open = false;
  m_searchTimer->stop();
}

// Searches the rows now shown, so a dialog hidden by a typed query is not found.
std::optional<UserProfile> ForwardTargetDialogState::profileFor(qint64 userId) const {
  for (const UserProfile &profile : m_items->rows())
    if (profile.userId() == userId)
      return profile;
  return std::nullopt;
}
