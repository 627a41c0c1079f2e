/*
 * Builds the parts of one open conversation, connects their signals and carries calls between
 * them. The constructor starts openSequence, which reads the account from storage and then loads
 * the dialog step by step; updateParameters does the same loading for another peer without reading
 * the account. Parts call back through the host interfaces implemented here, and many of those
 * methods just forward to another part. m_generation ties a load sequence to one peer: a sequence
 * that resumes with an outdated value stops. New account, profile, title or language values are
 * pushed from here, since the list model, header and composer are told to refresh rather than
 * asked.
 */
#include "chat_screen_state.h"

#include "app_language.h"
#include "caret_blink.h"
#include "chat_composer.h"
#include "composer_draft.h"
#include "message_menu.h"
#include "chat_header_state.h"
#include "chat_message_store.h"
#include "chat_realtime_handler.h"
#include "chat_realtime_service.h"
#include "chat_voice.h"
#include "clock.h"
#include "frame_ticker.h"
#include "message_actions.h"
#include "message_forwarding.h"
#include "message_linkifier.h"
#include "message_list_controller.h"
#include "message_list_model.h"
#include "message_navigator.h"
#include "platform_services.h"
#include "voice_recorder.h"

#include <QGuiApplication>
#include <QPointer>

// The context is kept by reference, so it must outlive this object. Its clock is required, while
// the realtime service, the language and the platform are checked for null wherever this class
// uses them itself.
ChatScreenState::ChatScreenState(const AppContext &context, ChatScreenParams params, QObject *parent)
    : QObject(parent), m_context(context), m_params(std::move(params)), m_api(context),
      m_applicationState(Qt::ApplicationActive), m_frameClock(std::make_unique<FrameClock>(*context.clock)) {
  // Creation order matters: the outbox takes the list model, the draft takes the composer and the
  // forwarding takes the requests of the actions, so each of those must exist first. A part that
  // receives *this must not reach for a later part in its constructor, because that pointer is
  // still null.
  m_messages = std::make_unique<MessageListModel>();
  m_list = std::make_unique<MessageListController>();
  m_navigator = std::make_unique<MessageNavigator>(*this);
  m_store = std::make_unique<ChatMessageStore>(*this);
  // The host bases are inherited privately, so this cast works only inside the class. The outbox
  // thereby gets the narrow host interface instead of the whole screen.
  m_outbox = std::make_unique<ConversationOutbox>(context.outbox, *m_messages, *context.clock,
                                                  static_cast<ConversationOutboxHost &>(*this));
  m_header = std::make_unique<ChatHeaderState>(*context.clock, static_cast<const ChatHeaderSource &>(*this));
  m_composer = std::make_unique<ChatComposer>(*context.clock, static_cast<ChatComposerHost &>(*this));
  m_draft = std::make_unique<ComposerDraft>(context.drafts, *m_composer, m_params.peerUserId);
  m_caret = std::make_unique<CaretBlink>(*context.clock, context.caretFlashTime);
  m_realtime = std::make_unique<ChatRealtimeHandler>(*this, context.realtime);
  m_voice = std::make_unique<ChatVoice>(*this);
  m_actions = std::make_unique<MessageActions>(*this);
  m_forwarding = std::make_unique<MessageForwarding>(*this, *m_actions->requests());

  QObject::connect(m_realtime.get(), &ChatRealtimeHandler::peerTypingChanged, m_header.get(),
                   &ChatHeaderState::handlePeerTypingChanged);
  // The store is the context object, so the connection ends with it. The list is destroyed after
  // the store, and a late scroll would otherwise reach a store that is gone.
  QObject::connect(m_list.get(), &MessageListController::scrolled, m_store.get(),
                   [this] { m_store->handleScrollForPagination(m_list->metrics()); });
  if (context.language)
    QObject::connect(context.language, &AppLanguage::localeChanged, this, &ChatScreenState::handleLanguageChange);
  if (ChatRealtimeService *realtime = context.realtime) {
    QObject::connect(realtime, &ChatRealtimeService::connectionLostChanged, m_header.get(),
                     &ChatHeaderState::refreshPresence);
    QObject::connect(realtime, &ChatRealtimeService::opened, this, &ChatScreenState::handleRealtimeOpened);
  }
  // Without a GUI application the cast gives null and the state stays active, as initialised.
  // Reading the real state first keeps the first reported change from being mistaken for a resume.
  if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
    m_applicationState = app->applicationState();
    QObject::connect(app, &QGuiApplication::applicationStateChanged, this, &ChatScreenState::handleApplicationState);
  }
  m_messages->setParticipants(participants(), isRu());
  m_header->refreshPresence();
  QObject::connect(m_header.get(), &ChatHeaderState::refreshTicked, this, &ChatScreenState::refreshToday);
  refreshToday();

  openSequence();
  m_composer->requestInputFocus();
}

