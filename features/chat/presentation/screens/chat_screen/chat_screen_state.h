#pragma once

#include "app_context.h"
#include "chat_api.h"
#include "chat_composer_host.h"
#include "chat_header_source.h"
#include "chat_screen_params.h"
#include "conversation_outbox.h"
#include "conversation_participants.h"
#include "secure_storage_service.h"
#include "user_profile.h"

#include <QObject>
#include <QSet>
#include <QUrl>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

class CaretBlink;
class ChatComposer;
class ComposerDraft;
class ChatHeaderState;
class FrameClock;
class ChatVoice;
class ChatMessageStore;
class ChatRealtimeHandler;
class MessageListController;
class MessageListModel;
class MessageNavigator;
class VoicePlayback;
class VoiceRecorder;
class MessageActions;
class MessageForwarding;

// One open one-to-one conversation: the signed-in user and one peer. It holds the screen's
// parameters and participants and owns the parts that do the work: the message store (loading,
// paging, syncing, local edits), the realtime handling, the composer, the header, and the list
// model and scroll control the view binds to. Its owner (the dialog list's desktop pane or the
// mobile page host) creates it with the context and the parameters and deletes it to close it;
// teardown stops every timer, request result and subscription.
class ChatScreenState : public QObject,
                        private ChatHeaderSource,
                        private ChatComposerHost,
                        private ConversationOutboxHost {
  Q_OBJECT
  Q_MOC_INCLUDE("caret_blink.h")
  Q_MOC_INCLUDE("chat_composer.h")
  Q_MOC_INCLUDE("chat_header_state.h")
  Q_MOC_INCLUDE("chat_message_store.h")
  Q_MOC_INCLUDE("message_list_controller.h")
  Q_MOC_INCLUDE("message_list_model.h")
  Q_MOC_INCLUDE("message_navigator.h")
  Q_MOC_INCLUDE("voice_playback.h")
  Q_MOC_INCLUDE("voice_recorder.h")
  Q_MOC_INCLUDE("message_actions.h")
  Q_MOC_INCLUDE("message_forwarding.h")
  Q_MOC_INCLUDE("frame_ticker.h")
  QML_ELEMENT
  QML_UNCREATABLE("Created by the conversation's host")
  Q_PROPERTY(qint64 peerUserId READ peerUserId NOTIFY peerChanged)
  // The host may also set these two alone (the dialog list's pane does, by property name).
  Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY peerChanged)
  Q_PROPERTY(int reopenCount READ reopenCount WRITE setReopenCount NOTIFY reopenCountChanged)
  Q_PROPERTY(bool desktopMode READ desktopMode NOTIFY desktopModeChanged)
  Q_PROPERTY(bool hasCloseAction READ hasCloseAction NOTIFY peerChanged)
  Q_PROPERTY(bool isSelfDialog READ isSelfDialog NOTIFY participantsChanged)
  Q_PROPERTY(QUrl ownAvatarSource READ ownAvatarSource NOTIFY participantsChanged)
  Q_PROPERTY(QUrl peerAvatarSource READ peerAvatarSource NOTIFY participantsChanged)
  Q_PROPERTY(bool selectionMode READ selectionMode NOTIFY selectionChanged)
  // The secure storage could not give the signed-in account: the screen says so and offers a
  // retry instead of an empty conversation.
  Q_PROPERTY(bool storageUnavailable READ storageUnavailable NOTIFY storageUnavailableChanged)
  Q_PROPERTY(MessageListModel *messages READ messages CONSTANT)
  Q_PROPERTY(ChatMessageStore *store READ store CONSTANT)
  Q_PROPERTY(ChatComposer *composer READ composer CONSTANT)
  // The composer field's caret.
  Q_PROPERTY(CaretBlink *caret READ caret CONSTANT)
  Q_PROPERTY(ChatHeaderState *header READ header CONSTANT)
  Q_PROPERTY(MessageListController *list READ listController CONSTANT)
  Q_PROPERTY(MessageNavigator *navigator READ navigator CONSTANT)
  Q_PROPERTY(VoiceRecorder *voiceRecorder READ voiceRecorder CONSTANT)
  Q_PROPERTY(VoicePlayback *voicePlayback READ voicePlayback CONSTANT)
  Q_PROPERTY(MessageActions *actions READ actions CONSTANT)
  Q_PROPERTY(MessageForwarding *forwarding READ forwarding CONSTANT)
  // The clock of the message list's autoscroll and drag selection.
  Q_PROPERTY(FrameClock *frameClock READ frameClock CONSTANT)

