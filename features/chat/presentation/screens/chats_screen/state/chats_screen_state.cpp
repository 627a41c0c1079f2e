/*
 * Turns the list state's changes into what the view binds to and keeps one conversation in step
 * with the selection. Input goes from the view through openUser, the search or the row gestures
 * into the list state, whose signals come back here and are passed on or lead to syncConversation.
 * On desktop the selected row decides the single conversation in the pane; on mobile each opened
 * dialog becomes a page on a stack, and closing it reloads the list. The layout follows from the
 * window width, so both paths test isDesktop first.
 */
#include "chats_screen_state.h"

#include "adaptive_layout.h"
#include "app_strings.h"
#include "await_signal.h"
#include "caret_blink.h"
#include "chat_realtime_service.h"
#include "chats_desktop_alerts.h"
#include "chats_desktop_frame.h"
#include "chats_dialog_actions.h"
#include "chats_list_state.h"
#include "chats_realtime_handler.h"
#include "chats_screen_controller.h"
#include "chats_search.h"
#include "dialog_ordering.h"
#include "dialog_row_format.h"
#include "dropped_task.h"
#include "frame_ticker.h"
#include "plain_text.h"
#include "platform_services.h"
#include "ui_request.h"

// Members are initialized in the order the class declares them, so the list and the frame must
// stay declared before the parts that receive them. The context is kept by reference and must
// outlive the screen. Its clock is dereferenced and must be set, while the platform may be null,
// which leaves the alerts with an empty Desktop.
ChatsScreenState::ChatsScreenState(const AppContext &context, ChatsScreenController *controller,
                                   std::function<void()> desktopMenuAction, ConversationFactory conversationFactory,
                                   QObject *parent)
    : QObject(parent), m_context(context), m_list(new ChatsListState(context, this)),
      m_frame(new ChatsDesktopFrame(this)), m_searchCaret(new CaretBlink(*context.clock, context.caretFlashTime, this)),
      m_realtime(new ChatsRealtimeHandler(m_list, this)),
      m_search(new ChatsSearch(m_list, m_frame, this)), m_actions(new ChatsDialogActions(m_list, this)),
      m_alerts(new ChatsDesktopAlerts(
          context.platform ? ChatsDesktopAlerts::Desktop{context.platform->window.get(),
                                                         context.platform->notifications.get(),
                                                         context.platform->launcherBadge.get(), context.preferences}
                           : ChatsDesktopAlerts::Desktop{},
          [this] { return openPeer(); }, [this](qint64 userId) { openDialog(userId); }, this)),
      m_frameClock(new FrameClock(*context.clock, this)),
      m_desktopMenuAction(std::move(desktopMenuAction)), m_conversationFactory(std::move(conversationFactory)) {
  QObject::connect(m_list, &ChatsListState::loadingChanged, this, &ChatsScreenState::loadingChanged);
  QObject::connect(m_list, &ChatsListState::searchingChanged, this, &ChatsScreenState::searchingChanged);
  QObject::connect(m_list, &ChatsListState::searchTextChanged, this, &ChatsScreenState::searchTextChanged);
  // showsSearchResults depends on the text as well as on the mode but notifies through
  // searchingChanged, so a text change has to raise that signal too.
  QObject::connect(m_list, &ChatsListState::searchTextChanged, this, &ChatsScreenState::searchingChanged);
  QObject::connect(m_list, &ChatsListState::layoutChanged, this, &ChatsScreenState::layoutChanged);
  QObject::connect(m_list, &ChatsListState::selectionChanged, this, [this] {
    emit selectionChanged();
    syncConversation();
  });
  // The generation is part of the conversation key and the reopen count part of its arguments, so
  // a change of either can matter while the selection stays the same.
  QObject::connect(m_list, &ChatsListState::conversationGenerationChanged, this, &ChatsScreenState::syncConversation);
  QObject::connect(m_list, &ChatsListState::reopenCountChanged, this, &ChatsScreenState::syncConversation);
  QObject::connect(m_list, &ChatsListState::dialogsChanged, this, [this] { m_alerts->updateUnread(m_list->dialogs()); });
  QObject::connect(m_realtime, &ChatsRealtimeHandler::messageReceived, this,
                   [this](const DialogRow &row) { m_alerts->messageReceived(row, m_list->currentUserId()); });
  QObject::connect(m_actions, &ChatsDialogActions::activeRequestChanged, this, &ChatsScreenState::activeRequestChanged);
  QObject::connect(m_frame, &ChatsDesktopFrame::focusSearchRequested, this, &ChatsScreenState::focusSearchRequested);
  QObject::connect(AppStrings::instance(), &AppStrings::changed, this, [this] {
    m_list->refreshTexts();
    syncConversation(); // the title of the dialog with oneself follows the language
  });
  QObject::connect(m_list, &ChatsListState::storageUnavailableChanged, this,
                   &ChatsScreenState::storageUnavailableChanged);
  if (ChatRealtimeService *realtime = context.realtime) {
    QObject::connect(realtime, &ChatRealtimeService::connectionLostChanged, this,
                     &ChatsScreenState::handleConnectionLostChanged);
    // Back after an outage: whatever arrived meanwhile comes with one reload.
    QObject::connect(realtime, &ChatRealtimeService::opened, this, [this](bool missedEvents) {
      if (missedEvents)
        runDropped(m_list->reloadDialogs());
    });
  }
  setController(controller);
  // Started last, so that changes the loading reports find the connections above in place.
  runDropped(m_list->initAccount());
}