// Runs while the parts still exist, so the composer can still send its last typing state.
ChatScreenState::~ChatScreenState() {
  if (m_composer->typingAnnounced())
    m_composer->emitTypingState(false);
}

// Every co_await may resume after the screen has been deleted or moved to another peer, so each
// resume that is followed by more work checks for both before it touches a member.
QCoro::Task<> ChatScreenState::openSequence() {
  QPointer self(this);
  const quint64 generation = m_generation;
  std::optional<qint64> own;
  try {
    own = co_await storage().readUserId();
  } catch (...) {
    // Told below, as for an account the storage no longer holds.
  }
  if (!self || generation != m_generation)
    co_return;
  // Set before any loading, because this also opens the account's draft and tells the list model
  // which messages are one's own.
  setOwnUserId(own);
  // A conversation exists only for a signed-in user: a storage that cannot give the account (a
  // keyring that went away while the application ran) is said so, with a retry, rather than
  // shown as an empty conversation whose Enter does nothing.
  setStorageUnavailable(!own);
  if (!own) {
    // No load will follow, so the loading state has to be ended here; retryStorage turns it on
    // again.
    m_store->setIsLoading(false);
    co_return;
  }
  // What waits to be sent shows at once and starts going out.
  m_outbox->start();
  ChatMessageStore *store = m_store.get();
  // Watches the store rather than the screen: members are destroyed before the QObject base clears
  // pointers to the screen, so a wait ending during teardown could still find the screen's pointer
  // set.
  QPointer guard(store);
  co_await store->loadParticipants();
  if (!guard || generation != m_generation)
    co_return;
  co_await store->loadLocalMessageEdits();
  if (!guard || generation != m_generation)
    co_return;
  co_await store->loadPinnedMessage();
  if (!guard || generation != m_generation)
    co_return;
  co_await store->loadMessages();
}

