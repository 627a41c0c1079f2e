#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// BIP-39 recovery phrases over the standard English word list (2048 words, shipped as a
// resource): entropy to words with checksum, validation, and the seed.
class Bip39 {
public:
  static constexpr int kWordCount = 2048;

  static const QStringList &englishWords();
  // The index of an exact (case-sensitive) English word.
  static std::optional<int> indexOf(const QString &word);

  // Entropy of 16 to 32 bytes, a multiple of 4, to its phrase: words joined by single spaces.
  static QString phraseFromEntropy(const QByteArray &entropy);
  // The entropy of a phrase of words separated by single spaces, when its length, every word
  // and the checksum are right.
  static std::optional<QByteArray> entropyFromPhrase(const QString &phrase);

  // PBKDF2-HMAC-SHA512 over the phrase's UTF-8 bytes, salt "mnemonic" + passphrase, 2048
  // rounds, 64 bytes.
  static QByteArray seed(const QString &phrase, const QString &passphrase = {});
};
