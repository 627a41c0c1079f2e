/*
 * Produces a phrase and its account key, either from fresh random bytes or from typed text, and
 * saves both through the secure storage. The public operations hand a copy of the storage to free
 * coroutines, which is why a running task does not depend on the repository. Phrase rules and key
 * derivation are static.
 */
#include "auth_local_repository.h"

#include "bip39.h"
#include "plain_text.h"

#include <QCryptographicHash>

#include <openssl/rand.h>

namespace {

QByteArray secureRandomBytes(int count) {
  QByteArray bytes(count, Qt::Uninitialized);
  // The buffer starts uninitialised, so it may be used only when RAND_bytes reports 1.
  if (RAND_bytes(reinterpret_cast<unsigned char *>(bytes.data()), count) != 1)
    throw std::runtime_error("the secure random source failed");
  return bytes;
}

QCoro::Task<PhraseKeyPair> storePair(SecureStorageService storage, PhraseKeyPair pair) {
  // The saves run in sequence: if the phrase cannot be stored, the key is not attempted.
  co_await storage.savePhrase(pair.phrase);
  co_await storage.saveAccountKey(pair.accountKey);
  co_return pair;
}

// g++ 12 destroys an aggregate temporary passed to a coroutine inside co_await twice: the pair is
// always a named local.
QCoro::Task<PhraseKeyPair> createWith(SecureStorageService storage) {
  PhraseKeyPair pair;
  // 16 bytes are 128 bits; BIP-39 adds 4 checksum bits, and 132 bits at 11 per word make 12 words.
  pair.phrase = AuthLocalRepository::phraseFromEntropy(secureRandomBytes(16));
  pair.accountKey = AuthLocalRepository::buildAccountKey(pair.phrase);
  co_return co_await storePair(storage, std::move(pair));
}

QCoro::Task<PhraseKeyPair> loginWith(SecureStorageService storage, QString typed) {
  // Normalising must come first, since validation only trims and would reject doubled inner
  // spaces.
  const QString phrase = AuthLocalRepository::normalizePhrase(typed);
  if (!AuthLocalRepository::validatePhrase(phrase))
    throw InvalidPhraseError();
  PhraseKeyPair pair;
  pair.phrase = phrase;
  pair.accountKey = AuthLocalRepository::buildAccountKey(phrase);
  co_return co_await storePair(storage, std::move(pair));
}

} // namespace

AuthLocalRepository::AuthLocalRepository(SecureStorageService storage) : m_storage(storage) {}

QCoro::Task<PhraseKeyPair> AuthLocalRepository::createAccount() const {
  return createWith(m_storage);
}

QCoro::Task<PhraseKeyPair> AuthLocalRepository::login(const QString &phrase) const {
  return loginWith(m_storage, phrase);
}

bool AuthLocalRepository::validatePhrase(const QString &phrase) {
  return Bip39::entropyFromPhrase(PlainText::trim(phrase)).has_value();
}

QString AuthLocalRepository::buildAccountKey(const QString &phrase) {
  // The hash covers the 128 hex characters, not the 64 raw seed bytes; changing that would change
  // every account key.
  const QByteArray seedText = Bip39::seed(PlainText::trim(phrase)).toHex();
  return QString::fromLatin1(QCryptographicHash::hash(seedText, QCryptographicHash::Sha256).toHex());
}

QString AuthLocalRepository::normalizePhrase(const QString &phrase) {
  return PlainText::collapseSpaces(phrase);
}

QString AuthLocalRepository::phraseFromEntropy(const QByteArray &entropy) {
  return Bip39::phraseFromEntropy(entropy);
}
