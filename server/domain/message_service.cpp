/*
 * Handles single messages from sending to deletion, together with message pins, paging and the
 * delivered and read states. A request is checked in full first, then stored, then announced
 * through the hub, with multi-step writes inside a StoreTransaction. Visibility is tracked per
 * participant, so a message hidden by one side can still be live for the other, and frames about
 * it follow that. Read marks that fail to be stored while a page is loaded wait in memory until
 * retryPendingReadMarks writes them.
 */
#include "message_service.h"

#include "api_error.h"
#include "dialog_store.h"
#include "message_store.h"
#include "realtime_events.h"
#include "realtime_hub.h"
#include "server_clock.h"
#include "server_database.h"
#include "user_store.h"
#include "wire_json.h"

#include <algorithm>
#include <set>

namespace {
// QString::size counts UTF-16 code units, so a character outside the basic plane, such as most
// emoji, uses two of the 20000.
void checkTextLength(const QString &text) {
  if (text.size() > MessageService::kMaxTextLength)
    throw ApiError::badInput(QStringLiteral("Text must be 20000 characters or less"));
}
} // namespace

MessageService::MessageService(const ServerClock &clock, ServerDatabase &db, UserStore &users, MessageStore &messages,
                               DialogStore &dialogs, RealtimeHub &hub)
    : m_clock(clock), m_db(db), m_users(users), m_messages(messages), m_dialogs(dialogs), m_hub(hub) {}

void MessageService::requireUser(qint64 userId) {
  if (!m_users.exists(userId))
    throw ApiError::notFound(QStringLiteral("User not found"));
}

// Hands back a copy, so callers may change its fields, as edit does, without touching the stored
// row.
MessageRecord MessageService::requireVisible(qint64 messageId, qint64 userId) {
  auto message = m_messages.find(messageId);
  // A message the user cannot see is reported like one that does not exist.
  if (!message || !message->visibleTo(userId))
    throw ApiError::notFound(QStringLiteral("Message not found"));
  return *message;
}

// Sends the frame once per distinct user. For a note to oneself both ids are equal, and the second
// is skipped.
void MessageService::publish(std::initializer_list<qint64> userIds, const QByteArray &frame) {
  std::vector<qint64> sent;
  for (qint64 id : userIds) {
    if (std::find(sent.begin(), sent.end(), id) != sent.end())
      continue;
    sent.push_back(id);
    m_hub.send(id, frame);
  }
}

// Reports the delivered and read state to both participants, except a side that has hidden the
// message, whose client should hear no more of it.
void MessageService::publishStatus(const MessageRecord &m) {
  boost::json::object payload;
  payload["messageId"] = m.id;
  payload["senderUserId"] = m.senderId;
  payload["receiverUserId"] = m.receiverId;
  payload["status"] = jsonString(messageStatusText(m));
  payload["deliveredAt"] = jsonOptional(m.deliveredAt);
  payload["readAt"] = jsonOptional(m.readAt);
  const QByteArray frame = eventFrame("message_status_changed", payload);
  if (!m.hiddenForSender)
    m_hub.send(m.senderId, frame);
  if (!m.hiddenForReceiver && m.receiverId != m.senderId)
    m_hub.send(m.receiverId, frame);
}

