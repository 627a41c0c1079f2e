/*
 * Loads a conversation's data through coroutines and merges it into the screen's list model. Each
 * load remembers the screen's generation and holds a QPointer to the store; after a wait it checks
 * both, so an answer for an earlier peer or a destroyed store changes nothing. Newest pages go
 * through applyNewestPage, which reconciles them with paged-in history and pending messages, while
 * older pages are put in front. Flags keep loads of the same kind from overlapping, and local
 * edits are written back only once they have been read.
 */
#include "chat_message_store.h"

#include "await_signal.h"
#include "chat_screen_state.h"
#include "clock.h"
#include "local_message_edit_storage.h"
#include "message_list_model.h"
#include "message_navigator.h"
#include "message_order.h"

#include <QPointer>
#include <QSet>

#include <algorithm>

ChatMessageStore::ChatMessageStore(ChatScreenState &screen)
    : m_screen(screen), m_syncTimer(screen.clock().createTimer(this).release()),
      m_jumpTimer(screen.clock().createTimer(this).release()),
      m_loadJumpTimer(screen.clock().createTimer(this).release()) {
  // Without this a started sync timer would reload again and again, and the jump timer would keep
  // pulling the list back to the newest end.
  for (ClockTimer *timer : {m_syncTimer, m_jumpTimer, m_loadJumpTimer})
    timer->setSingleShot(true);
  QObject::connect(m_syncTimer, &ClockTimer::timeout, this, [this] { loadMessages(); });
  QObject::connect(m_jumpTimer, &ClockTimer::timeout, this, [this] { m_screen.listController()->jumpToLatest(); });
}

ChatMessageStore::~ChatMessageStore() = default;

int ChatMessageStore::compareMessagesByOrder(const ChatMessage &a, const ChatMessage &b) {
  return MessageOrder::compare(a, b);
}

// Takes over b's pending flag before comparing, so a pending message and its confirmed copy are
// equal if nothing else differs.
bool ChatMessageStore::sameMessage(const ChatMessage &a, const ChatMessage &b) {
  ChatMessage::Fields left = a.fields();
  left.isPending = b.isPending();
  return left == b.fields();
}

bool ChatMessageStore::sameMessageLists(const QList<ChatMessage> &a, const QList<ChatMessage> &b) {
  // Lists sharing the same data are equal without a walk through their messages.
  if (a.isSharedWith(b))
    return true;
  if (a.size() != b.size())
    return false;
  for (qsizetype i = 0; i < a.size(); ++i)
    if (!sameMessage(a[i], b[i]))
      return false;
  return true;
}

bool ChatMessageStore::sameUser(const std::optional<UserProfile> &a, const std::optional<UserProfile> &b) {
  if (!a && !b)
    return true;
  if (!a || !b)
    return false;
  // The last-seen time is ignored while a user is online, so a new timestamp alone does not count
  // as a profile change.
  const auto lastSeen = [](const UserProfile &u) {
    return u.isOnline() ? QString() : u.lastSeenAt().value_or(QString());
  };
  return a->userId() == b->userId() && a->username() == b->username() && a->firstName() == b->firstName() &&
         a->lastName() == b->lastName() && a->avatarUrl() == b->avatarUrl() &&
         a->showOnlineStatus() == b->showOnlineStatus() && a->isOnline() == b->isOnline() &&
         lastSeen(*a) == lastSeen(*b);
}

QCoro::Task<> ChatMessageStore::loadParticipants() {
  // The coroutine may resume after this object is gone, so self has to be tested before any member
  // is touched. The api and storage are local copies for the same reason.
  QPointer self(this);
  const quint64 generation = m_screen.generation();
  const qint64 peer = m_screen.peerUserId();
  const ChatApi api = m_screen.api();
  const SecureStorageService storage = m_screen.storage();
  std::optional<QString> avatar;
  try {
    avatar = co_await storage.readAvatar();
  } catch (...) {
    // A store that cannot be read leaves the placeholder avatar.
  }
  if (!self || generation != m_screen.generation())
    co_return;
  const std::optional<UserProfile> fetched = co_await api.findUserById(peer);
  if (!self || generation != m_screen.generation())
    co_return;
  // No stored avatar becomes an empty string, which still differs from an owner avatar that was
  // never set. The first load therefore reports the participants even when there is no picture.
  const QString ownAvatar = avatar.value_or(QString());
  if (std::optional<QString>(ownAvatar) != m_screen.ownAvatarUrl() || !sameUser(m_screen.peerProfile(), fetched))
    m_screen.setParticipants(ownAvatar, fetched);
}

