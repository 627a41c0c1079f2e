/*
 * Computes the names, previews and message texts that go into reply and forward markers. A reply
 * target is turned into a snapshot by combining the sender's display name with a one-line preview,
 * and MessageMarkup encodes that snapshot in front of the typed body. Forwarding parses the
 * original text first, so that its markers can be rebuilt instead of being copied along as plain
 * text.
 */
#include "conversation_participants.h"

#include "display_text.h"
#include "message_markup.h"
#include "plain_text.h"

ConversationParticipants::ConversationParticipants(std::optional<qint64> ownUserId,
                                                   std::optional<UserProfile> peerProfile, QString title, bool isRu)
    : m_ownUserId(ownUserId), m_peerProfile(std::move(peerProfile)), m_title(std::move(title)), m_isRu(isRu) {}

// Without a known own id nobody is "You". Every other id is named as the peer; it is not compared
// with the profile.
QString ConversationParticipants::displayNameForUserId(qint64 userId) const {
  if (m_ownUserId && *m_ownUserId == userId)
    return m_isRu ? QStringLiteral("Вы") : QStringLiteral("You");
  if (m_peerProfile) {
    if (const QString name = DisplayText::nameOf(*m_peerProfile); !name.isEmpty())
      return name;
  }
  return m_title;
}

QString ConversationParticipants::buildReplyPreviewText(const ChatMessage &message, int maxLength) const {
  QString base;
  if (message.type() == ChatMessageType::voice)
    base = m_isRu ? QStringLiteral("Голосовое сообщение") : QStringLiteral("Voice message");
  else
    base = MessageMarkup::parseMessagePayload(message.text()).text;
  // Line feeds become spaces before the trim, so those at either end disappear as well.
  const QString line = PlainText::trim(base.replace(QLatin1Char('\n'), QLatin1Char(' ')));
  if (line.size() <= maxLength)
    return line;
  // Room for the three dots comes out of the limit: at 72, a line of 100 code units keeps 69 and
  // ends up 72 long.
  qsizetype kept = qMax(0, maxLength - 3);
  // Never keep half of a surrogate pair: the cut character would turn into a replacement mark.
  if (kept > 0 && line[kept - 1].isHighSurrogate())
    --kept;
  return line.left(kept) + QStringLiteral("...");
}

ReplySnapshot ConversationParticipants::replySnapshotForMessage(const ChatMessage &message) const {
  ReplySnapshot snapshot;
  snapshot.messageId = message.id();
  snapshot.senderUserId = message.senderUserId();
  snapshot.senderLabel = displayNameForUserId(message.senderUserId());
  snapshot.previewText = buildReplyPreviewText(message);
  snapshot.isVoice = message.type() == ChatMessageType::voice;
  return snapshot;
}

QString ConversationParticipants::composeOutgoingMessageText(const QString &input,
                                                             const std::optional<ReplySnapshot> &snapshot,
                                                             const std::optional<ChatMessage> &replyTarget) const {
  const QString body = PlainText::trim(input);
  const std::optional<ReplySnapshot> reply = replyTarget ? replySnapshotForMessage(*replyTarget) : snapshot;
  return reply ? MessageMarkup::replyMarker(*reply) + body : body;
}

QString ConversationParticipants::forwardMessageText(const ChatMessage &message) const {
  const QString marker = MessageMarkup::forwardMarker(displayNameForUserId(message.senderUserId()));
  // The marker comes with a closing line feed meant to separate a body; a voice message has none,
  // so it is trimmed off.
  if (message.type() == ChatMessageType::voice)
    return PlainText::trimRight(marker);
  const ParsedMessagePayload payload = MessageMarkup::parseMessagePayload(message.text());
  // A forward marker already in the message is dropped, so forwarding again names this message's
  // sender, not the earlier one.
  return marker + (payload.reply ? MessageMarkup::replyMarker(*payload.reply) : QString()) + payload.text;
}
