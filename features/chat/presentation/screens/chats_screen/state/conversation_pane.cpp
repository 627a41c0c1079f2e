#include "conversation_pane.h"

#include "chat_screen_state.h"

#include <QPointer>

namespace {

ChatScreenParams toParams(const ChatScreenArgs &args) {
  return ChatScreenParams{args.peerUserId,  args.title,   args.desktopMode,
                          args.reopenCount, args.onClose, args.onOpenDialog};
}

} // namespace

ConversationFactory ConversationPane::defaultFactory() {
  return [](const AppContext &context, const ChatScreenArgs &args, QObject *parent) {
    auto *state = new ChatScreenState(context, toParams(args), parent);
    QPointer<ChatScreenState> guard(state);
    return ConversationHandle{state, [guard](const ChatScreenArgs &next) {
                                if (guard)
                                  guard->updateParameters(toParams(next));
                              }};
  };
}