QCoro::Task<> ChatMessageStore::loadMessages() {
  const std::optional<qint64> own = m_screen.ownUserId();
  if (!own)
    co_return;
  // However many calls arrive during a load, they collapse into one follow-up.
  if (m_loadInFlight) {
    m_reloadPending = true;
    co_return;
  }
  m_loadInFlight = true;
  QPointer self(this);
  const quint64 generation = m_screen.generation();
  const qint64 peer = m_screen.peerUserId();
  const ChatApi api = m_screen.api();
  try {
    const DialogPage page = co_await api.getDialog(peer, *own);
    // A page of an earlier peer is dropped; the follow-up below loads the current one.
    if (self && generation == m_screen.generation() && applyNewestPage(page)) {
      m_loadJumpTimer->start(kJumpDelay);
      co_await awaitSignal(m_loadJumpTimer, &ClockTimer::timeout);
      if (self && generation == m_screen.generation())
        m_screen.listController()->jumpToLatest();
    }
  } catch (...) {
    // A failed load keeps the messages already shown and only ends the loading state.
    if (self && generation == m_screen.generation())
      setIsLoading(false);
  }
  if (!self)
    co_return;
  // Cleared whatever the generation: a load for the new peer may have been queued behind this one,
  // and it would never run if the flag stayed set.
  m_loadInFlight = false;
  if (m_reloadPending) {
    m_reloadPending = false;
    loadMessages();
  }
}

// Builds the new list as older history, then the page, then pending messages. For example, with 1
// to 100 loaded and a page of 51 to 100 that lacks 60, messages 1 to 50 stay if the server reports
// more, and 60 is dropped because it lies within the page's range but is absent from it.
bool ChatMessageStore::applyNewestPage(const DialogPage &page) {
  MessageListModel &model = *m_screen.messages();
  QSet<qint64> fetched;
  qint64 floor = 0;
  for (const ChatMessage &m : page.messages) {
    fetched.insert(m.id());
    // The first id sets the floor, as starting from 0 would keep std::min at 0 for positive ids.
    floor = fetched.size() == 1 ? m.id() : std::min(floor, m.id());
  }

  QList<ChatMessage> older;
  QList<ChatMessage> pending;
  const QList<ChatMessage> current = model.messages();
  for (const ChatMessage &m : current) {
    if (m.isPending())
      pending.append(m);
    else if (page.hasMore && !fetched.contains(m.id()) && m.id() < floor)
      older.append(m);
  }
  // Paged-in history survives a refresh only while the server still reports more of it.
  QList<ChatMessage> merged = older;
  merged.append(page.messages);
  merged.append(pending);

  const bool listChanged = !sameMessageLists(current, merged);
  // When older history is kept, the page's hasMore speaks of what precedes the page, not of what
  // precedes that history, so the current flag stands.
  const bool moreChanged = older.isEmpty() && m_hasMore != page.hasMore;
  // The loading check matters for an empty dialog: neither list nor flag changes, yet the loading
  // state must still end.
  if (!listChanged && !moreChanged && !m_isLoading)
    return false;

  if (listChanged)
    model.setMessages(merged);
  if (older.isEmpty())
    setHasMore(page.hasMore);
  QSet<qint64> ids;
  ids.reserve(merged.size());
  for (const ChatMessage &m : merged)
    ids.insert(m.id());
  // Row keys and local edits of messages that left the list go with them.
  model.retainRowKeys(ids);
  m_localEdits = m_localEdits.retainedFor(ids);
  setIsLoading(false);
  m_screen.afterMessagesChanged(true);
  // A pin whose message is not in the merged list is cleared. Otherwise the signal goes out
  // although the id is the same, since the preview is built from the message and that may have
  // changed.
  if (m_pinnedMessageId && !ids.contains(*m_pinnedMessageId))
    setPinnedMessageId(std::nullopt);
  else
    emit pinnedChanged();
  persistLocalMessageEdits();
  // A change of only hasMore or the loading state returns false, so loadMessages does not jump.
  return listChanged;
}

