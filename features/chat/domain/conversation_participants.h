#pragma once

#include "chat_message.h"
#include "reply_snapshot.h"
#include "user_profile.h"

#include <QString>

#include <optional>

// The two sides of one conversation as the writing user sees them, in the writer's language:
// the labels and previews written into reply and forward markers are computed from these.
class ConversationParticipants {
public:
  static constexpr int kReplyPreviewLength = 72;

  // `title` is the dialog's display title, the last fallback for the peer's name.
  ConversationParticipants(std::optional<qint64> ownUserId, std::optional<UserProfile> peerProfile, QString title,
                           bool isRu);

  // "Вы"/"You" for the own id; otherwise the peer's full name, "@" and username, or the title.
  QString displayNameForUserId(qint64 userId) const;
  bool isRu() const { return m_isRu; }
  // One line: a voice message's label or the body without markers, line feeds as spaces,
  // trimmed, cut to maxLength with "..." at the end.
  QString buildReplyPreviewText(const ChatMessage &message, int maxLength = kReplyPreviewLength) const;
  ReplySnapshot replySnapshotForMessage(const ChatMessage &message) const;
  // The trimmed composer input, behind a reply marker when there is a snapshot; a reply target
  // wins over the snapshot.
  QString composeOutgoingMessageText(const QString &input, const std::optional<ReplySnapshot> &snapshot,
                                     const std::optional<ChatMessage> &replyTarget) const;
  // The text that forwards `message`: a forward marker naming its sender, then (for text) its
  // reply marker re-encoded and its body; a voice message's marker ends the text at "]]".
  QString forwardMessageText(const ChatMessage &message) const;

private:
  std::optional<qint64> m_ownUserId;
  std::optional<UserProfile> m_peerProfile;
  QString m_title;
  bool m_isRu;
};
