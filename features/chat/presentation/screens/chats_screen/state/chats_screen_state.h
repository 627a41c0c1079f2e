#pragma once

#include "app_context.h"
#include "chats_desktop_frame.h"
#include "conversation_pane.h"
#include "dialog_list_model.h"
#include "dialog_row.h"
#include "ui_request.h"

#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>

#include <qcoro/qcorotask.h>

class CaretBlink;
class ChatsDesktopAlerts;
class ChatsDialogActions;
class ChatsListState;
class ChatsRealtimeHandler;
class ChatsScreenController;
class ChatsSearch;
class FrameClock;

// The dialog list screen: the signed-in user's dialogs kept live, the people search, the row
// actions, and on desktop the frame with the resizable list and the open conversation. This
// object is what the view binds to; the work is done by the parts it owns.
class ChatsScreenState : public QObject {
  Q_OBJECT
  Q_MOC_INCLUDE("frame_ticker.h")
  QML_ELEMENT
  QML_UNCREATABLE("Created by the home screen")
  Q_MOC_INCLUDE("caret_blink.h")
  Q_PROPERTY(DialogListModel *dialogsModel READ dialogsModel CONSTANT)
  Q_PROPERTY(DialogListModel *pinnedModel READ pinnedModel CONSTANT)
  Q_PROPERTY(DialogListModel *unpinnedModel READ unpinnedModel CONSTANT)
  Q_PROPERTY(DialogListModel *searchModel READ searchModel CONSTANT)
  Q_PROPERTY(ChatsDesktopFrame *desktopFrame READ desktopFrame CONSTANT)
  // The search field's caret.
  Q_PROPERTY(CaretBlink *searchCaret READ searchCaret CONSTANT)
  Q_PROPERTY(bool isLoading READ isLoading NOTIFY loadingChanged)
  Q_PROPERTY(bool isSearching READ isSearching NOTIFY searchingChanged)
  Q_PROPERTY(bool showsSearchResults READ showsSearchResults NOTIFY searchingChanged)
  Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
  Q_PROPERTY(bool searchFocused READ searchFocused WRITE setSearchFocused NOTIFY searchFocusedChanged)
  Q_PROPERTY(double windowWidth READ windowWidth WRITE setWindowWidth NOTIFY layoutChanged)
  Q_PROPERTY(bool isDesktop READ isDesktop NOTIFY layoutChanged)
  Q_PROPERTY(bool hasSelection READ hasSelection NOTIFY selectionChanged)
  Q_PROPERTY(qint64 selectedUserId READ selectedUserIdOrZero NOTIFY selectionChanged)
  Q_PROPERTY(QObject *conversation READ conversation NOTIFY conversationChanged)
  Q_PROPERTY(QString conversationKey READ conversationKey NOTIFY conversationChanged)
  Q_PROPERTY(QObject *mobileConversation READ mobileConversation NOTIFY mobileConversationChanged)
  Q_PROPERTY(QUrl conversationView READ conversationView CONSTANT)
  Q_PROPERTY(UiRequest *activeRequest READ activeRequest NOTIFY activeRequestChanged)
  // The realtime connection has been down too long: the header says "Connecting..." and no
  // presence is shown.
  Q_PROPERTY(bool connecting READ connecting NOTIFY connectingChanged)
  Q_PROPERTY(bool storageUnavailable READ storageUnavailable NOTIFY storageUnavailableChanged)
  // The clock of the lists' autoscroll.
  Q_PROPERTY(FrameClock *frameClock READ frameClock CONSTANT)

public:
  // `controller` lets the home layout close the open dialog; `desktopMenuAction` is what the
  // rail's menu button does (nothing when empty).
  explicit ChatsScreenState(const AppContext &context, ChatsScreenController *controller = nullptr,
                            std::function<void()> desktopMenuAction = {},
                            ConversationFactory conversationFactory = ConversationPane::defaultFactory(),
                            QObject *parent = nullptr);
  ~ChatsScreenState() override;

  ChatsListState *list() const { return m_list; }
  ChatsRealtimeHandler *realtime() const { return m_realtime; }
  ChatsSearch *search() const { return m_search; }
  ChatsDialogActions *actions() const { return m_actions; }
  ChatsDesktopFrame *desktopFrame() const { return m_frame; }
  CaretBlink *searchCaret() const { return m_searchCaret; }
  ChatsDesktopAlerts *alerts() const { return m_alerts; }