QCoro::Task<> ChatMessageStore::loadMoreMessages() {
  const std::optional<qint64> own = m_screen.ownUserId();
  MessageListModel &model = *m_screen.messages();
  if (!own || !m_hasMore || m_loadingMore || model.isEmpty())
    co_return;
  // Set before the wait, so that further scroll events during the request do not fetch the same
  // page again.
  setLoadingMore(true);
  QPointer self(this);
  const quint64 generation = m_screen.generation();
  const qint64 peer = m_screen.peerUserId();
  // The first row is the oldest message, and its id tells the server where the next page ends.
  const qint64 beforeId = model.at(0).id();
  const ChatApi api = m_screen.api();
  try {
    const DialogPage page = co_await api.getDialog(peer, *own, beforeId);
    // The loading flag is left alone here: resetForPeerChange has its own clearing of it, and by
    // now it may belong to a request for the new peer.
    if (!self || generation != m_screen.generation())
      co_return;
    m_screen.messages()->prependMessages(page.messages);
    setHasMore(page.hasMore);
    setLoadingMore(false);
    // A pinned message older than the newest page may have come in with this page.
    emit pinnedChanged();
  } catch (...) {
    if (self && generation == m_screen.generation())
      setLoadingMore(false);
  }
}

QCoro::Task<> ChatMessageStore::loadPinnedMessage() {
  const std::optional<qint64> own = m_screen.ownUserId();
  if (!own)
    co_return;
  QPointer self(this);
  const quint64 generation = m_screen.generation();
  const ChatApi api = m_screen.api();
  const std::optional<qint64> pinned = co_await api.getPinnedMessage(m_screen.peerUserId(), *own);
  if (self && generation == m_screen.generation() && pinned != m_pinnedMessageId)
    setPinnedMessageId(pinned);
}

QCoro::Task<> ChatMessageStore::loadLocalMessageEdits() {
  const std::optional<qint64> own = m_screen.ownUserId();
  if (!own)
    co_return;
  QPointer self(this);
  const quint64 generation = m_screen.generation();
  const LocalMessageEditStorage storage(m_screen.storage());
  std::optional<LocalMessageEdits> edits;
  try {
    edits = co_await storage.load(own, m_screen.peerUserId());
  } catch (...) {
    // The store could not be read (a locked keychain): nothing is known about the stored
    // edits, so they are not written back either, and stay as they are.
  }
  if (!self || generation != m_screen.generation())
    co_return;
  // An empty optional means the read failed. The edits then start out empty in memory, and
  // persistLocalMessageEdits refuses to write them over the stored ones.
  m_localEditsKnown = edits.has_value();
  m_localEdits = edits.value_or(LocalMessageEdits());
}

void ChatMessageStore::persistLocalMessageEdits() {
  const std::optional<qint64> own = m_screen.ownUserId();
  if (!own || !m_localEditsKnown)
    return;
  // Everything the write needs is passed by value and so lives in the coroutine's frame. Captures
  // would belong to the temporary lambda, which is gone before the write finishes.
  [](LocalMessageEditStorage storage, std::optional<qint64> own, qint64 peer,
     LocalMessageEdits edits) -> QCoro::Task<> {
    try {
      co_await storage.persist(own, peer, std::move(edits));
    } catch (...) {
      // Kept for the next write.
    }
  }(LocalMessageEditStorage(m_screen.storage()), own, m_screen.peerUserId(), m_localEdits);
}

void ChatMessageStore::removeLocalEdit(qint64 messageId) {
  // Edits are dropped by naming the ones to keep, so the set holds every edited id except this
  // one.
  QSet<qint64> kept;
  for (const LocalMessageEdits::Entry &entry : m_localEdits.entries())
    if (entry.messageId != messageId)
      kept.insert(entry.messageId);
  m_localEdits = m_localEdits.retainedFor(kept);
}