public:
  ChatScreenState(const AppContext &context, ChatScreenParams params, QObject *parent = nullptr);
  ~ChatScreenState() override;

  // The host hands new parameters to the same screen: a new `reopenCount` for the same peer
  // scrolls to the newest message; another peer resets the screen and loads that dialog.
  void updateParameters(ChatScreenParams params);

  const AppContext &context() const { return m_context; }
  Clock &clock() const { return *m_context.clock; }
  const ChatApi &api() const { return m_api; }
  SecureStorageService storage() const { return SecureStorageService(m_context); }
  // Raised on a peer change: results of requests made for an earlier peer are dropped.
  quint64 generation() const { return m_generation; }

  qint64 peerUserId() const override { return m_params.peerUserId; }
  QString title() const override { return m_params.title; }
  void setTitle(const QString &title);
  int reopenCount() const { return m_params.reopenCount.value_or(0); }
  void setReopenCount(int reopenCount);
  bool desktopMode() const override { return m_params.desktopMode; }
  bool hasCloseAction() const override { return bool(m_params.onClose); }
  // Asks the host to close the conversation (the host may delete this state at once).
  Q_INVOKABLE void close() override;
  void openDialog(const UserProfile &user);

  std::optional<qint64> ownUserId() const override { return m_ownUserId; }
  // Up in the empty composer edits the newest of one's own messages that can be edited.
  Q_INVOKABLE bool handleComposerUpKey(int key, int modifiers);
  void setOwnUserId(std::optional<qint64> ownUserId);
  const std::optional<UserProfile> &peerProfile() const override { return m_peerProfile; }
  const std::optional<QString> &ownAvatarUrl() const { return m_ownAvatarUrl; }
  void setParticipants(std::optional<QString> ownAvatarUrl, std::optional<UserProfile> peerProfile);
  void setPeerProfile(std::optional<UserProfile> peerProfile);
  void setOwnAvatarUrl(QString ownAvatarUrl);
  bool isSelfDialog() const { return m_ownUserId && *m_ownUserId == m_params.peerUserId; }
  QUrl ownAvatarSource() const;
  QUrl peerAvatarSource() const;
  // Labels and previews as this user writes them, in the current language.
  ConversationParticipants participants() const override;
  bool isRu() const override;

  bool storageUnavailable() const { return m_storageUnavailable; }
  // Reads the account again after the storage failed, and loads the conversation when it can.
  Q_INVOKABLE void retryStorage();

  // Message selection (the message actions build on it).
  const QSet<qint64> &selectedMessageIds() const { return m_selectedMessageIds; }
  void setSelectedMessageIds(QSet<qint64> ids);
  bool selectionMode() const override { return !m_selectedMessageIds.isEmpty(); }
  Q_INVOKABLE void clearSelection() override { setSelectedMessageIds({}); }
  // The whole selection at once, as drag selection makes it.
  Q_INVOKABLE void replaceSelection(const QVariantList &ids);

  // After the message list changed: the composer's targets follow their newer records (or are
  // dropped with `dropMissing` when gone), selection and highlight lose vanished ids.
  void afterMessagesChanged(bool dropMissing);

  // Opens a link of a message's body by its number (the view's anchors carry numbers).
  Q_INVOKABLE void openLinkInMessage(qint64 messageId, int linkIndex);
  void openLink(const QString &matchedText);
  // A tap anywhere on the conversation: focus goes back to the text field.
  Q_INVOKABLE void handleTapAnywhere();
  // A tap on a quoted block: scrolls to the quoted message and flashes it.
  Q_INVOKABLE void openQuotedMessage(qint64 quotedMessageId);
  // Desktop: a double tap on a message answers it (not while selecting).
  Q_INVOKABLE void handleMessageDoubleTap(qint64 messageId);

  MessageListModel *messages() const { return m_messages.get(); }
  ChatMessageStore *store() const { return m_store.get(); }
  ChatComposer *composer() const { return m_composer.get(); }
  CaretBlink *caret() const { return m_caret.get(); }
  ChatHeaderState *header() const { return m_header.get(); }
  ChatRealtimeHandler *realtime() const { return m_realtime.get(); }
  VoiceRecorder *voiceRecorder() const;
  VoicePlayback *voicePlayback() const;
  MessageListController *listController() const { return m_list.get(); }
  MessageNavigator *navigator() const { return m_navigator.get(); }
  MessageActions *actions() const { return m_actions.get(); }
  MessageForwarding *forwarding() const { return m_forwarding.get(); }
  FrameClock *frameClock() const { return m_frameClock.get(); }
  ConversationOutbox *outbox() const { return m_outbox.get(); }

