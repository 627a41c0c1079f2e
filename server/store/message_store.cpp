/*
 * Stores messages and answers per-user views of them. Every conversation is found by its ordered
 * pair of user ids, whichever way a message went, and two flags on the row record which
 * participant has hidden it. Reads that return messages go through readAll and readMessage, while
 * the VISIBLE_IN_PAIR queries take their first values from pairVisibleTo. The mark methods read
 * the affected rows, update them, and then apply the same change to the copies they return. Both
 * hide methods finish with purgeHiddenForBoth, which deletes rows that nobody can see any more.
 */
#include "message_store.h"

#include "server_database.h"

#include <algorithm>

namespace {
// readMessage reads these columns by position, 0 to 12; a column added or moved here must be
// changed there too.
#define MESSAGE_COLUMNS                                                                                                \
  "id, sender_id, receiver_id, message_type, text, voice_base64, voice_duration_ms, created_at, edited_at,"            \
  " delivered_at, read_at, hidden_for_sender, hidden_for_receiver"
// The conversation of (?, ?) as seen by the first of them.
#define VISIBLE_IN_PAIR                                                                                                \
  " pair_lo = ? AND pair_hi = ? AND NOT ((sender_id = ? AND hidden_for_sender = 1)"                                    \
  " OR (receiver_id = ? AND hidden_for_receiver = 1))"

// Hides for the user (?, ?) the messages they sent or received; the flags stay 0 or 1.
#define HIDE_FOR                                                                                                       \
  " hidden_for_sender = CASE WHEN sender_id = ? THEN 1 ELSE hidden_for_sender END,"                                    \
  " hidden_for_receiver = CASE WHEN receiver_id = ? THEN 1 ELSE hidden_for_receiver END"

std::optional<QString> optionalText(const QVariant &v) {
  if (v.isNull())
    return std::nullopt;
  return v.toString();
}

MessageRecord readMessage(const QSqlQuery &q) {
  MessageRecord m;
  m.id = q.value(0).toLongLong();
  m.senderId = q.value(1).toLongLong();
  m.receiverId = q.value(2).toLongLong();
  // Any stored type other than "voice" reads as text.
  m.kind = q.value(3).toString() == QLatin1String("voice") ? MessageKind::Voice : MessageKind::Text;
  m.text = q.value(4).toString();
  m.voiceBase64 = optionalText(q.value(5));
  if (!q.value(6).isNull())
    m.voiceDurationMs = q.value(6).toLongLong();
  m.createdAt = q.value(7).toString();
  m.editedAt = optionalText(q.value(8));
  m.deliveredAt = optionalText(q.value(9));
  m.readAt = optionalText(q.value(10));
  m.hiddenForSender = q.value(11).toInt() != 0;
  m.hiddenForReceiver = q.value(12).toInt() != 0;
  return m;
}

// Binds a typed NULL for a missing value, so that absent and empty text stay distinct in the
// table.
QVariant nullableText(const std::optional<QString> &v) {
  return v ? QVariant(*v) : QVariant(QMetaType(QMetaType::QString));
}

// Fills the four placeholders of VISIBLE_IN_PAIR in their order. For me 9 and peer 4 it gives 4,
// 9, 9, 9: the ordered pair, then the viewer as sender and as receiver.
QVariantList pairVisibleTo(qint64 me, qint64 peer) {
  return {std::min(me, peer), std::max(me, peer), me, me};
}
} // namespace

// Does not write editedAt or the hidden flags of the record; a new row starts with the table's
// defaults, unedited and visible to both. The pair columns must hold the smaller id first, or the
// conversation queries miss the row.
qint64 MessageStore::insert(const MessageRecord &m) {
  return m_db.insertReturningId(
      "INSERT INTO messages (sender_id, receiver_id, pair_lo, pair_hi, message_type, text, voice_base64,"
      " voice_duration_ms, created_at, delivered_at, read_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) RETURNING id",
               {m.senderId, m.receiverId, std::min(m.senderId, m.receiverId), std::max(m.senderId, m.receiverId),
                m.kind == MessageKind::Voice ? QStringLiteral("voice") : QStringLiteral("text"), notNull(m.text),
                nullableText(m.voiceBase64),
                m.voiceDurationMs ? QVariant(*m.voiceDurationMs) : QVariant(QMetaType(QMetaType::LongLong)),
                m.createdAt, nullableText(m.deliveredAt), nullableText(m.readAt)});
}

// The statement must select MESSAGE_COLUMNS, since each row goes to readMessage. The rows are
// copied out before the query is finished.
std::vector<MessageRecord> MessageStore::readAll(const char *sql, const QVariantList &values) {
  QSqlQuery &q = m_db.run(sql, values);
  std::vector<MessageRecord> out;
  while (q.next())
    out.push_back(readMessage(q));
  q.finish();
  return out;
}

std::optional<MessageRecord> MessageStore::find(qint64 id) {
  auto found = readAll("SELECT " MESSAGE_COLUMNS " FROM messages WHERE id = ?", {id});
  if (found.empty())
    return std::nullopt;
  return found.front();
}

