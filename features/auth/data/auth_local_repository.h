#pragma once

#include "phrase_key_pair.h"
#include "secure_storage_service.h"

#include <QString>

#include <stdexcept>

#include <qcoro/qcorotask.h>

// A typed phrase that is not a valid BIP-39 English phrase; its message is "invalid_phrase".
class InvalidPhraseError : public std::runtime_error {
public:
  InvalidPhraseError() : std::runtime_error("invalid_phrase") {}
};

// Creates a new recovery phrase or accepts a typed one, derives the account key and stores both.
// Nothing here talks to the server. It keeps nothing in memory; operations do not touch the
// repository object after they start.
class AuthLocalRepository {
public:
  explicit AuthLocalRepository(SecureStorageService storage);

  // A new 12-word phrase from 16 bytes of the system's secure random source, stored with its key.
  QCoro::Task<PhraseKeyPair> createAccount() const;
  // The typed phrase normalised, validated and stored with its key; InvalidPhraseError (nothing
  // stored) when it is not valid.
  QCoro::Task<PhraseKeyPair> login(const QString &phrase) const;

  // BIP-39 validity of the trimmed phrase: 12, 15, 18, 21 or 24 English words (exact case)
  // separated by single spaces, with a matching checksum.
  static bool validatePhrase(const QString &phrase);
  // SHA-256 of the lowercase hex text of the phrase's BIP-39 seed (empty passphrase), as 64
  // lowercase hex characters.
  static QString buildAccountKey(const QString &phrase);
  // Trimmed, with every run of white space replaced by one space. Letters keep their case.
  static QString normalizePhrase(const QString &phrase);
  // The phrase of the given entropy (16 bytes for a new account).
  static QString phraseFromEntropy(const QByteArray &entropy);

private:
  SecureStorageService m_storage;
};