MessageRecord MessageService::send(const SendMessageInput &in) {
  requireUser(in.senderId);
  requireUser(in.receiverId);
  MessageRecord m;
  m.senderId = in.senderId;
  m.receiverId = in.receiverId;
  // Missing text becomes empty, which a voice message may have but a text message is refused for
  // below.
  m.text = in.text.value_or(QString());
  checkTextLength(m.text);
  const QString type = in.messageType.value_or(QStringLiteral("text"));
  if (type == QLatin1String("voice")) {
    m.kind = MessageKind::Voice;
    if (!in.voiceBase64 || in.voiceBase64->isEmpty())
      throw ApiError::badInput(QStringLiteral("voiceBase64 is required for a voice message"));
    // The limit applies to the Base64 text, before any decoding work. Four characters carry three
    // bytes, so the 16,777,216 allowed characters hold at most 12 MiB of data.
    if (in.voiceBase64->size() > kMaxVoiceBase64Length)
      throw ApiError(413, QStringLiteral("Voice data must be 16 MB or less"));
    // Decoding serves only as a strict validity check; the message stores the Base64 text as
    // received.
    const auto decoded =
        QByteArray::fromBase64Encoding(in.voiceBase64->toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
      throw ApiError::badInput(QStringLiteral("voiceBase64 must be Base64"));
    if (in.voiceDurationMs && *in.voiceDurationMs < 0)
      throw ApiError::badInput(QStringLiteral("voiceDurationMs must not be negative"));
    m.voiceBase64 = in.voiceBase64;
    m.voiceDurationMs = in.voiceDurationMs;
  } else if (type == QLatin1String("text")) {
    // Trimming is only for the emptiness test; the text is stored with its surrounding spaces.
    if (m.text.trimmed().isEmpty())
      throw ApiError::badInput(QStringLiteral("Message text is empty"));
    if (in.voiceBase64 || in.voiceDurationMs)
      throw ApiError::badInput(QStringLiteral("A text message carries no voice data"));
  } else {
    throw ApiError::badInput(QStringLiteral("messageType must be text or voice"));
  }

  // The clock is read once, so a message delivered on sending has exactly the same createdAt and
  // deliveredAt.
  const QString now = m_clock.nowText();
  m.createdAt = now;
  if (m.senderId == m.receiverId) {
    // Notes to oneself are never unread.
    m.deliveredAt = now;
    m.readAt = now;
  } else if (m_hub.isConnected(m.receiverId)) {
    // An offline receiver leaves deliveredAt absent until deliverPending fills it in.
    m.deliveredAt = now;
  }
  {
    StoreTransaction tx(m_db);
    // The id must be in the record before the event is built, since both the frame and the
    // returned record carry it.
    m.id = m_messages.insert(m);
    // The message and both participants' dialog rows are committed together, so a stored message
    // has a dialog on either side, even if one had deleted theirs.
    m_dialogs.ensure(m.senderId, m.receiverId);
    m_dialogs.ensure(m.receiverId, m.senderId);
    tx.commit();
  }
  publish({m.senderId, m.receiverId}, eventFrame("message_created", {{"message", messageJson(m)}}));
  return m;
}

MessageRecord MessageService::edit(qint64 messageId, qint64 senderId, const QString &text) {
  requireUser(senderId);
  MessageRecord m = requireVisible(messageId, senderId);
  // The receiver can see the message, so the refusal is a plain 403; an outsider has already got
  // the 404 from requireVisible.
  if (m.senderId != senderId)
    throw ApiError(403, QStringLiteral("Only the sender can edit a message"));
  if (m.kind == MessageKind::Voice)
    throw ApiError::badInput(QStringLiteral("A voice message cannot be edited"));
  checkTextLength(text);
  if (text.trimmed().isEmpty())
    throw ApiError::badInput(QStringLiteral("Message text is empty"));
  m.text = text;
  m.editedAt = m_clock.nowText();
  m_messages.setText(m.id, m.text, *m.editedAt);
  const QByteArray frame = eventFrame("message_edited", {{"message", messageJson(m)}});
  // The sender needs no hidden check here, because requireVisible has already proved that the
  // message is visible to them.
  m_hub.send(m.senderId, frame);
  if (!m.hiddenForReceiver && m.receiverId != m.senderId)
    m_hub.send(m.receiverId, frame);
  return m;
}

void MessageService::remove(const std::vector<qint64> &messageIds, qint64 requesterId, DeleteMode mode) {
  requireUser(requesterId);
  if (int(messageIds.size()) > kMaxBulkDelete)
    throw ApiError::badInput(QStringLiteral("At most 1000 messages at once"));
  // All ids are resolved before anything is deleted, so one unknown or hidden id refuses the whole
  // batch. Repeated ids are dropped: [5, 5, 8] deletes 5 and 8. The limit above still counts the
  // repeats.
  std::vector<MessageRecord> targets;
  std::set<qint64> seen;
  for (qint64 id : messageIds) {
    if (seen.insert(id).second)
      targets.push_back(requireVisible(id, requesterId));
  }
  StoreTransaction tx(m_db);
  for (const MessageRecord &m : targets) {
    if (mode == DeleteMode::ForEveryone) {
      // Pins are cleared in the same transaction that removes the message, so no dialog is left
      // pointing at it.
      m_dialogs.clearPinsOf(m.id);
      m_messages.remove(m.id);
    } else {
      // Hiding affects only the requester's view, so only the requester's own pin is lifted, and
      // only if it is this message.
      const auto dialog = m_dialogs.find(requesterId, m.peerOf(requesterId));
      if (dialog && dialog->pinnedMessageId == m.id)
        m_dialogs.setPinnedMessage(requesterId, m.peerOf(requesterId), std::nullopt);
      m_messages.hideFor(m, requesterId);
    }
  }
  tx.commit();
  // The events are built from the copies taken earlier, since the rows themselves may be gone by
  // now.
  for (const MessageRecord &m : targets) {
    boost::json::object payload;
    payload["messageId"] = m.id;
    payload["senderUserId"] = m.senderId;
    payload["receiverUserId"] = m.receiverId;
    payload["requesterUserId"] = requesterId;
    payload["mode"] = mode == DeleteMode::ForEveryone ? "everyone" : "me";
    const QByteArray frame = eventFrame("message_deleted", payload);
    if (mode == DeleteMode::ForEveryone)
      publish({m.senderId, m.receiverId}, frame);
    else
      m_hub.send(requesterId, frame);
  }
}

void MessageService::pin(qint64 messageId, qint64 requesterId, bool forBoth) {
  requireUser(requesterId);
  const MessageRecord m = requireVisible(messageId, requesterId);
  const qint64 peerId = m.peerOf(requesterId);
  // If the peer has hidden the message, a request for both pins it for the requester alone, and
  // the event then says forBoth is false.
  const bool peerToo = forBoth && peerId != requesterId && m.visibleTo(peerId);
  {
    StoreTransaction tx(m_db);
    m_dialogs.ensure(requesterId, peerId);
    m_dialogs.setPinnedMessage(requesterId, peerId, m.id);
    if (peerToo) {
      m_dialogs.ensure(peerId, requesterId);
      m_dialogs.setPinnedMessage(peerId, requesterId, m.id);
    }
    tx.commit();
  }
  boost::json::object payload;
  payload["messageId"] = m.id;
  payload["senderUserId"] = m.senderId;
  payload["receiverUserId"] = m.receiverId;
  payload["requesterUserId"] = requesterId;
  payload["forBoth"] = peerToo;
  const QByteArray frame = eventFrame("message_pinned", payload);
  if (peerToo)
    publish({requesterId, peerId}, frame);
  else
    m_hub.send(requesterId, frame);
}

void MessageService::unpin(qint64 requesterId, qint64 peerId, bool forBoth) {
  requireUser(requesterId);
  requireUser(peerId);
  const bool peerToo = forBoth && peerId != requesterId;
  {
    StoreTransaction tx(m_db);
    m_dialogs.setPinnedMessage(requesterId, peerId, std::nullopt);
    if (peerToo)
      m_dialogs.setPinnedMessage(peerId, requesterId, std::nullopt);
    tx.commit();
  }
  boost::json::object payload;
  // No message is named here, so the sender and receiver fields carry the requester and the peer.
  payload["senderUserId"] = requesterId;
  payload["receiverUserId"] = peerId;
  payload["requesterUserId"] = requesterId;
  payload["peerId"] = peerId;
  payload["forBoth"] = peerToo;
  const QByteArray frame = eventFrame("message_unpinned", payload);
  if (peerToo)
    publish({requesterId, peerId}, frame);
  else
    m_hub.send(requesterId, frame);
}

std::optional<qint64> MessageService::pinnedMessageId(qint64 me, qint64 peer) {
  requireUser(me);
  requireUser(peer);
  const auto dialog = m_dialogs.find(me, peer);
  if (!dialog || !dialog->pinnedMessageId)
    return std::nullopt;
  const auto message = m_messages.find(*dialog->pinnedMessageId);
  // A pin may outlive the message's visibility to this user, so it is checked again and an
  // unusable pin is reported as none.
  if (!message || !message->visibleTo(me))
    return std::nullopt;
  return message->id;
}

MessagePage MessageService::page(qint64 me, qint64 peer, std::optional<qint64> beforeId, int limit) {
  requireUser(me);
  requireUser(peer);
  if (limit < 1)
    throw ApiError::badInput(QStringLiteral("limit must be at least 1"));
  // A limit that is too large is lowered, not refused: 500 becomes 100, while 0 was rejected
  // above.
  limit = std::min(limit, kMaxPageSize);
  std::vector<MessageRecord> nowRead;
  bool marksFailed = false;
  const QString now = m_clock.nowText();
  // Older pages, and notes to oneself, leave the read state alone.
  if (!beforeId && me != peer) {
    // The read marks are a side effect: a read must not fail because they cannot be written.
    try {
      // Marking comes before the page query, so the page is read after the new marks are stored.
      nowRead = m_messages.markRead(me, peer, now);
    } catch (const StoreError &) {
      marksFailed = true;
    }
  }
  MessagePage result = m_messages.page(me, peer, beforeId, limit);
  // Pages run oldest first, so back() is the newest message shown. Keeping its id stops a later
  // retry from marking messages that arrived after this read.
  if (marksFailed && !result.messages.empty())
    m_pendingReadMarks[{me, peer}] = {now, result.messages.back().id};
  for (const MessageRecord &m : nowRead)
    publishStatus(m);
  return result;
}

void MessageService::retryPendingReadMarks() {
  // Starts from begin() each round because the previous entry has been erased. The loop ends when
  // the map is empty or a write fails.
  while (!m_pendingReadMarks.empty()) {
    const auto it = m_pendingReadMarks.begin();
    const auto [me, peer] = it->first;
    std::vector<MessageRecord> nowRead;
    try {
      nowRead = m_messages.markRead(me, peer, it->second.readAt, it->second.upToId);
    } catch (const StoreError &) {
      return; // the storage is still failing; the timer tries again
    }
    // The entry is erased only after its marks are stored, so a failed write keeps it for the next
    // try.
    m_pendingReadMarks.erase(it);
    for (const MessageRecord &m : nowRead)
      publishStatus(m);
  }
}

// Covers the messages sent while the receiver was away, and tells the participants about each one
// that changed.
void MessageService::deliverPending(qint64 receiverId) {
  for (const MessageRecord &m : m_messages.markDelivered(receiverId, m_clock.nowText()))
    publishStatus(m);
}
