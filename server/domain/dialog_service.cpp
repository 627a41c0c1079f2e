/*
 * Builds a user's dialog list and carries out delete, clear, pin, unpin and reorder on whole
 * dialogs. Public methods check the users they are given, and the limits that apply, before
 * writing, so a refusal leaves the stores untouched. Changes that belong together share one
 * StoreTransaction. The realtime frame goes to the hub only after the stores have accepted the
 * change, so a failed write is not announced.
 */
#include "dialog_service.h"

#include "api_error.h"
#include "dialog_store.h"
#include "message_store.h"
#include "realtime_events.h"
#include "realtime_hub.h"
#include "server_database.h"
#include "user_store.h"

#include <algorithm>
#include <set>

DialogService::DialogService(ServerDatabase &db, UserStore &users, MessageStore &messages, DialogStore &dialogs,
                             RealtimeHub &hub)
    : m_db(db), m_users(users), m_messages(messages), m_dialogs(dialogs), m_hub(hub) {}

void DialogService::requireUser(qint64 userId) {
  if (!m_users.exists(userId))
    throw ApiError::notFound(QStringLiteral("User not found"));
}

std::vector<DialogEntryRecord> DialogService::list(qint64 me) {
  requireUser(me);
  std::vector<DialogEntryRecord> entries;
  for (const DialogRecord &dialog : m_dialogs.list(me)) {
    // A dialog whose peer no longer has a user record is left out of the list instead of failing
    // the whole call.
    auto peer = m_users.findById(dialog.peerId);
    if (!peer)
      continue;
    entries.push_back(
        {dialog, *peer, m_messages.lastVisible(me, dialog.peerId), m_messages.unreadCount(me, dialog.peerId)});
  }
  // Having a pin decides first, then the pin number, then the time of the last message. With pins
  // 0 and 2 and two unpinned dialogs, the order is pin 0, pin 2, then the newer unpinned one.
  std::sort(entries.begin(), entries.end(), [](const DialogEntryRecord &a, const DialogEntryRecord &b) {
    if (a.dialog.pinOrder.has_value() != b.dialog.pinOrder.has_value())
      return a.dialog.pinOrder.has_value();
    if (a.dialog.pinOrder && *a.dialog.pinOrder != *b.dialog.pinOrder)
      return *a.dialog.pinOrder < *b.dialog.pinOrder;
    // A dialog without a visible message compares as an empty string, which is less than any
    // timestamp, so it sorts after those that have one.
    const QString at = a.lastMessage ? a.lastMessage->createdAt : QString();
    const QString bt = b.lastMessage ? b.lastMessage->createdAt : QString();
    if (at != bt)
      return at > bt;
    // The peer id breaks ties, so dialogs with equal times keep the same order from call to call.
    return a.peer.id < b.peer.id;
  });
  return entries;
}

void DialogService::publishDialogEvent(const char *type, qint64 requesterId, qint64 peerId, bool forBoth) {
  boost::json::object payload;
  payload["requesterUserId"] = requesterId;
  payload["dialogUserId"] = peerId;
  payload["forBoth"] = forBoth;
  const QByteArray frame = eventFrame(type, payload);
  m_hub.send(requesterId, frame);
  if (forBoth && peerId != requesterId)
    m_hub.send(peerId, frame);
}

void DialogService::remove(qint64 requesterId, qint64 peerId, bool forBoth) {
  requireUser(requesterId);
  requireUser(peerId);
  // In a dialog with oneself there is no second side: the flag is dropped, the messages are hidden
  // rather than removed, and the event reports forBoth as false.
  forBoth = forBoth && peerId != requesterId;
  StoreTransaction tx(m_db);
  if (forBoth) {
    m_messages.removeConversation(requesterId, peerId);
    // Each side owns its own dialog row, so the peer's row is addressed with the two ids swapped.
    m_dialogs.remove(peerId, requesterId);
  } else {
    m_messages.hideConversationFor(requesterId, peerId);
  }
  m_dialogs.remove(requesterId, peerId);
  tx.commit();
  publishDialogEvent("dialog_deleted", requesterId, peerId, forBoth);
}

void DialogService::clear(qint64 requesterId, qint64 peerId, bool forBoth) {
  requireUser(requesterId);
  requireUser(peerId);
  forBoth = forBoth && peerId != requesterId;
  StoreTransaction tx(m_db);
  if (forBoth) {
    m_messages.removeConversation(requesterId, peerId);
    m_dialogs.setPinnedMessage(peerId, requesterId, std::nullopt);
  } else {
    m_messages.hideConversationFor(requesterId, peerId);
  }
  // Unlike remove, the dialog row stays. Its pinned message must go, because that message has just
  // been hidden or removed.
  m_dialogs.setPinnedMessage(requesterId, peerId, std::nullopt);
  tx.commit();
  publishDialogEvent("dialog_cleared", requesterId, peerId, forBoth);
}

void DialogService::pin(qint64 userId, qint64 peerId) {
  requireUser(userId);
  const auto dialog = m_dialogs.find(userId, peerId);
  if (!dialog)
    throw ApiError::notFound(QStringLiteral("Dialog not found"));
  // This test comes before the limit, so pinning an already pinned dialog again succeeds silently
  // even when ten are pinned.
  if (dialog->pinOrder)
    return;
  if (m_dialogs.pinnedCount(userId) >= kMaxPinnedDialogs)
    throw ApiError(409, QStringLiteral("At most 10 dialogs can be pinned"));
  m_dialogs.setPinOrder(userId, peerId, m_dialogs.nextPinOrder(userId));
  m_hub.send(userId, eventFrame("dialogs_changed"));
}

void DialogService::unpin(qint64 userId, qint64 peerId) {
  requireUser(userId);
  const auto dialog = m_dialogs.find(userId, peerId);
  if (!dialog)
    throw ApiError::notFound(QStringLiteral("Dialog not found"));
  if (!dialog->pinOrder)
    return;
  m_dialogs.setPinOrder(userId, peerId, std::nullopt);
  m_hub.send(userId, eventFrame("dialogs_changed"));
}

void DialogService::reorderPins(qint64 userId, const std::vector<qint64> &orderedPeerIds) {
  requireUser(userId);
  const std::vector<qint64> pinned = m_dialogs.pinnedPeers(userId);
  const std::set<qint64> given(orderedPeerIds.begin(), orderedPeerIds.end());
  // The size test catches duplicates, which the set has merged. With 4 and 7 pinned, [7, 4]
  // passes, [7, 7] fails on size, and [7] fails on the set comparison.
  if (given.size() != orderedPeerIds.size() || given != std::set<qint64>(pinned.begin(), pinned.end()))
    throw ApiError::badInput(QStringLiteral("orderedDialogUserIds must name exactly the pinned dialogs"));
  StoreTransaction tx(m_db);
  // Numbers are assigned afresh from 0, so [7, 4] gives peer 7 order 0 and peer 4 order 1,
  // whatever gaps there were before.
  for (int i = 0; i < int(orderedPeerIds.size()); ++i)
    m_dialogs.setPinOrder(userId, orderedPeerIds[size_t(i)], i);
  tx.commit();
  m_hub.send(userId, eventFrame("dialogs_changed"));
}
