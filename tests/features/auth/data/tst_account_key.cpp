/*
 * Pins the way from a typed recovery phrase to a stored account key. The lower tests check the
 * word list, the BIP-39 conversions and the key derivation against fixed values; the middle ones
 * separate validation, which forgives only white space at the ends, from normalization, which also
 * repairs the gaps between words. The upper tests run login and account creation against the test
 * platform's store, some through a RecordingSecureStore that logs the writes or makes one fail,
 * and then read the result back through a separate SecureStorageService.
 */
#include "auth_controller.h"
#include "auth_local_repository.h"
#include "bip39.h"
#include "bip39_vectors.h"
#include "recording_secure_store.h"
#include "task_outcome.h"
#include "test_context.h"

#include <QCryptographicHash>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

namespace {

// Valid as it stands: single spaces, lowercase, correct checksum. Other cases are made by damaging
// it, and several count on its first word being 7 letters long.
const QString kAbout =
    QStringLiteral("abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon about");
// The empty-passphrase account key of kAbout, computed independently.
const QString kAboutKey = QStringLiteral("0f57707d9198b6dc74195e972fa4fa214a2986a8bdfea7abf952e86f57715a31");

} // namespace

class TestAccountKey : public QObject {
  Q_OBJECT

private slots:
  void wordListIsTheStandardOne() {
    QFile file(QStringLiteral(":/qt/qml/Zentrel/Auth/data/bip39_english.txt"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The digest covers the raw bytes of the file, so a changed line ending or a missing final
    // newline fails here even if the words are the same.
    QCOMPARE(QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex(),
             QByteArrayLiteral("2f5eed53a4727b4bf8880d8f3f199efc90e58503646d9ff8eff3a2ed3b24dbda"));
    // 2048 is 2 to the power of 11, so the zero-based index of a word is exactly one 11-bit group.
    QCOMPARE(Bip39::englishWords().size(), 2048);
    QCOMPARE(Bip39::indexOf(QStringLiteral("abandon")), 0);
    QCOMPARE(Bip39::indexOf(QStringLiteral("zoo")), 2047);
    QCOMPARE(Bip39::indexOf(QStringLiteral("Zoo")), std::nullopt);
  }

  void publishedVectors_data() {
    QTest::addColumn<QByteArray>("entropy");
    QTest::addColumn<QString>("phrase");
    QTest::addColumn<QByteArray>("seed");
    for (const Bip39Vector &v : kBip39Vectors) {
      const QString phrase = QString::fromLatin1(v.phrase);
      // The cast matters because count() returns a qsizetype, while %d in a variadic call reads an
      // int.
      QTest::addRow("%d words %s", int(phrase.count(QLatin1Char(' ')) + 1), v.entropy)
          << QByteArray::fromHex(v.entropy) << phrase << QByteArray::fromHex(v.seed);
    }
  }
  void publishedVectors() {
    QFETCH(QByteArray, entropy);
    QFETCH(QString, phrase);
    QFETCH(QByteArray, seed);
    QCOMPARE(Bip39::phraseFromEntropy(entropy), phrase);
    QCOMPARE(Bip39::entropyFromPhrase(phrase), entropy);
    QVERIFY(AuthLocalRepository::validatePhrase(phrase));
    QCOMPARE(Bip39::seed(phrase, QStringLiteral("TREZOR")).toHex(), seed.toHex());
  }

  void accountKey_data() {
    QTest::addColumn<QString>("phrase");
    QTest::addColumn<QString>("key");
    QTest::newRow("abandon about") << kAbout << kAboutKey;
    QTest::newRow("legal yellow") << "legal winner thank year wave sausage worth useful legal winner thank yellow"
                                  << "27869d5b73358e84cace67f683ddf7002ae0ea7ec6090d75ae141e68eae480d8";
    QTest::newRow("24 words") << "zoo zoo zoo zoo zoo zoo zoo zoo zoo zoo zoo zoo zoo zoo zoo zoo zoo zoo zoo zoo zoo "
                                 "zoo zoo vote"
                              << "a0ca882fe3caed01fa8b8f4dffa759a612b58142d6013b1730dc8eb40876fb32";
    // Trimming has to happen before hashing, or the extra characters would lead to a different
    // key.
    QTest::newRow("surrounding spaces trimmed") << QStringLiteral(" \t") + kAbout + QStringLiteral("\n") << kAboutKey;
  }
  void accountKey() {
    QFETCH(QString, phrase);
    QFETCH(QString, key);
    QCOMPARE(AuthLocalRepository::buildAccountKey(phrase), key);
  }

  // The key must differ from SHA-256 over the 64 raw seed bytes. Changing what gets hashed would
  // give existing phrases new keys; the fixed values in accountKey_data catch that as well.
  void keyHashesTheSeedTextNotItsBytes() {
    const QByteArray seed = Bip39::seed(kAbout);
    const QString ofBytes = QString::fromLatin1(QCryptographicHash::hash(seed, QCryptographicHash::Sha256).toHex());
    QVERIFY(AuthLocalRepository::buildAccountKey(kAbout) != ofBytes);
    QVERIFY(QRegularExpression(QStringLiteral("^[0-9a-f]{64}$"))
                .match(AuthLocalRepository::buildAccountKey(kAbout))
                .hasMatch());
  }

  void validation_data() {
    QTest::addColumn<QString>("phrase");
    QTest::addColumn<bool>("valid");
    const QString eleven = QStringLiteral("abandon ").repeated(10) + QStringLiteral("about");
    QTest::newRow("12 words") << kAbout << true;
    QTest::newRow("24 words") << QStringLiteral("abandon ").repeated(23) + QStringLiteral("art") << true;
    QTest::newRow("11 words") << eleven << false;
    QTest::newRow("13 words") << kAbout + QStringLiteral(" abandon") << false;
    // 27 is a multiple of three, like the accepted lengths, but lies beyond the maximum of 24.
    QTest::newRow("27 words") << QStringLiteral("abandon ").repeated(26) + QStringLiteral("abandon") << false;
    // Every word is in the list and the count is right. The last index is 0, so its checksum bits
    // are 0000, while this entropy needs 0011.
    QTest::newRow("checksum broken") << QStringLiteral("abandon ").repeated(11) + QStringLiteral("abandon") << false;
    QTest::newRow("capital letter") << QStringLiteral("Abandon") + kAbout.mid(7) << false;
    QTest::newRow("word not in list") << QStringLiteral("abandon ").repeated(11) + QStringLiteral("aboutt") << false;
    // Index 7 is the first gap. Validation does not collapse inner white space, so callers have to
    // normalize typed text first.
    QTest::newRow("two spaces inside") << QString(kAbout).replace(7, 1, QStringLiteral("  ")) << false;
    QTest::newRow("tab inside") << QString(kAbout).replace(7, 1, QStringLiteral("\t")) << false;
    QTest::newRow("trimmed first") << QStringLiteral("  ") + kAbout + QStringLiteral("\n") << true;
    QTest::newRow("empty") << "" << false;
  }
  void validation() {
    QFETCH(QString, phrase);
    QFETCH(bool, valid);
    QCOMPARE(AuthLocalRepository::validatePhrase(phrase), valid);
  }

  void normalization_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("normalized");
    const QString words = kAbout;
    QString spread = words;
    spread.replace(QLatin1Char(' '), QStringLiteral(" \t\r\n "));
    QTest::newRow("runs of mixed white space") << QStringLiteral("\n  ") + spread + QStringLiteral("\t ") << words;
    QTest::newRow("no-break and ideographic spaces")
        << QString(words).replace(QLatin1Char(' '), QChar(0x3000)) << words;
    // U+FEFF is not white space to QChar::isSpace, so QString::simplified() could not stand in for
    // normalizePhrase.
    QTest::newRow("byte order mark separates") << QString(words).replace(QLatin1Char(' '), QChar(0xFEFF)) << words;
    // U+0085 is dropped at both ends but kept between "a" and "b", which is another difference
    // from simplified().
    QTest::newRow("next-line only trims")
        << QChar(0x85) + QStringLiteral("a") + QChar(0x85) + QStringLiteral("b") + QChar(0x85)
        << QStringLiteral("a") + QChar(0x85) + QStringLiteral("b");
    QTest::newRow("case kept") << " Abandon  ZOO "
                               << "Abandon ZOO";
  }
  void normalization() {
    QFETCH(QString, typed);
    QFETCH(QString, normalized);
    QCOMPARE(AuthLocalRepository::normalizePhrase(typed), normalized);
  }

  void loginStoresNormalizedPhraseAndKeyInOrder() {
    TestContext test;
    RecordingSecureStore recording(test.platform.secureStore.get());
    const AuthLocalRepository repository(SecureStorageService(&recording, &test.clock));
    QString typed = kAbout;
    typed.replace(QLatin1Char(' '), QStringLiteral("\t\n"));
    AWAIT_OK(login, repository.login(QStringLiteral("  ") + typed + QStringLiteral("  ")));
    QCOMPARE(*login->value, (PhraseKeyPair{kAbout, kAboutKey}));
    // Comparing the whole list fixes the order, phrase before key, and rules out any further
    // recorded operation.
    QCOMPARE(recording.operations, (std::vector<QString>{QStringLiteral("write zentrel_secret_phrase"),
                                                         QStringLiteral("write zentrel_account_key")}));
    const SecureStorageService storage(test.context);
    AWAIT_OK(phrase, storage.readPhrase());
    QCOMPARE(*phrase->value, kAbout);
    AWAIT_OK(key, storage.readAccountKey());
    QCOMPARE(*key->value, kAboutKey);
  }

  void invalidPhraseStoresNothing() {
    TestContext test;
    RecordingSecureStore recording(test.platform.secureStore.get());
    const AuthController controller(AuthLocalRepository(SecureStorageService(&recording, &test.clock)));
    AWAIT_FAILS(login, controller.login(QStringLiteral("Abandon") + kAbout.mid(7)), InvalidPhraseError);
    QCOMPARE(outcomeErrorText(*login), QStringLiteral("invalid_phrase"));
    // An empty log shows that the phrase is rejected before the first write, so a failed login
    // cannot overwrite stored credentials.
    QVERIFY(recording.operations.empty());
  }

  void createAccountMakesAStoredTwelveWordPhrase() {
    TestContext test;
    const AuthController controller = AuthController::create(test.context);
    AWAIT_OK(first, controller.createAccount());
    AWAIT_OK(second, controller.createAccount());
    const PhraseKeyPair pair = *first->value;
    QCOMPARE(pair.phrase.split(QLatin1Char(' ')).size(), 12);
    QVERIFY(AuthLocalRepository::validatePhrase(pair.phrase));
    QCOMPARE(pair.accountKey, AuthLocalRepository::buildAccountKey(pair.phrase));
    // Two runs draw separate entropy. With 128 bits behind 12 words, an accidental match is not a
    // practical concern.
    QVERIFY(second->value->phrase != pair.phrase);
    // Creating again overwrites both keys.
    const SecureStorageService storage(test.context);
    AWAIT_OK(phrase, storage.readPhrase());
    QCOMPARE(*phrase->value, second->value->phrase);
    AWAIT_OK(key, storage.readAccountKey());
    QCOMPARE(*key->value, second->value->accountKey);
  }

  void storageFailureReachesTheCaller() {
    TestContext test;
    RecordingSecureStore recording(test.platform.secureStore.get());
    // Login writes the phrase first and the key second, so this lets the phrase through and fails
    // the key.
    recording.failWriteNumber = 2;
    const AuthLocalRepository repository(SecureStorageService(&recording, &test.clock));
    AWAIT_FAILS(login, repository.login(kAbout), SecureStoreError);
    // The phrase may then be stored without its key.
    const SecureStorageService storage(test.context);
    AWAIT_OK(phrase, storage.readPhrase());
    QCOMPARE(*phrase->value, kAbout);
    AWAIT_OK(key, storage.readAccountKey());
    // A missing key is read as a success holding nullopt, not as an error.
    QCOMPARE(*key->value, std::nullopt);
  }
};

QTEST_GUILESS_MAIN(TestAccountKey)
#include "tst_account_key.moc"