QString ChatMessageStore::editedMessagesStorageKey() const {
  return LocalMessageEdits::storageKey(m_screen.ownUserId(), m_screen.peerUserId());
}

void ChatMessageStore::handleScrollForPagination(const MessageListController::Metrics &metrics) {
  if (!m_hasMore || m_loadingMore || m_loadInFlight || !metrics.attached)
    return;
  // The offset grows towards the oldest message: with a maxExtent of 5000, paging starts at an
  // offset of 4800.
  if (metrics.offset >= metrics.maxExtent - double(kPagingDistance))
    loadMoreMessages();
}

// Each call restarts the wait with its own delay, so a later request also replaces a shorter one
// that was nearly due.
void ChatMessageStore::scheduleMessagesSync(std::chrono::milliseconds delay) {
  m_syncTimer->stop();
  m_syncTimer->start(delay);
}

bool ChatMessageStore::isSyncScheduled() const {
  return m_syncTimer->isActive();
}

void ChatMessageStore::jumpToLatestMessageSoon() {
  m_jumpTimer->stop();
  m_jumpTimer->start(kJumpDelay);
}

void ChatMessageStore::setIsLoading(bool loading) {
  if (loading == m_isLoading)
    return;
  m_isLoading = loading;
  emit isLoadingChanged();
}

void ChatMessageStore::setHasMore(bool hasMore) {
  if (hasMore == m_hasMore)
    return;
  m_hasMore = hasMore;
  emit hasMoreChanged();
}

void ChatMessageStore::setLoadingMore(bool loadingMore) {
  if (loadingMore == m_loadingMore)
    return;
  m_loadingMore = loadingMore;
  emit loadingMoreChanged();
}

// The model keeps its own copy of the pinned id, so changes must come through here to keep the two
// in step.
void ChatMessageStore::setPinnedMessageId(std::optional<qint64> messageId) {
  if (messageId == m_pinnedMessageId)
    return;
  m_pinnedMessageId = messageId;
  m_screen.messages()->setPinnedMessageId(messageId);
  emit pinnedChanged();
}

// Gives none also when an id is known but its message is not loaded; the bar then stays hidden
// until paging brings the message in.
std::optional<ChatMessage> ChatMessageStore::pinnedMessage() const {
  if (!m_pinnedMessageId)
    return std::nullopt;
  return m_screen.messages()->messageWithId(*m_pinnedMessageId);
}

QString ChatMessageStore::pinnedPreview() const {
  const std::optional<ChatMessage> pinned = pinnedMessage();
  if (!pinned)
    return {};
  return m_screen.participants().buildReplyPreviewText(*pinned, m_screen.desktopMode() ? 180 : 120);
}

void ChatMessageStore::unpinFromBar() {
  // Comes before the check for an own id, so the bar closes even when no server call can be made.
  setPinnedMessageId(std::nullopt);
  const std::optional<qint64> own = m_screen.ownUserId();
  if (!own)
    return;
  [](ChatApi api, qint64 peer, qint64 own) -> QCoro::Task<> {
    try {
      co_await api.unpinMessage(peer, own);
    } catch (...) {
      // The next load or event shows the server's view.
    }
  }(m_screen.api(), m_screen.peerUserId(), *own);
}

void ChatMessageStore::openPinnedMessage() {
  if (const std::optional<ChatMessage> pinned = pinnedMessage())
    m_screen.navigator()->scrollToMessage(pinned->id());
}

// Clears what belonged to the old peer. Marking the edits as unknown blocks writes until the new
// peer's edits are read; otherwise the empty set could be stored under the new peer's key.
void ChatMessageStore::resetForPeerChange() {
  m_screen.messages()->setMessages({});
  setIsLoading(true);
  setLoadingMore(false);
  setPinnedMessageId(std::nullopt);
  m_localEdits = LocalMessageEdits();
  m_localEditsKnown = false;
}
