/*
 * Loads and stores the local edits of one dialog under a key built from both user ids, which
 * reading and writing have to derive in the same way.
 */
#include "local_message_edit_storage.h"

namespace {

// The storage is a by-value parameter and so lives in the coroutine's frame: a running load does
// not depend on the LocalMessageEditStorage that started it.
QCoro::Task<LocalMessageEdits> loadWith(SecureStorageService storage, std::optional<qint64> ownUserId,
                                        qint64 peerUserId) {
  if (!ownUserId)
    co_return LocalMessageEdits();
  const std::optional<QString> value = co_await storage.readValue(LocalMessageEdits::storageKey(ownUserId, peerUserId));
  co_return LocalMessageEdits::decode(value);
}

QCoro::Task<> persistWith(SecureStorageService storage, std::optional<qint64> ownUserId, qint64 peerUserId,
                          LocalMessageEdits edits) {
  if (!ownUserId)
    co_return;
  const QString key = LocalMessageEdits::storageKey(ownUserId, peerUserId);
  // Without a persisted value the key is deleted, so edits saved earlier do not come back on the
  // next load.
  if (const std::optional<QString> value = edits.persistedValue())
    co_await storage.writeValue(key, *value);
  else
    co_await storage.deleteValue(key);
}

} // namespace

LocalMessageEditStorage::LocalMessageEditStorage(SecureStorageService storage) : m_storage(storage) {}

QCoro::Task<LocalMessageEdits> LocalMessageEditStorage::load(std::optional<qint64> ownUserId, qint64 peerUserId) const {
  return loadWith(m_storage, ownUserId, peerUserId);
}

QCoro::Task<> LocalMessageEditStorage::persist(std::optional<qint64> ownUserId, qint64 peerUserId,
                                               LocalMessageEdits edits) const {
  return persistWith(m_storage, ownUserId, peerUserId, std::move(edits));
}