// The differences are worked out before m_params is overwritten. The same peer gets only signals
// and refreshes; another peer gets a full reset and a new load.
void ChatScreenState::updateParameters(ChatScreenParams params) {
  const bool newPeer = params.peerUserId != m_params.peerUserId;
  const bool desktopChanged = params.desktopMode != m_params.desktopMode;
  // A missing count equals 0, so going from unset to 0 is no reopen, while going from unset or 0
  // to 1 is.
  const bool reopened = params.reopenCount.value_or(0) != m_params.reopenCount.value_or(0);
  const qint64 previousPeer = m_params.peerUserId;

  if (newPeer) {
    // The previous peer hears that typing stopped, whether or not it was told it started.
    m_composer->emitTypingState(false, previousPeer);
  }
  m_params = std::move(params);
  if (!newPeer) {
    if (desktopChanged) {
      emit desktopModeChanged();
      m_header->refreshTitle();
      m_composer->requestInputFocus();
    }
    // Emitted for an unchanged peer too, because the title and hasCloseAction properties share
    // this signal.
    emit peerChanged();
    m_header->refreshTitle();
    if (reopened) {
      emit reopenCountChanged();
      m_list->scrollToLatestAfterFrame();
    }
    return;
  }

  // Raised before the resets, so a sequence begun for the earlier peer stops at its next check:
  // one that captured 0 finds 1 and returns.
  ++m_generation;
  m_realtime->resetForPeerChange();
  m_voice->resetForPeerChange();
  // Before the edit is dropped, so an edited text is not taken for the old dialog's draft.
  m_draft->open(m_ownUserId, m_params.peerUserId);
  m_composer->resetForPeerChange();
  m_selectedMessageIds.clear();
  m_messages->setSelectedMessageIds({});
  emit selectionChanged();
  m_navigator->setHighlightedMessageId(std::nullopt);
  m_store->resetForPeerChange();
  m_outbox->start();
  // Dropped before the signals and labels below read it; otherwise the new dialog would briefly
  // carry the previous peer's profile and avatar.
  m_peerProfile.reset();
  emit peerChanged();
  if (desktopChanged)
    emit desktopModeChanged();
  emit participantsChanged();
  m_messages->setParticipants(participants(), isRu());
  m_header->refreshTitle();
  m_header->refreshPresence();

  // The lambda captures nothing on purpose: the closure is a temporary that is gone after the
  // first suspension, whereas parameters are copied into the coroutine and stay valid.
  [](QPointer<ChatScreenState> self, quint64 generation) -> QCoro::Task<> {
    // Each awaited in turn, so the new pair's edit store is read before a load can write it.
    ChatMessageStore *store = self->m_store.get();
    QPointer guard(store);
    co_await store->loadParticipants();
    if (!guard || !self || generation != self->m_generation)
      co_return;
    co_await store->loadLocalMessageEdits();
    if (!guard || !self || generation != self->m_generation)
      co_return;
    co_await store->loadPinnedMessage();
    if (!guard || !self || generation != self->m_generation)
      co_return;
    co_await store->loadMessages();
  }(this, m_generation);
  m_composer->requestInputFocus();
}

// Acts only while the failure is shown. The first call clears the flag, so a second one returns at
// once unless the storage has failed again.
void ChatScreenState::retryStorage() {
  if (!m_storageUnavailable)
    return;
  setStorageUnavailable(false);
  m_store->setIsLoading(true);
  openSequence();
}

void ChatScreenState::setStorageUnavailable(bool unavailable) {
  if (unavailable == m_storageUnavailable)
    return;
  m_storageUnavailable = unavailable;
  emit storageUnavailableChanged();
}

// The header is created before the realtime handler, so an early question finds no handler and
// gets false. In a dialog with oneself the typing would be one's own, so it is not reported.
bool ChatScreenState::peerTypingNow() const {
  return m_realtime && m_realtime->peerTyping() && !isSelfDialog();
}

bool ChatScreenState::connectionLost() const {
  return m_context.realtime && m_context.realtime->connectionLost();
}

std::optional<ChatMessage> ChatScreenState::loadedMessage(qint64 messageId) const {
  return m_messages->messageWithId(messageId);
}

void ChatScreenState::dropSwipeOffset(qint64 messageId) {
  m_messages->setSwipeOffset(messageId, 0);
}

void ChatScreenState::jumpToLatest() {
  m_list->jumpToLatest();
}

void ChatScreenState::sendMessageParts(const QStringList &parts) {
  m_outbox->sendText(parts);
}

const QSet<qint64> &ChatScreenState::unsentMessageIds() const {
  return m_outbox->failedIds();
}

void ChatScreenState::resendUnsent(qint64 pendingId) {
  m_outbox->resend(pendingId);
}

void ChatScreenState::discardUnsent(qint64 pendingId) {
  m_outbox->discard(pendingId);
}

// The api object, the account and the text are all held by the coroutine, and no member is used
// after the wait, so the request does not depend on the screen staying alive. Without an account
// it finishes without sending anything.
QCoro::Task<> ChatScreenState::saveEdit(qint64 messageId, QString text) {
  if (const std::optional<qint64> own = m_ownUserId) {
    const ChatApi api = m_api;
    co_await api.editMessage(messageId, *own, std::move(text));
  }
}

void ChatScreenState::sendTyping(qint64 receiverUserId, bool isTyping) {
  if (ChatRealtimeService *realtime = m_context.realtime)
    realtime->sendTyping(receiverUserId, isTyping);
}

void ChatScreenState::stopAndSendVoiceRecording() {
  voiceRecorder()->stopAndSend();
}

