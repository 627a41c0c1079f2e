#pragma once

#include "chat_message.h"

#include <QDateTime>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

class AppStrings;

// What a message's popup menu offers and the readable time on its last line.
class MessageMenu {
public:
  // Shown on the information line of the peer's messages: two grey checks.
  static constexpr int kPeerInfoStatus = int(ChatMessageStatus::delivered);

  // One action entry: its icon name, label and the value the choice reports.
  static QVariantMap buildMessageMenuItem(const QString &icon, const QString &label, const QString &value);

  // The entries in menu order: reply, edit (own text with a body), pin or unpin, copy text
  // (not voice), forward, delete, select.
  static QVariantList entries(const ChatMessage &message, bool outgoing, bool pinned, const AppStrings &strings);
  // Own text messages with a body left after their markers can be edited.
  static bool canEdit(const ChatMessage &message, bool outgoing);
  // A part that could not be sent can only be dropped.
  static QVariantList failedEntries(const AppStrings &strings);

  // "today at 9:05", "yesterday at 9:05" or "01.03.2026 at 9:05" in local time; empty when
  // the creation time does not read.
  static QString buildReadableMessageMenuTimestamp(const ChatMessage &message, const QDateTime &now, bool isRu);
};