MessagePage MessageStore::page(qint64 me, qint64 peer, std::optional<qint64> beforeId, int limit) {
  QVariantList values = pairVisibleTo(me, peer);
  // Without beforeId the largest qint64 stands in, so one statement serves both cases. One row
  // beyond the limit is requested to learn whether older messages exist.
  values << (beforeId ? *beforeId : std::numeric_limits<qint64>::max()) << (limit + 1);
  MessagePage page;
  page.messages = readAll(
      "SELECT " MESSAGE_COLUMNS " FROM messages WHERE" VISIBLE_IN_PAIR " AND id < ? ORDER BY id DESC LIMIT ?", values);
  // With limit 20, a 21st row sets hasMore and is dropped. Rows come newest first, so the last one
  // is the oldest and the right one to drop; this must happen before the reversal.
  if (int(page.messages.size()) > limit) {
    page.hasMore = true;
    page.messages.pop_back();
  }
  std::reverse(page.messages.begin(), page.messages.end());
  return page;
}

std::optional<MessageRecord> MessageStore::lastVisible(qint64 me, qint64 peer) {
  auto found = readAll("SELECT " MESSAGE_COLUMNS " FROM messages WHERE" VISIBLE_IN_PAIR " ORDER BY id DESC LIMIT 1",
                       pairVisibleTo(me, peer));
  if (found.empty())
    return std::nullopt;
  return found.front();
}

qint64 MessageStore::unreadCount(qint64 me, qint64 peer) {
  // Messages to oneself never count as unread.
  if (me == peer)
    return 0;
  QSqlQuery &q = m_db.run("SELECT COUNT(*) FROM messages WHERE receiver_id = ? AND sender_id = ? AND read_at IS NULL"
                          " AND hidden_for_receiver = 0",
                          {me, peer});
  const qint64 count = q.next() ? q.value(0).toLongLong() : 0;
  q.finish();
  return count;
}

std::vector<MessageRecord> MessageStore::markRead(qint64 me, qint64 peer, const QString &now,
                                                 std::optional<qint64> upToId) {
  const qint64 upTo = upToId.value_or(std::numeric_limits<qint64>::max());
  // Selected before the update, because afterwards read_at is set and the same condition would
  // find nothing. Both statements must keep the same conditions, so the returned list matches the
  // changed rows.
  auto changed = readAll("SELECT " MESSAGE_COLUMNS " FROM messages WHERE receiver_id = ? AND sender_id = ?"
                         " AND read_at IS NULL AND id <= ? ORDER BY id",
                         {me, peer, upTo});
  if (changed.empty())
    return changed;
  // COALESCE keeps an earlier delivery time; a message read before it was marked delivered gets
  // the same time for both.
  m_db.run("UPDATE messages SET read_at = ?, delivered_at = COALESCE(delivered_at, ?)"
           " WHERE receiver_id = ? AND sender_id = ? AND read_at IS NULL AND id <= ?",
           {now, now, me, peer, upTo});
  for (auto &m : changed) {
    m.readAt = now;
    if (!m.deliveredAt)
      m.deliveredAt = now;
  }
  return changed;
}

std::vector<MessageRecord> MessageStore::markDelivered(qint64 receiver, const QString &now) {
  // Covers all senders at once. As in markRead, the rows are read while delivered_at is still
  // NULL.
  auto changed = readAll("SELECT " MESSAGE_COLUMNS " FROM messages WHERE receiver_id = ? AND delivered_at IS NULL"
                         " ORDER BY id",
                         {receiver});
  if (changed.empty())
    return changed;
  m_db.run("UPDATE messages SET delivered_at = ? WHERE receiver_id = ? AND delivered_at IS NULL", {now, receiver});
  for (auto &m : changed)
    m.deliveredAt = now;
  return changed;
}

// Replaces the text and the edit time together; an unknown id changes nothing.
void MessageStore::setText(qint64 id, const QString &text, const QString &editedAt) {
  m_db.run("UPDATE messages SET text = ?, edited_at = ? WHERE id = ?", {notNull(text), editedAt, id});
}

void MessageStore::hideFor(const MessageRecord &m, qint64 userId) {
  // The user id is bound twice, once for each side, and sets only the flag of the side they are
  // on. In a message to oneself both flags become 1, so the purge below deletes it at once.
  m_db.run("UPDATE messages SET" HIDE_FOR " WHERE id = ?",
           {userId, userId, m.id});
  purgeHiddenForBoth(m.senderId, m.receiverId);
}

void MessageStore::remove(qint64 id) {
  m_db.run("DELETE FROM messages WHERE id = ?", {id});
}

void MessageStore::hideConversationFor(qint64 me, qint64 peer) {
  m_db.run("UPDATE messages SET" HIDE_FOR " WHERE pair_lo = ? AND pair_hi = ?",
           {me, me, std::min(me, peer), std::max(me, peer)});
  purgeHiddenForBoth(me, peer);
}

void MessageStore::removeConversation(qint64 me, qint64 peer) {
  m_db.run("DELETE FROM messages WHERE pair_lo = ? AND pair_hi = ?", {std::min(me, peer), std::max(me, peer)});
}

// Looks at the whole conversation, not one message, and accepts the two ids in either order. A row
// with only one flag set stays for the other participant.
void MessageStore::purgeHiddenForBoth(qint64 a, qint64 b) {
  m_db.run("DELETE FROM messages WHERE pair_lo = ? AND pair_hi = ? AND hidden_for_sender = 1"
           " AND hidden_for_receiver = 1",
           {std::min(a, b), std::max(a, b)});
}