void ChatScreenState::pendingRowsChanged() {
  afterMessagesChanged(true);
}

void ChatScreenState::reloadMessages() {
  m_store->loadMessages();
}

// Without an account there is nothing to fetch yet; openSequence loads the conversation once it
// has one.
void ChatScreenState::handleRealtimeOpened(bool missedEvents) {
  if (!missedEvents || !m_ownUserId)
    return;
  m_store->loadParticipants();
  m_store->loadMessages();
}

// For an unchanged peer updateParameters refreshes only the header's title, so the list's and the
// composer's labels, which also use the title, are renewed here.
void ChatScreenState::setTitle(const QString &title) {
  if (title == m_params.title)
    return;
  ChatScreenParams params = m_params;
  params.title = title;
  updateParameters(std::move(params));
  m_messages->setParticipants(participants(), isRu());
  m_composer->refreshLabels();
}

void ChatScreenState::setReopenCount(int reopenCount) {
  ChatScreenParams params = m_params;
  params.reopenCount = reopenCount;
  updateParameters(std::move(params));
}

VoiceRecorder *ChatScreenState::voiceRecorder() const { return m_voice->recorder(); }

VoicePlayback *ChatScreenState::voicePlayback() const { return m_voice->playback(); }

void ChatScreenState::close() {
  if (m_params.onClose)
    m_params.onClose();
}

void ChatScreenState::openDialog(const UserProfile &user) {
  if (m_params.onOpenDialog)
    m_params.onOpenDialog(user);
}

void ChatScreenState::setOwnUserId(std::optional<qint64> ownUserId) {
  if (ownUserId == m_ownUserId)
    return;
  m_ownUserId = ownUserId;
  // Text typed before the account was known is kept and saved as this dialog's draft; otherwise
  // the stored draft replaces the field's text. The early return above keeps a repeated account
  // from restoring the field again.
  m_draft->open(ownUserId, m_params.peerUserId);
  m_messages->setOwnUserId(ownUserId);
  m_messages->setParticipants(participants(), isRu());
  emit participantsChanged();
  m_header->refreshPresence();
}

// Both values are replaced, and an empty one clears what was there, so a caller changing just one
// must pass the other along, as setPeerProfile does.
void ChatScreenState::setParticipants(std::optional<QString> ownAvatarUrl, std::optional<UserProfile> peerProfile) {
  m_ownAvatarUrl = std::move(ownAvatarUrl);
  m_peerProfile = std::move(peerProfile);
  m_messages->setParticipants(participants(), isRu());
  emit participantsChanged();
  m_header->refreshPresence();
  m_composer->refreshLabels();
  // The pinned message itself is the same; the signal makes its bindings read again with the new
  // participants.
  emit m_store->pinnedChanged();
}

void ChatScreenState::setPeerProfile(std::optional<UserProfile> peerProfile) {
  setParticipants(m_ownAvatarUrl, std::move(peerProfile));
}

// The labels need no rebuilding, since participants() does not use the own avatar.
void ChatScreenState::setOwnAvatarUrl(QString ownAvatarUrl) {
  m_ownAvatarUrl = std::move(ownAvatarUrl);
  emit participantsChanged();
}

QUrl ChatScreenState::ownAvatarSource() const {
  return m_context.api.resolveMediaUrl(m_ownAvatarUrl.value_or(QString()));
}

QUrl ChatScreenState::peerAvatarSource() const {
  return m_context.api.resolveMediaUrl(m_peerProfile ? m_peerProfile->avatarUrl().value_or(QString()) : QString());
}

ConversationParticipants ChatScreenState::participants() const {
  return ConversationParticipants(m_ownUserId, m_peerProfile, m_params.title, isRu());
}

// Without a language object the texts are Russian.
bool ChatScreenState::isRu() const {
  return m_context.language ? m_context.language->isRu() : true;
}

void ChatScreenState::setSelectedMessageIds(QSet<qint64> ids) {
  if (ids == m_selectedMessageIds)
    return;
  m_selectedMessageIds = std::move(ids);
  m_messages->setSelectedMessageIds(m_selectedMessageIds);
  emit selectionChanged();
}

