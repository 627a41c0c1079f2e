#include "conversation_pane.h"

ConversationFactory ConversationPane::defaultFactory() {
  // No conversation screen yet: the pane keeps its placeholder.
  return [](const AppContext &, const ChatScreenArgs &, QObject *) { return ConversationHandle{}; };
}