bool ChatsScreenState::connecting() const {
  return !m_list->presenceKnown();
}

// The presence is refreshed before the signal because connecting() reads its answer from the
// list's presenceKnown.
void ChatsScreenState::handleConnectionLostChanged() {
  m_list->refreshPresence();
  emit connectingChanged();
}

bool ChatsScreenState::storageUnavailable() const {
  return m_list->storageUnavailable();
}

void ChatsScreenState::retryStorage() {
  m_list->retryStorage();
}

ChatsScreenState::~ChatsScreenState() {
  if (m_controller)
    m_controller->detach(this);
}

// A controller holds one callback, so the old one is released before the new one is attached.
// Passing null only detaches.
void ChatsScreenState::setController(ChatsScreenController *controller) {
  if (m_controller == controller)
    return;
  if (m_controller)
    m_controller->detach(this);
  m_controller = controller;
  if (m_controller) {
    // The controller can outlive the screen, so the callback holds a guarded pointer and answers
    // false once the screen is gone.
    QPointer self(this);
    m_controller->attach(this, [self] { return self ? self->clearSelection() : false; });
  }
}

DialogListModel *ChatsScreenState::dialogsModel() const {
  return m_list->dialogsModel();
}
DialogListModel *ChatsScreenState::pinnedModel() const {
  return m_list->pinnedModel();
}
DialogListModel *ChatsScreenState::unpinnedModel() const {
  return m_list->unpinnedModel();
}
DialogListModel *ChatsScreenState::searchModel() const {
  return m_list->searchModel();
}
bool ChatsScreenState::isLoading() const {
  return m_list->isLoading();
}
bool ChatsScreenState::isSearching() const {
  return m_list->isSearching();
}
QString ChatsScreenState::searchText() const {
  return m_list->searchText();
}
bool ChatsScreenState::searchFocused() const {
  return m_search->searchFocused();
}
bool ChatsScreenState::hasSelection() const {
  return m_list->selectedDialog().has_value();
}
qint64 ChatsScreenState::selectedUserIdOrZero() const {
  return m_list->selectedUserId().value_or(0);
}
UiRequest *ChatsScreenState::activeRequest() const {
  return m_actions->activeRequest();
}

// Search mode alone is not enough: a text of blanks only, such as "  ", trims to empty and keeps
// the dialog list showing.
bool ChatsScreenState::showsSearchResults() const {
  return m_list->isSearching() && !PlainText::trim(m_list->searchText()).isEmpty();
}

void ChatsScreenState::setSearchText(const QString &text) {
  m_search->setSearchText(text);
}

void ChatsScreenState::setSearchFocused(bool focused) {
  if (focused == m_search->searchFocused())
    return;
  m_search->setSearchFocused(focused);
  emit searchFocusedChanged();
}

// The stored width starts as NaN, which equals nothing, so the first width always gets through.
// The list learns the layout before the conversation is synced and the view is told.
void ChatsScreenState::setWindowWidth(double width) {
  if (width == m_windowWidth)
    return;
  m_windowWidth = width;
  m_list->setDesktopLayout(isDesktop());
  syncConversation();
  emit layoutChanged();
}

bool ChatsScreenState::isDesktop() const {
  return AdaptiveLayout::isDesktop(m_windowWidth);
}

// Null also when the top page has been destroyed but its entry is still on the stack.
QObject *ChatsScreenState::mobileConversation() const {
  return m_mobilePages.isEmpty() ? nullptr : m_mobilePages.last().data();
}

void ChatsScreenState::openDialog(qint64 userId) {
  const qsizetype at = DialogOrdering::indexOfUser(m_list->dialogs(), userId);
  if (at >= 0)
    openUser(*m_list->dialogs()[at]);
}

void ChatsScreenState::openSearchResult(qint64 userId) {
  const qsizetype at = DialogOrdering::indexOfUser(m_list->searchResults(), userId);
  if (at >= 0)
    openUser(*m_list->searchResults()[at]);
}