void ChatScreenState::replaceSelection(const QVariantList &ids) {
  QSet<qint64> set;
  set.reserve(ids.size());
  for (const QVariant &id : ids)
    set.insert(id.toLongLong());
  setSelectedMessageIds(std::move(set));
}

// Call this after the list model has its new content, because ids are checked against it. With 5
// and 8 selected and 8 gone, the selection becomes 5 alone; when none remain, selection mode ends.
void ChatScreenState::afterMessagesChanged(bool dropMissing) {
  m_composer->refreshTargets(dropMissing);
  m_navigator->dropHighlightIfMissing();
  if (!m_selectedMessageIds.isEmpty()) {
    QSet<qint64> kept;
    for (const qint64 id : std::as_const(m_selectedMessageIds))
      if (m_messages->containsId(id))
        kept.insert(id);
    setSelectedMessageIds(kept);
  }
}

void ChatScreenState::openLinkInMessage(qint64 messageId, int linkIndex) {
  const qsizetype i = m_messages->indexOfId(messageId);
  if (i < 0)
    return;
  // The index counts links in the body as shown, so it must come from that same text.
  if (const std::optional<QString> link = MessageLinkifier::linkAt(m_messages->shownBodyAt(i), linkIndex))
    openLink(*link);
}

void ChatScreenState::openLink(const QString &matchedText) {
  const std::optional<QUrl> url = MessageLinkifier::linkUrl(matchedText);
  if (!url || !m_context.platform || !m_context.platform->urlLauncher)
    return;
  m_context.platform->urlLauncher->openUrl(*url);
}

void ChatScreenState::handleTapAnywhere() {
  m_composer->requestInputFocus();
}

void ChatScreenState::openQuotedMessage(qint64 quotedMessageId) {
  if (m_messages->containsId(quotedMessageId))
    m_navigator->scrollToMessage(quotedMessageId);
}

void ChatScreenState::handleMessageDoubleTap(qint64 messageId) {
  if (!m_params.desktopMode || selectionMode())
    return;
  if (const std::optional<ChatMessage> message = m_messages->messageWithId(messageId))
    m_composer->beginReply(*message);
}

// Only a change into the active state reloads the participants: inactive to active does, active to
// active does not.
void ChatScreenState::handleApplicationState(Qt::ApplicationState state) {
  const bool resumed = state == Qt::ApplicationActive && m_applicationState != Qt::ApplicationActive;
  m_applicationState = state;
  if (resumed)
    m_store->loadParticipants();
}

void ChatScreenState::refreshToday() {
  // The date must be the local one: at 22:30 UTC it is already the next day in a UTC+3 zone.
  m_messages->setToday(clock().now().toLocalTime().date());
}

// These texts are built in advance for one language, so each holder has to be told to build them
// again.
void ChatScreenState::handleLanguageChange() {
  m_messages->setParticipants(participants(), isRu());
  m_header->refreshPresence();
  m_header->handlePeerTypingChanged();
  m_composer->refreshLabels();
  emit m_store->pinnedChanged();
}

// Returns true only when an edit was begun. The keypad modifier is ignored because some platforms
// set it on arrow keys; with Shift or Ctrl held, the key is left alone.
bool ChatScreenState::handleComposerUpKey(int key, int modifiers) {
  if (key != Qt::Key_Up || (modifiers & ~Qt::KeypadModifier) != Qt::NoModifier || !m_ownUserId)
    return false;
  if (!m_composer->text().isEmpty() || m_composer->mode() == ChatComposer::Mode::Editing || selectionMode())
    return false;
  // Goes from the end of the list past pending rows and the peer's messages, and the first own
  // message found decides. With own messages 10 and 11 followed by the peer's 12, it skips 12 and
  // tries 11; if 11 cannot be edited, it gives up without trying 10.
  for (qsizetype i = m_messages->size() - 1; i >= 0; --i) {
    const ChatMessage &message = m_messages->at(i);
    if (message.isPending() || message.senderUserId() != *m_ownUserId)
      continue;
    if (!MessageMenu::canEdit(message, true))
      return false;
    m_composer->beginEdit(message);
    return true;
  }
  return false;
}
