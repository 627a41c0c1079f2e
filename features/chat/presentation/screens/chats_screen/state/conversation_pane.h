#pragma once

#include "user_profile.h"

#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class QObject;
struct AppContext;

// What the dialog list hands the conversation it opens, in the desktop pane or as a full page.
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

// Builds the conversation's state object, parented to `parent`; null when there is none to show.
// The state is shown by ChatScreen.qml as its required `state`; later changes of the open
// dialog's title and reopen count reach it through its "title" and "reopenCount" properties.
using ConversationFactory = std::function<QObject *(const AppContext &, const ChatScreenArgs &, QObject *parent)>;

class ConversationPane {
public:
  static QUrl viewUrl() { return QUrl(QStringLiteral("qrc:/qt/qml/Zentrel/Chat/ChatScreen.qml")); }
  // The application's conversation screen.
  static ConversationFactory defaultFactory();
};
