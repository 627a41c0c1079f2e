#pragma once

#include <QString>

#include <memory>
#include <optional>
#include <stdexcept>

#include <qcoro/qcorotask.h>

// The operating system's secure key-value storage: text values by text key.
// Every failure of the store (no keyring, locked, denied) is thrown as SecureStoreError; there is
// never a fallback to plain files.
class SecureKeyValueStore {
public:
  virtual ~SecureKeyValueStore() = default;

  // Expires with the store, so work still waiting on it can tell it has gone.
  std::weak_ptr<const void> lifetime() const { return m_lifetime; }

  // Absent when the key does not exist.
  virtual QCoro::Task<std::optional<QString>> read(const QString &key) = 0;
  virtual QCoro::Task<> write(const QString &key, const QString &value) = 0;
  // Removing a key that does not exist is not an error.
  virtual QCoro::Task<> remove(const QString &key) = 0;

private:
  std::shared_ptr<const int> m_lifetime = std::make_shared<const int>(0);
};

class SecureStoreError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};
