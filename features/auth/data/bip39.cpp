/*
 * Turns entropy into a word phrase and back, and stretches a phrase into a 64-byte seed. Both
 * directions treat their data as one bit string, highest bit first, cut into 11-bit word indexes,
 * with the leading bits of the entropy's SHA-256 appended as a checksum. The word list is loaded
 * from the resource on first use and then shared. Seeding consults neither list nor checksum, so a
 * caller who needs a checked phrase must call entropyFromPhrase first.
 */
#include "bip39.h"

#include <QFile>
#include <QHash>

#include <openssl/evp.h>
#include <openssl/sha.h>

#include <stdexcept>

namespace {

struct WordList {
  QStringList words;
  QHash<QString, int> indexes;
};

const WordList &wordList() {
  // Read once: the list is constant data of the program.
  static const WordList list = [] {
    QFile file(QStringLiteral(":/qt/qml/Zentrel/Auth/data/bip39_english.txt"));
    if (!file.open(QIODevice::ReadOnly))
      throw std::runtime_error("the BIP-39 word list resource is missing");
    WordList loaded;
    loaded.words = QString::fromLatin1(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Exactly 2048 words means that every 11-bit index, 0 to 2047, has a word, so
    // phraseFromEntropy needs no range check.
    if (loaded.words.size() != Bip39::kWordCount)
      throw std::runtime_error("the BIP-39 word list resource is damaged");
    for (int i = 0; i < loaded.words.size(); ++i)
      loaded.indexes.insert(loaded.words[i], i);
    return loaded;
  }();
  return list;
}

QByteArray sha256(const QByteArray &data) {
  QByteArray digest(SHA256_DIGEST_LENGTH, Qt::Uninitialized);
  SHA256(reinterpret_cast<const unsigned char *>(data.constData()), static_cast<size_t>(data.size()),
         reinterpret_cast<unsigned char *>(digest.data()));
  return digest;
}

// Bit 0 is the top bit of byte 0; bit 10 is found in byte 1, shifted right by 5.
bool bitAt(const QByteArray &bytes, int bit) {
  return (static_cast<unsigned char>(bytes[bit / 8]) >> (7 - bit % 8)) & 1;
}

bool validEntropySize(qsizetype bytes) {
  return bytes >= 16 && bytes <= 32 && bytes % 4 == 0;
}

} // namespace

const QStringList &Bip39::englishWords() {
  return wordList().words;
}

std::optional<int> Bip39::indexOf(const QString &word) {
  const auto &indexes = wordList().indexes;
  const auto found = indexes.constFind(word);
  return found == indexes.cend() ? std::nullopt : std::optional<int>(found.value());
}

QString Bip39::phraseFromEntropy(const QByteArray &entropy) {
  if (!validEntropySize(entropy.size()))
    throw std::invalid_argument("BIP-39 entropy must be 16 to 32 bytes, a multiple of 4");
  const QByteArray withChecksum = entropy + sha256(entropy);
  // One checksum bit is added for every 32 entropy bits: 16 bytes give 128 * 33 / 32 = 132 bits,
  // or 12 words, and 32 bytes give 264 bits, or 24 words.
  const int totalBits = static_cast<int>(entropy.size()) * 8 * 33 / 32;
  const QStringList &words = englishWords();
  QStringList phrase;
  for (int start = 0; start < totalBits; start += 11) {
    int index = 0;
    for (int bit = start; bit < start + 11; ++bit)
      index = (index << 1) | (bitAt(withChecksum, bit) ? 1 : 0);
    phrase.append(words[index]);
  }
  return phrase.join(QLatin1Char(' '));
}

std::optional<QByteArray> Bip39::entropyFromPhrase(const QString &phrase) {
  const QStringList words = phrase.split(QLatin1Char(' '));
  // An empty phrase splits into one empty word and ends here.
  if (words.size() % 3 != 0)
    return std::nullopt;
  const int totalBits = static_cast<int>(words.size()) * 11;
  // A word count divisible by 3 makes this division exact: 12 words are 132 bits, of which 128 are
  // entropy and 4 checksum.
  const int entropyBits = totalBits / 33 * 32;
  if (!validEntropySize(entropyBits / 8))
    return std::nullopt;
  QByteArray bits((totalBits + 7) / 8, '\0');
  int position = 0;
  for (const QString &word : words) {
    const std::optional<int> index = indexOf(word);
    if (!index)
      return std::nullopt;
    // Writes each index from its highest bit down, the order phraseFromEntropy reads; position
    // runs on across words, and only ones are set because the buffer starts zeroed.
    for (int bit = 10; bit >= 0; --bit, ++position) {
      if ((*index >> bit) & 1)
        bits[position / 8] = static_cast<char>(bits[position / 8] | (0x80 >> (position % 8)));
    }
  }
  const QByteArray entropy = bits.left(entropyBits / 8);
  const QByteArray digest = sha256(entropy);
  for (int i = 0; i < totalBits - entropyBits; ++i) {
    if (bitAt(bits, entropyBits + i) != bitAt(digest, i))
      return std::nullopt;
  }
  return entropy;
}

// The text goes in as given, so a capital letter or an extra space yields a different seed.
QByteArray Bip39::seed(const QString &phrase, const QString &passphrase) {
  const QByteArray password = phrase.toUtf8();
  const QByteArray salt = QByteArrayLiteral("mnemonic") + passphrase.toUtf8();
  QByteArray out(64, Qt::Uninitialized);
  if (PKCS5_PBKDF2_HMAC(password.constData(), static_cast<int>(password.size()),
                        reinterpret_cast<const unsigned char *>(salt.constData()), static_cast<int>(salt.size()), 2048,
                        EVP_sha512(), static_cast<int>(out.size()), reinterpret_cast<unsigned char *>(out.data())) != 1)
    throw std::runtime_error("PBKDF2 failed");
  return out;
}
