#pragma once

#include "user_profile.h"

#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class QObject;
struct AppContext;

// What the dialog list hands the conversation it opens, in the desktop pane or as a full page.
// Later changes for the same peer (a new reopen count, a new title) come as a whole new set.
struct ChatScreenArgs {
  qint64 peerUserId = 0;
  QString title;
  bool desktopMode = false;
  std::optional<int> reopenCount;
  // Closes the conversation: the desktop pane empties, the mobile page goes away.
  std::function<void()> onClose;
  // Opens the dialog with another user (after forwarding).
  std::function<void(const UserProfile &)> onOpenDialog;
};

// One conversation made for the list: its state object (shown by ChatScreen.qml as its required
// `state`, owned by `parent`) and how it takes new arguments for the same peer. Without an update
// function the new title and reopen count (absent as 0) are set as its "title" and "reopenCount"
// properties.
struct ConversationHandle {
  QObject *state = nullptr;
  std::function<void(const ChatScreenArgs &)> update;
};

// Builds a conversation; a handle without a state when there is none to show.
using ConversationFactory =
    std::function<ConversationHandle(const AppContext &, const ChatScreenArgs &, QObject *parent)>;

class ConversationPane {
public:
  static QUrl viewUrl() { return QUrl(QStringLiteral("qrc:/qt/qml/Zentrel/Chat/ChatScreen.qml")); }
  // The application's conversation screen.
  static ConversationFactory defaultFactory();
};
