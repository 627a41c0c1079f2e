/*
 * Reads and writes the dialogs table, where each row is one owner's view of one peer, so the two
 * sides of a conversation have separate rows and pins. Pinning and message pins only update rows,
 * so ensure must have created the row first or the call changes nothing. A NULL pin_order means
 * the dialog is not pinned, and the counting and listing queries rely on that.
 */
#include "dialog_store.h"

#include "server_database.h"

namespace {
// Reads by position, so the SELECT lists in find and list must keep this column order. NULL
// columns leave their fields at the default.
DialogRecord readDialog(const QSqlQuery &q) {
  DialogRecord d;
  d.ownerId = q.value(0).toLongLong();
  d.peerId = q.value(1).toLongLong();
  if (!q.value(2).isNull())
    d.pinOrder = q.value(2).toInt();
  if (!q.value(3).isNull())
    d.pinnedMessageId = q.value(3).toLongLong();
  return d;
}
} // namespace

void DialogStore::ensure(qint64 owner, qint64 peer) {
  // An existing row wins the conflict on (owner_id, peer_id) and keeps its pins, so repeated calls
  // are harmless.
  m_db.run("INSERT INTO dialogs (owner_id, peer_id) VALUES (?, ?) ON CONFLICT DO NOTHING", {owner, peer});
}

std::optional<DialogRecord> DialogStore::find(qint64 owner, qint64 peer) {
  QSqlQuery &q = m_db.run("SELECT owner_id, peer_id, pin_order, pinned_message_id FROM dialogs"
                          " WHERE owner_id = ? AND peer_id = ?",
                          {owner, peer});
  std::optional<DialogRecord> found;
  if (q.next())
    found = readDialog(q);
  q.finish();
  return found;
}

std::vector<DialogRecord> DialogStore::list(qint64 owner) {
  QSqlQuery &q =
      m_db.run("SELECT owner_id, peer_id, pin_order, pinned_message_id FROM dialogs WHERE owner_id = ?", {owner});
  std::vector<DialogRecord> out;
  while (q.next())
    out.push_back(readDialog(q));
  q.finish();
  return out;
}

void DialogStore::remove(qint64 owner, qint64 peer) {
  m_db.run("DELETE FROM dialogs WHERE owner_id = ? AND peer_id = ?", {owner, peer});
}

int DialogStore::pinnedCount(qint64 owner) {
  QSqlQuery &q = m_db.run("SELECT COUNT(*) FROM dialogs WHERE owner_id = ? AND pin_order IS NOT NULL", {owner});
  const int count = q.next() ? q.value(0).toInt() : 0;
  q.finish();
  return count;
}

int DialogStore::nextPinOrder(qint64 owner) {
  // Pins 0, 1 and 4 give 5, as gaps are not refilled. Without pins MAX is NULL, and COALESCE gives
  // 0.
  QSqlQuery &q = m_db.run("SELECT COALESCE(MAX(pin_order) + 1, 0) FROM dialogs WHERE owner_id = ?", {owner});
  const int next = q.next() ? q.value(0).toInt() : 0;
  q.finish();
  return next;
}

void DialogStore::setPinOrder(qint64 owner, qint64 peer, std::optional<int> order) {
  // An empty order binds a typed NULL, which unpins the dialog.
  m_db.run("UPDATE dialogs SET pin_order = ? WHERE owner_id = ? AND peer_id = ?",
           {order ? QVariant(*order) : QVariant(QMetaType(QMetaType::Int)), owner, peer});
}

std::vector<qint64> DialogStore::pinnedPeers(qint64 owner) {
  // Equal pin orders fall back to peer_id, which keeps the sequence stable.
  QSqlQuery &q = m_db.run(
      "SELECT peer_id FROM dialogs WHERE owner_id = ? AND pin_order IS NOT NULL ORDER BY pin_order, peer_id", {owner});
  std::vector<qint64> out;
  while (q.next())
    out.push_back(q.value(0).toLongLong());
  q.finish();
  return out;
}

void DialogStore::setPinnedMessage(qint64 owner, qint64 peer, std::optional<qint64> messageId) {
  m_db.run("UPDATE dialogs SET pinned_message_id = ? WHERE owner_id = ? AND peer_id = ?",
           {messageId ? QVariant(*messageId) : QVariant(QMetaType(QMetaType::LongLong)), owner, peer});
}

std::vector<qint64> DialogStore::clearPinsOf(qint64 messageId) {
  // The owners must be collected before the update, which erases the value that finds them.
  QSqlQuery &q = m_db.run("SELECT owner_id FROM dialogs WHERE pinned_message_id = ?", {messageId});
  std::vector<qint64> owners;
  while (q.next())
    owners.push_back(q.value(0).toLongLong());
  q.finish();
  if (!owners.empty())
    m_db.run("UPDATE dialogs SET pinned_message_id = NULL WHERE pinned_message_id = ?", {messageId});
  return owners;
}
