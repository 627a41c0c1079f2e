/*
 * Runs the typed storage service against a real keychain store and checks the raw text behind each
 * value, the session id and the clearing at sign-out. Each case gets a fresh keychain service
 * name, so entries do not leak between cases. Operations are asynchronous: AWAIT_OK and
 * AWAIT_FAILS wait for an outcome, whose value is itself an optional when a key may be absent. A
 * recording wrapper around the store shows the order of operations and injects a failure. The last
 * cases destroy the service, the store or the clock while an operation is running.
 */
#include "keychain_secure_store.h"
#include "manual_clock.h"
#include "recording_secure_store.h"
#include "secure_storage_service.h"
#include "task_outcome.h"
#include "test_context.h"

#include <QRegularExpression>
#include <QTest>

#include <algorithm>
#include <vector>

namespace {

// The order matters: valueForms matches its expected values to these keys by index, and
// clearAuthSession must remove them in this same order.
const QStringList kAuthKeys = {
    "zentrel_secret_phrase", "zentrel_account_key", "zentrel_user_id", "zentrel_username",
    "zentrel_first_name",    "zentrel_last_name",   "zentrel_avatar",  "zentrel_session_id",
};

} // namespace

class TestSecureStorage : public QObject {
  Q_OBJECT

private:
  TestContext m_test;
  SecureKeyValueStore *store() const { return m_test.platform.secureStore.get(); }
  // Built anew on each call, so it works with the store that init() has just put in place.
  SecureStorageService service() const { return SecureStorageService(m_test.context); }

private slots:
  // Qt Test calls this before every test function and every data row, so a pointer from store() is
  // good only within one case.
  void init() {
    // Each case starts from an empty store of its own (cheaper than removing keys one by one).
    m_test.platform.secureStore = std::make_unique<KeychainSecureStore>(TestContext::uniqueKeychainService());
  }

  void profileServiceNames() {
    // An empty profile gives the bare name, without a trailing hyphen.
    QCOMPARE(KeychainSecureStore::serviceNameForProfile(QString()), QStringLiteral("zentrel"));
    QCOMPARE(KeychainSecureStore::serviceNameForProfile(QStringLiteral("bob")), QStringLiteral("zentrel-bob"));
  }

  void keychainRoundTripAndIsolation() {
    AWAIT_OK(missing, store()->read(QStringLiteral("zentrel_secret_phrase")));
    // A missing key is a successful read: the outcome holds a value, and that value is an empty
    // optional.
    QCOMPARE(*missing->value, std::nullopt);
    const QString value = QStringLiteral("Зоя 🙂 \"quoted\"\nline");
    AWAIT_OK(written, store()->write(QStringLiteral("zentrel_first_name"), value));
    AWAIT_OK(read, store()->read(QStringLiteral("zentrel_first_name")));
    QCOMPARE(*read->value, value);
    AWAIT_OK(empty, store()->write(QStringLiteral("zentrel_username"), QString()));
    AWAIT_OK(readEmpty, store()->read(QStringLiteral("zentrel_username")));
    // Presence is checked apart from the text, because an empty string that was stored must not
    // turn into an absent entry.
    QVERIFY(readEmpty->value->has_value());
    QCOMPARE(**readEmpty->value, QString());

    // Another profile's service does not see these entries.
    KeychainSecureStore other(TestContext::uniqueKeychainService());
    AWAIT_OK(foreign, other.read(QStringLiteral("zentrel_first_name")));
    QCOMPARE(*foreign->value, std::nullopt);
    // Removing a key that was never written succeeds, so callers need not check for it first.
    AWAIT_OK(removedTwice, store()->remove(QStringLiteral("never_written")));
  }