// Marks the dialog read locally, then either selects it (desktop) or pushes a page (mobile). The
// list changes are gathered in one Redraw, so the row, the search result and the selection change
// together.
void ChatsScreenState::openUser(const UserProfile &profile) {
  const qint64 peer = profile.userId();
  const bool desktop = isDesktop();
  // Read before the redraw below, which may itself select this peer.
  const bool wasSelected = m_list->selectedUserId() == peer;
  // The row is built with no unread messages, and from here on it replaces `profile`, which may
  // refer to a row that the redraw exchanges.
  const DialogRow opened(profile.unreadCount() > 0 ? DialogOrdering::withUnreadCount(profile, 0) : profile);

  m_list->readDialogIds().insert(peer);
  m_alerts->dialogOpened(peer);
  ChatsListState::Redraw change;
  DialogRows dialogs = m_list->dialogs();
  if (const qsizetype at = DialogOrdering::indexOfUser(dialogs, peer); at >= 0) {
    dialogs[at] = opened;
    // The row is replaced in place; the rows are sorted again only when the list does not report
    // them as sorted.
    change.withDialogs(m_list->dialogsSorted() ? std::move(dialogs) : DialogOrdering::sortDialogs(std::move(dialogs)));
  }
  if (!m_list->searchResults().isEmpty()) {
    DialogRows results = m_list->searchResults();
    if (const qsizetype at = DialogOrdering::indexOfUser(results, peer); at >= 0) {
      results[at] = opened;
      change.withSearchResults(std::move(results));
    }
  }
  // On mobile the selection is refreshed only if this peer already holds it; opening a page does
  // not select.
  if (wasSelected || desktop)
    change.withSelection(opened);
  m_list->redraw(change);

  if (!desktop) {
    runDropped(pushConversation(opened));
    return;
  }
  // Choosing the dialog that is already open leaves its key unchanged, so the raised count is what
  // tells the conversation, by way of syncConversation.
  if (wasSelected)
    m_list->raiseReopenCount();
  // Opening a dialog on desktop also ends the search: mode and results go first, then the frame
  // and the text.
  m_list->redraw(ChatsListState::Redraw().withSelection(opened).withSearching(false).withSearchResults({}));
  m_frame->collapseAfterSearch();
  m_search->setSearchText(QString());
}

// Desktop arguments carry the reopen count and an onClose that clears the selection. For mobile
// both are left unset here, and pushConversation supplies its own onClose.
ChatScreenParams ChatsScreenState::conversationArgs(const DialogRow &row, bool desktop) const {
  ChatScreenParams args;
  args.peerUserId = row.userId();
  args.title = DialogRowFormat::buildUserTitle(*row, m_list->currentUserId(), *AppStrings::instance());
  args.desktopMode = desktop;
  if (desktop)
    args.reopenCount = m_list->reopenCount();
  // The callbacks are handed to the conversation and may run after the screen is gone, so each
  // checks this pointer first.
  QPointer self(const_cast<ChatsScreenState *>(this));
  args.onOpenDialog = [self](const UserProfile &user) {
    if (self)
      self->openUser(user);
  };
  if (desktop) {
    args.onClose = [self] {
      if (self)
        self->clearSelection();
    };
  }
  return args;
}

// Brings the desktop pane in line with the selection; calling it again without a change does
// nothing. The key joins peer and generation: peer 42 in generation 3 gives "42:3", and generation
// 4 gives "42:4" and thus a new conversation. On mobile or without a selection the key is empty
// and the pane is cleared.
void ChatsScreenState::syncConversation() {
  const std::optional<DialogRow> &selected = m_list->selectedDialog();
  const QString key = isDesktop() && selected ? QString::number(selected->userId()) + QLatin1Char(':') +
                                                    QString::number(m_list->conversationGeneration())
                                              : QString();
  if (key == m_conversationKey) {
    // The same conversation: it hears of a new title or reopen count.
    if (!m_conversation.state || !selected)
      return;
    const ChatScreenParams args = conversationArgs(*selected, true);
    if (args.title == m_conversationTitle && args.reopenCount == m_conversationReopenCount)
      return;
    // Stored before the conversation is updated, so a sync set off by the update finds nothing
    // new.
    m_conversationTitle = args.title;
    m_conversationReopenCount = args.reopenCount;
    if (m_conversation.update) {
      m_conversation.update(args);
    } else {
      m_conversation.state->setProperty("title", args.title);
      m_conversation.state->setProperty("reopenCount", args.reopenCount.value_or(0));
    }
    return;
  }
  const ConversationHandle previous = m_conversation;
  // The handle is emptied first, so with an empty key or no factory the pane ends up with no
  // conversation.
  m_conversation = {};
  m_conversationKey = key;
  if (!key.isEmpty() && m_conversationFactory) {
    const ChatScreenParams args = conversationArgs(*selected, true);
    m_conversationTitle = args.title;
    m_conversationReopenCount = args.reopenCount;
    m_conversation = m_conversationFactory(m_context, args, this);
  }
  emit conversationChanged();
  if (previous.state)
    previous.state->deleteLater(); // after the pane has let go of it
}

