#pragma once

#include "chat_screen_params.h"

#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class QObject;
struct AppContext;

// One conversation made for the list: its state object (shown by ChatScreen.qml as its required
// `state`, owned by `parent`) and how it takes new arguments for the same peer. Without an update
// function the new title and reopen count (absent as 0) are set as its "title" and "reopenCount"
// properties.
struct ConversationHandle {
  QObject *state = nullptr;
  std::function<void(const ChatScreenParams &)> update;
};

// Builds a conversation; a handle without a state when there is none to show.
using ConversationFactory =
    std::function<ConversationHandle(const AppContext &, const ChatScreenParams &, QObject *parent)>;

class ConversationPane {
public:
  static QUrl viewUrl() { return QUrl(QStringLiteral("qrc:/qt/qml/Zentrel/Chat/ChatScreen.qml")); }
  // The application's conversation screen.
  static ConversationFactory defaultFactory();
};
