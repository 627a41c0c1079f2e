#pragma once

#include "secure_key_value_store.h"

#include <QString>

#include <vector>

// Passes every operation on to a real store and records it ("read k", "write k", "remove k");
// can be told to fail the n-th write or removal the way a locked keychain would.
class RecordingSecureStore final : public SecureKeyValueStore {
public:
  explicit RecordingSecureStore(SecureKeyValueStore *inner) : m_inner(inner) {}

  QCoro::Task<std::optional<QString>> read(const QString &key) override {
    operations.push_back(QStringLiteral("read ") + key);
    return m_inner->read(key);
  }
  QCoro::Task<> write(const QString &key, const QString &value) override {
    operations.push_back(QStringLiteral("write ") + key);
    if (++m_writes == failWriteNumber)
      return failing();
    return m_inner->write(key, value);
  }
  QCoro::Task<> remove(const QString &key) override {
    operations.push_back(QStringLiteral("remove ") + key);
    if (++m_removals == failRemovalNumber)
      return failing();
    return m_inner->remove(key);
  }

  std::vector<QString> operations;
  int failWriteNumber = 0;
  int failRemovalNumber = 0;

private:
  static QCoro::Task<> failing() {
    throw SecureStoreError("the keyring is locked");
    co_return;
  }

  SecureKeyValueStore *m_inner;
  int m_writes = 0;
  int m_removals = 0;
};
