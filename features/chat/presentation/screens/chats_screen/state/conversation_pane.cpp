/*
 * Supplies the factory that builds a ChatScreenState and pairs it with its update function.
 */
#include "conversation_pane.h"

#include "chat_screen_state.h"

#include <QPointer>

ConversationFactory ConversationPane::defaultFactory() {
  return [](const AppContext &context, const ChatScreenParams &args, QObject *parent) {
    auto *state = new ChatScreenState(context, args, parent);
    // The handle may outlive the state, so updates after its destruction do nothing.
    QPointer<ChatScreenState> guard(state);
    return ConversationHandle{state, [guard](const ChatScreenParams &next) {
                                if (guard)
                                  guard->updateParameters(next);
                              }};
  };
}
