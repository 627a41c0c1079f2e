#pragma once

#include "local_message_edits.h"
#include "secure_storage_service.h"

#include <optional>

#include <qcoro/qcorotask.h>

// Reads and writes one dialog's local edit store in secure storage. Store failures reach the
// caller.
class LocalMessageEditStorage {
public:
  explicit LocalMessageEditStorage(SecureStorageService storage);

  // Nothing is read without the own user id (an empty store).
  QCoro::Task<LocalMessageEdits> load(std::optional<qint64> ownUserId, qint64 peerUserId) const;
  // Nothing is written without the own user id; an empty store deletes the key.
  QCoro::Task<> persist(std::optional<qint64> ownUserId, qint64 peerUserId, LocalMessageEdits edits) const;

private:
  SecureStorageService m_storage;
};
