#pragma once

#include "secure_key_value_store.h"

// The operating system's keychain through QtKeychain (Secret Service on Linux, Credential
// Manager on Windows, Keychain on Apple systems, Keystore on Android), one entry per key under
// one service name. It never falls back to plain files.
class KeychainSecureStore final : public SecureKeyValueStore {
public:
  // "zentrel" for the default profile, "zentrel-<profile>" otherwise.
  static QString serviceNameForProfile(const QString &profile);

  explicit KeychainSecureStore(QString serviceName);

  QString serviceName() const { return m_service; }
  // Keychain jobs of this process still under way.
  static int jobsRunning();

  QCoro::Task<std::optional<QString>> read(const QString &key) override;
  QCoro::Task<> write(const QString &key, const QString &value) override;
  QCoro::Task<> remove(const QString &key) override;

private:
  QString m_service;
};