  void valueForms() {
    const SecureStorageService storage = service();
    AWAIT_OK(savedId, storage.saveUserId(17));
    AWAIT_OK(rawId, storage.readValue(QStringLiteral("zentrel_user_id")));
    // The raw read shows the stored form: the number 17 is kept as decimal text.
    QCOMPARE(*rawId->value, QStringLiteral("17"));
    AWAIT_OK(id, storage.readUserId());
    QCOMPARE(*id->value, 17);

    AWAIT_OK(savedShow, storage.saveShowOnlineStatus(false));
    AWAIT_OK(rawShow, storage.readValue(QStringLiteral("zentrel_show_online_status")));
    QCOMPARE(*rawShow->value, QStringLiteral("false"));
    AWAIT_OK(savedTrue, storage.saveShowOnlineStatus(true));
    AWAIT_OK(show, storage.readShowOnlineStatus());
    QCOMPARE(*show->value, true);

    AWAIT_OK(phrase, storage.savePhrase(QStringLiteral("abandon about")));
    AWAIT_OK(key, storage.saveAccountKey(QStringLiteral("ab12")));
    AWAIT_OK(name, storage.saveUsername(QString()));
    AWAIT_OK(first, storage.saveFirstName(QStringLiteral("Ann")));
    AWAIT_OK(last, storage.saveLastName(QStringLiteral("Lee")));
    AWAIT_OK(avatar, storage.saveAvatar(QStringLiteral("/media/1.png")));
    AWAIT_OK(session, storage.saveSessionId(QStringLiteral("1-2-3")));
    // One entry for each of kAuthKeys, in that order; the "17" comes from saveUserId at the top,
    // and the empty fourth one is the username.
    const QStringList expected = {"abandon about", "ab12", "17", "", "Ann", "Lee", "/media/1.png", "1-2-3"};
    for (int i = 0; i < kAuthKeys.size(); ++i) {
      AWAIT_OK(raw, storage.readValue(kAuthKeys[i]));
      QCOMPARE(*raw->value, expected[i]);
    }
    AWAIT_OK(readPhrase, storage.readPhrase());
    QCOMPARE(*readPhrase->value, QStringLiteral("abandon about"));
    AWAIT_OK(readUsername, storage.readUsername());
    QCOMPARE(*readUsername->value, QString());
    QVERIFY(readUsername->value->has_value());
  }