// The row is taken by value because the coroutine is suspended for as long as the page is open,
// long after the caller's row may have gone.
QCoro::Task<> ChatsScreenState::pushConversation(DialogRow row) {
  QPointer self(this);
  ChatScreenParams args = conversationArgs(row, false);
  // onClose has to be in the arguments before the page exists, so it shares this holder, which is
  // filled once the factory returns.
  auto page = std::make_shared<QPointer<QObject>>();
  args.onClose = [self, page] {
    if (!self || !*page)
      return;
    // The page leaves the stack and the view is told before deletion is queued. Its destruction
    // then resumes the coroutine below.
    self->m_mobilePages.removeAll(*page);
    emit self->mobileConversationChanged();
    (*page)->deleteLater();
  };
  if (m_conversationFactory)
    *page = m_conversationFactory(m_context, args, this).state;
  if (*page) {
    m_mobilePages.append(*page);
    emit mobileConversationChanged();
    co_await awaitSignal(page->data(), &QObject::destroyed); // the page is closed
    if (!self)
      co_return;
  }
  // Reached after the page is closed, or at once when no page was made.
  co_await m_list->reloadDialogs();
}

// Entries of pages already destroyed are dropped from the top first, so the page taken below is a
// live one. Deleting it resumes its pushConversation, which reloads the dialogs.
void ChatsScreenState::closeMobileConversation() {
  while (!m_mobilePages.isEmpty() && !m_mobilePages.last())
    m_mobilePages.removeLast();
  if (m_mobilePages.isEmpty())
    return;
  QObject *page = m_mobilePages.takeLast();
  emit mobileConversationChanged();
  page->deleteLater();
}

void ChatsScreenState::showDialogActions(qint64 userId, double x, double y) {
  m_actions->showDialogActions(userId, QPointF(x, y));
}

void ChatsScreenState::rowSecondaryClicked(qint64 userId, double x, double y) {
  if (isDesktop())
    showDialogActions(userId, x, y);
}

void ChatsScreenState::rowLongPressed(qint64 userId, double x, double y) {
  if (!isDesktop())
    showDialogActions(userId, x, y);
}

void ChatsScreenState::reorderPinnedDialogs(int oldIndex, int newIndex) {
  runDropped(m_list->reorderPinnedDialogs(oldIndex, newIndex));
}

bool ChatsScreenState::clearSelection() {
  return m_list->clearSelection();
}

void ChatsScreenState::triggerDesktopMenuButton() {
  if (m_desktopMenuAction)
    m_desktopMenuAction();
}

void ChatsScreenState::handleDesktopListResize(double dx) {
  m_frame->handleDesktopListResize(dx, ChatsDesktopFrame::maxListWidth(m_windowWidth));
}

void ChatsScreenState::expandCollapsedSearch() {
  m_frame->expandForSearch(ChatsDesktopFrame::maxListWidth(m_windowWidth));
}

// With the list collapsed nothing is emitted here; a focus request from the frame reaches the view
// through the connection made in the constructor.
void ChatsScreenState::focusSearch() {
  if (isDesktop() && m_frame->desktopListCollapsed())
    expandCollapsedSearch();
  else
    emit focusSearchRequested();
}

std::optional<qint64> ChatsScreenState::openPeer() const {
  if (isDesktop())
    return m_list->selectedUserId();
  // Searches from the top down and skips destroyed pages. A page without a "peerUserId" property
  // would give 0, not an empty result.
  for (qsizetype i = m_mobilePages.size() - 1; i >= 0; --i) {
    if (const QObject *page = m_mobilePages[i].data())
      return page->property("peerUserId").toLongLong();
  }
  return std::nullopt;
}

bool ChatsScreenState::openAdjacentDialog(int step) {
  const DialogRows &rows = m_list->dialogs();
  if (rows.isEmpty() || step == 0)
    return false;
  const std::optional<qint64> open = openPeer();
  const qsizetype at = open ? DialogOrdering::indexOfUser(rows, *open) : -1;
  // An open peer missing from the list counts as none open, and then only the sign of `step`
  // matters: with 5 rows, -2 goes to index 4. There is no wrapping: from index 4 a step of 1 gives
  // 5, which is refused.
  qsizetype next = at < 0 ? (step > 0 ? 0 : rows.size() - 1) : at + step;
  if (next < 0 || next >= rows.size() || next == at)
    return false;
  openUser(*rows[next]);
  return true;
}