  DialogListModel *dialogsModel() const;
  DialogListModel *pinnedModel() const;
  DialogListModel *unpinnedModel() const;
  DialogListModel *searchModel() const;
  bool isLoading() const;
  bool isSearching() const;
  bool showsSearchResults() const;
  QString searchText() const;
  void setSearchText(const QString &text);
  bool searchFocused() const;
  void setSearchFocused(bool focused);
  double windowWidth() const { return m_windowWidth; }
  void setWindowWidth(double width);
  bool isDesktop() const;
  bool hasSelection() const;
  qint64 selectedUserIdOrZero() const;
  QObject *conversation() const { return m_conversation.state; }
  QString conversationKey() const { return m_conversationKey; }
  QObject *mobileConversation() const;
  static QUrl conversationView() { return ConversationPane::viewUrl(); }
  // The screen's own view.
  static QUrl viewUrl() { return QUrl(QStringLiteral("qrc:/qt/qml/Zentrel/Chat/ChatsScreen.qml")); }
  UiRequest *activeRequest() const;
  bool connecting() const;
  bool storageUnavailable() const;
  Q_INVOKABLE void retryStorage();
  FrameClock *frameClock() const { return m_frameClock; }

  void setController(ChatsScreenController *controller);

  // Opens a dialog: a row of the list, a search result, or a user the conversation names.
  void openUser(const UserProfile &row);
  Q_INVOKABLE void openDialog(qint64 userId);
  Q_INVOKABLE void openSearchResult(qint64 userId);
  Q_INVOKABLE void showDialogActions(qint64 userId, double x, double y);
  // The row gestures that open the menu: a secondary click on desktop, a long press on mobile.
  Q_INVOKABLE void rowSecondaryClicked(qint64 userId, double x, double y);
  Q_INVOKABLE void rowLongPressed(qint64 userId, double x, double y);
  Q_INVOKABLE void reorderPinnedDialogs(int oldIndex, int newIndex);
  Q_INVOKABLE bool clearSelection();
  Q_INVOKABLE void triggerDesktopMenuButton();
  Q_INVOKABLE void handleDesktopListResize(double dx);
  Q_INVOKABLE void expandCollapsedSearch();
  // Closes the conversation page on top (mobile).
  Q_INVOKABLE void closeMobileConversation();
  // The keyboard: the search field takes the focus (the collapsed list opens for it).
  Q_INVOKABLE void focusSearch();
  // Opens the dialog `step` rows after (before, when negative) the open one in list order; with
  // none open, the first (the last). False when there is none to go to.
  Q_INVOKABLE bool openAdjacentDialog(int step);
  // The peer whose dialog is on screen: the selected one on desktop, the top page on mobile.
  std::optional<qint64> openPeer() const;

signals:
  void loadingChanged();
  void searchingChanged();
  void searchTextChanged();
  void searchFocusedChanged();
  void layoutChanged();
  void selectionChanged();
  void conversationChanged();
  void mobileConversationChanged();
  void activeRequestChanged();
  void connectingChanged();
  void storageUnavailableChanged();
  // The view moves the keyboard focus to the search field after the next frame.
  void focusSearchRequested();

private:
  ChatScreenParams conversationArgs(const DialogRow &row, bool desktop) const;
  void syncConversation();
  QCoro::Task<> pushConversation(DialogRow row);
  void handleConnectionLostChanged();

  const AppContext &m_context;
  ChatsListState *m_list;
  ChatsDesktopFrame *m_frame;
  CaretBlink *m_searchCaret;
  ChatsRealtimeHandler *m_realtime;
  ChatsSearch *m_search;
  ChatsDialogActions *m_actions;
  ChatsDesktopAlerts *m_alerts;
  FrameClock *m_frameClock;
  QPointer<ChatsScreenController> m_controller;
  std::function<void()> m_desktopMenuAction;
  ConversationFactory m_conversationFactory;
  double m_windowWidth = qQNaN();

  ConversationHandle m_conversation;
  QString m_conversationKey;
  // What the open conversation was last given, to hand it only real changes.
  QString m_conversationTitle;
  std::optional<int> m_conversationReopenCount;
  QList<QPointer<QObject>> m_mobilePages;
};