  void readUserIdAndOnlineStatus_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("stored");
    // The word "absent" stands for an empty optional in this table; it is not a stored value.
    QTest::addColumn<QString>("read");
    QTest::newRow("id 17") << "zentrel_user_id"
                           << "17"
                           << "17";
    QTest::newRow("id abc") << "zentrel_user_id"
                            << "abc"
                            << "absent";
    QTest::newRow("id empty") << "zentrel_user_id"
                              << ""
                              << "absent";
    QTest::newRow("id 1.5") << "zentrel_user_id"
                            << "1.5"
                            << "absent";
    QTest::newRow("id with space") << "zentrel_user_id"
                                   << " 17"
                                   << "absent";
    // Twenty nines exceed even the unsigned 64-bit maximum of 18446744073709551615, so the id has
    // to read as absent instead of wrapping or being clamped.
    QTest::newRow("id beyond 64 bits") << "zentrel_user_id"
                                       << "99999999999999999999"
                                       << "absent";
    // The match is case-sensitive: "True" and the empty text read as false, not as absent. Absent
    // is left for a key that does not exist, as missingKeysReadAbsent checks.
    QTest::newRow("show True") << "zentrel_show_online_status"
                               << "True"
                               << "false";
    QTest::newRow("show true") << "zentrel_show_online_status"
                               << "true"
                               << "true";
    QTest::newRow("show empty") << "zentrel_show_online_status"
                                << ""
                                << "false";
  }
  void readUserIdAndOnlineStatus() {
    QFETCH(QString, key);
    QFETCH(QString, stored);
    QFETCH(QString, read);
    const SecureStorageService storage = service();
    AWAIT_OK(written, storage.writeValue(key, stored));
    if (key == QLatin1String("zentrel_user_id")) {
      AWAIT_OK(id, storage.readUserId());
      // Both result types are turned into text so that one column can describe them.
      QCOMPARE(id->value->has_value() ? QString::number(**id->value) : QStringLiteral("absent"), read);
    } else {
      AWAIT_OK(show, storage.readShowOnlineStatus());
      QCOMPARE(show->value->has_value() ? QString(**show->value ? "true" : "false") : QStringLiteral("absent"), read);
    }
  }

  void missingKeysReadAbsent() {
    const SecureStorageService storage = service();
    AWAIT_OK(id, storage.readUserId());
    QCOMPARE(*id->value, std::nullopt);
    AWAIT_OK(show, storage.readShowOnlineStatus());
    QCOMPARE(*show->value, std::nullopt);
    AWAIT_OK(avatar, storage.readAvatar());
    QCOMPARE(*avatar->value, std::nullopt);
  }

  void ensureSessionId() {
    const SecureStorageService storage = service();
    AWAIT_OK(created, storage.ensureSessionId());
    const QString id = *created->value;
    // Three decimal fields joined by hyphens; the second and third may be 0 but may not have
    // leading zeros.
    const QRegularExpression form(QStringLiteral("^(\\d+)-(0|[1-9]\\d*)-(0|[1-9]\\d*)$"));
    const QRegularExpressionMatch match = form.match(id);
    QVERIFY2(match.hasMatch(), qPrintable(id));
    // The first field is a time in microseconds. The manual clock counts whole milliseconds, so
    // the field is nowMs times 1000.
    QCOMPARE(match.captured(1).toLongLong(), m_test.clock.nowMs() * 1000);
    QVERIFY(match.captured(2).toLongLong() < 2147483647 && match.captured(3).toLongLong() < 2147483647);
    AWAIT_OK(stored, storage.readSessionId());
    QCOMPARE(*stored->value, id);

    // With an id already stored, the call returns that id and makes no new one.
    AWAIT_OK(again, storage.ensureSessionId());
    QCOMPARE(*again->value, id);

    // An empty stored id counts as none. Moving the clock by 5 ms raises the first field by 5000,
    // so the renewed id differs whatever its other two fields are.
    AWAIT_OK(emptied, storage.saveSessionId(QString()));
    m_test.clock.advance(std::chrono::milliseconds(5));
    AWAIT_OK(renewed, storage.ensureSessionId());
    QVERIFY(!renewed->value->isEmpty());
    QVERIFY(*renewed->value != id);
  }

  void aNewSessionIdCarriesTheMicrosecondsOfItsMaking() {
    // On the real clock, not the test's millisecond one.
    SystemClock clock;
    const SecureStorageService storage(store(), &clock);
    QStringList fields;
    // One reading can end in 000 by chance, so eight ids are made; emptying the stored id each
    // time forces a new one.
    for (int i = 0; i < 8; ++i) {
      AWAIT_OK(emptied, storage.saveSessionId(QString()));
      // The clock is read on both sides of the call, so the time in the id must lie between the
      // two readings.
      const qint64 before = clock.nowMicroseconds();
      AWAIT_OK(created, storage.ensureSessionId());
      const qint64 after = clock.nowMicroseconds();
      const QString time = created->value->section(QLatin1Char('-'), 0, 0);
      QVERIFY2(time.toLongLong() >= before && time.toLongLong() <= after, qPrintable(*created->value));
      fields << time;
    }
    // Milliseconds times 1000 would end in 000 every time.
    QVERIFY2(
        !std::all_of(fields.cbegin(), fields.cend(), [](const QString &f) { return f.endsWith(QLatin1String("000")); }),
        qPrintable(fields.join(u' ')));
  }

  void clearAuthSessionKeepsPreferenceAndEdits() {
    // The wrapper notes each operation and passes it to the keychain store underneath, so the
    // values can still be read back.
    RecordingSecureStore recording(store());
    const SecureStorageService storage(&recording, &m_test.clock);
    for (const QString &key : kAuthKeys) {
      AWAIT_OK(written, storage.writeValue(key, QStringLiteral("v")));
    }
    AWAIT_OK(show, storage.saveShowOnlineStatus(false));
    const QString editsKey = QStringLiteral("zentrel_edited_messages:17_42");
    AWAIT_OK(edits, storage.writeValue(editsKey, QStringLiteral(R"({"5":{"text":"a","editedAt":"t"}})")));
    // The loop above stored "v" under the session key, so this returns "v". The last check then
    // shows that the cleared value is not used again.
    AWAIT_OK(before, storage.ensureSessionId());

    // The log is emptied so that it holds just what clearAuthSession does.
    recording.operations.clear();
    AWAIT_OK(cleared, storage.clearAuthSession());
    std::vector<QString> expected;
    for (const QString &key : kAuthKeys)
      expected.push_back(QStringLiteral("remove ") + key);
    // Comparing the whole list fixes the number and the order of the operations: one removal for
    // each key and nothing else.
    QCOMPARE(recording.operations, expected);

    for (const QString &key : kAuthKeys) {
      AWAIT_OK(gone, storage.readValue(key));
      QVERIFY2(!gone->value->has_value(), qPrintable(key));
    }
    AWAIT_OK(keptShow, storage.readShowOnlineStatus());
    QCOMPARE(*keptShow->value, false);
    AWAIT_OK(keptEdits, storage.readValue(editsKey));
    QCOMPARE(*keptEdits->value, QStringLiteral(R"({"5":{"text":"a","editedAt":"t"}})"));

    // The next sign-in registers as a new device session.
    m_test.clock.advance(std::chrono::milliseconds(1));
    AWAIT_OK(after, storage.ensureSessionId());
    QVERIFY(*after->value != *before->value);
  }

  void storeFailuresReachTheCaller() {
    RecordingSecureStore recording(store());
    const SecureStorageService storage(&recording, &m_test.clock);
    for (const QString &key : kAuthKeys) {
      AWAIT_OK(written, storage.writeValue(key, QStringLiteral("v")));
    }
    recording.operations.clear();
    // The third removal is the one of the user id. The operation must stop there: the failed
    // attempt is logged as the third entry, and the username, next in line, keeps its value.
    recording.failRemovalNumber = 3;
    AWAIT_FAILS(cleared, storage.clearAuthSession(), SecureStoreError);
    QCOMPARE(recording.operations.size(), 3u);
    AWAIT_OK(stillThere, storage.readValue(QStringLiteral("zentrel_username")));
    QCOMPARE(*stillThere->value, QStringLiteral("v"));

    // No store at all (its registration failed) is an error for every operation, never a file.
    const SecureStorageService none(nullptr, &m_test.clock);
    AWAIT_FAILS(read, none.readUserId(), SecureStoreError);
    AWAIT_FAILS(write, none.savePhrase(QStringLiteral("x")), SecureStoreError);
    AWAIT_FAILS(ensure, none.ensureSessionId(), SecureStoreError);
    AWAIT_FAILS(clear, none.clearAuthSession(), SecureStoreError);
    TestContext withoutStore;
    withoutStore.platform.secureStore.reset();
    // A service made from a context without a store has to fail in the same way as one given a
    // null store.
    AWAIT_FAILS(fromContext, SecureStorageService(withoutStore.context).readPhrase(), SecureStoreError);
  }

  void operationOutlivesTheService() {
    // The started operation must not depend on the service object, which is destroyed before the
    // event loop lets it finish.
    auto storage = std::make_unique<SecureStorageService>(m_test.context);
    auto outcome = startTask(storage->ensureSessionId());
    storage.reset();
    QTRY_VERIFY(outcome->done);
    QVERIFY2(!outcome->error, qPrintable(outcomeErrorText(*outcome)));
    QVERIFY(!outcome->value->isEmpty());
  }

  void aStoreGoneMidwayFailsTheOperationInsteadOfUsingIt() {
    // Shutdown: the store and the clock go while the first read is still with the keychain.
    auto gone = std::make_unique<KeychainSecureStore>(TestContext::uniqueKeychainService());
    auto clock = std::make_unique<ManualClock>();
    // The service is a temporary and is gone at the end of this statement; the store and the clock
    // follow below.
    auto outcome = startTask(SecureStorageService(gone.get(), clock.get()).ensureSessionId());
    // Makes sure the read is still pending; otherwise the case would not test a store that goes
    // midway.
    QVERIFY(!outcome->done);
    gone.reset();
    clock.reset();
    QTRY_VERIFY(outcome->done);
    QVERIFY(outcome->error);
    // The outcome keeps the error as an exception pointer, so it is thrown again to check its
    // type.
    QVERIFY_THROWS_EXCEPTION(SecureStoreError, std::rethrow_exception(outcome->error));
  }

  void newSessionIdForm() {
    // The time is passed in and must appear unchanged as the first field; the other two vary, so
    // only their form is checked.
    const QString id = SecureStorageService::newSessionId(1700000000123000);
    QVERIFY2(QRegularExpression(QStringLiteral("^1700000000123000-(0|[1-9]\\d*)-(0|[1-9]\\d*)$")).match(id).hasMatch(),
             qPrintable(id));
  }
};

QTEST_GUILESS_MAIN(TestSecureStorage)
#include "tst_secure_storage.moc"