signals:
  void peerChanged();
  void reopenCountChanged();
  void desktopModeChanged();
  void participantsChanged();
  void selectionChanged();
  void storageUnavailableChanged();

private:
  // ChatHeaderSource
  bool peerTypingNow() const override;
  bool connectionLost() const override;
  // ChatComposerHost
  std::optional<ChatMessage> loadedMessage(qint64 messageId) const override;
  void dropSwipeOffset(qint64 messageId) override;
  void jumpToLatest() override;
  void sendMessageParts(const QStringList &parts) override;
  const QSet<qint64> &unsentMessageIds() const override;
  void resendUnsent(qint64 pendingId) override;
  void discardUnsent(qint64 pendingId) override;
  QCoro::Task<> saveEdit(qint64 messageId, QString text) override;
  void sendTyping(qint64 receiverUserId, bool isTyping) override;
  void stopAndSendVoiceRecording() override;
  // ConversationOutboxHost
  void pendingRowsChanged() override;
  void reloadMessages() override;

  // The connection came back: whatever arrived meanwhile (or failed to load) is fetched once.
  void handleRealtimeOpened(bool missedEvents);
  void setStorageUnavailable(bool unavailable);
  QCoro::Task<> openSequence();
  void handleApplicationState(Qt::ApplicationState state);
  void handleLanguageChange();
  // The date chips' "today"; again on the header's 30 s tick, which carries it past midnight.
  void refreshToday();

  const AppContext &m_context;
  ChatScreenParams m_params;
  ChatApi m_api;
  quint64 m_generation = 0;
  std::optional<qint64> m_ownUserId;
  std::optional<QString> m_ownAvatarUrl;
  std::optional<UserProfile> m_peerProfile;
  QSet<qint64> m_selectedMessageIds;
  Qt::ApplicationState m_applicationState;
  bool m_storageUnavailable = false;
  std::unique_ptr<FrameClock> m_frameClock;

  // Declared in the order they may use each other; destroyed in reverse.
  std::unique_ptr<MessageListModel> m_messages;
  std::unique_ptr<MessageListController> m_list;
  std::unique_ptr<MessageNavigator> m_navigator;
  std::unique_ptr<ChatMessageStore> m_store;
  std::unique_ptr<ConversationOutbox> m_outbox;
  std::unique_ptr<ChatHeaderState> m_header;
  std::unique_ptr<ChatComposer> m_composer;
  std::unique_ptr<ComposerDraft> m_draft;
  std::unique_ptr<CaretBlink> m_caret;
  std::unique_ptr<ChatRealtimeHandler> m_realtime;
  std::unique_ptr<ChatVoice> m_voice;
  std::unique_ptr<MessageActions> m_actions;
  std::unique_ptr<MessageForwarding> m_forwarding;
};
