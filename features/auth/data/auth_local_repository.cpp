#include "auth_local_repository.h"

#include "bip39.h"

#include <QCryptographicHash>

#include <openssl/rand.h>

namespace {

// White space as the phrase rules mean it: the regular-expression class \s (which includes
// U+FEFF); trimming also drops U+0085 at either end.
bool isSeparatorSpace(char16_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) ||
         c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000 || c == 0xFEFF;
}

bool isTrimSpace(char16_t c) {
  return isSeparatorSpace(c) || c == 0x85;
}

QString trimPhrase(const QString &text) {
  qsizetype begin = 0;
  qsizetype end = text.size();
  while (begin < end && isTrimSpace(text[begin].unicode()))
    ++begin;
  while (end > begin && isTrimSpace(text[end - 1].unicode()))
    --end;
  return text.mid(begin, end - begin);
}

QByteArray secureRandomBytes(int count) {
  QByteArray bytes(count, Qt::Uninitialized);
  if (RAND_bytes(reinterpret_cast<unsigned char *>(bytes.data()), count) != 1)
    throw std::runtime_error("the secure random source failed");
  return bytes;
}

QCoro::Task<PhraseKeyPair> storePair(SecureStorageService storage, PhraseKeyPair pair) {
  co_await storage.savePhrase(pair.phrase);
  co_await storage.saveAccountKey(pair.accountKey);
  co_return pair;
}

// g++ 12 destroys an aggregate temporary passed to a coroutine inside co_await twice: the pair is
// always a named local.
QCoro::Task<PhraseKeyPair> createWith(SecureStorageService storage) {
  PhraseKeyPair pair;
  pair.phrase = AuthLocalRepository::phraseFromEntropy(secureRandomBytes(16));
  pair.accountKey = AuthLocalRepository::buildAccountKey(pair.phrase);
  co_return co_await storePair(storage, std::move(pair));
}

QCoro::Task<PhraseKeyPair> loginWith(SecureStorageService storage, QString typed) {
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
  return Bip39::entropyFromPhrase(trimPhrase(phrase)).has_value();
}

QString AuthLocalRepository::buildAccountKey(const QString &phrase) {
  const QByteArray seedText = Bip39::seed(trimPhrase(phrase)).toHex();
  return QString::fromLatin1(QCryptographicHash::hash(seedText, QCryptographicHash::Sha256).toHex());
}

QString AuthLocalRepository::normalizePhrase(const QString &phrase) {
  const QString trimmed = trimPhrase(phrase);
  QString normalized;
  normalized.reserve(trimmed.size());
  bool inSpace = false;
  for (QChar c : trimmed) {
    if (isSeparatorSpace(c.unicode())) {
      inSpace = true;
      continue;
    }
    if (inSpace)
      normalized.append(QLatin1Char(' '));
    inSpace = false;
    normalized.append(c);
  }
  return normalized;
}

QString AuthLocalRepository::phraseFromEntropy(const QByteArray &entropy) {
  return Bip39::phraseFromEntropy(entropy);
}
