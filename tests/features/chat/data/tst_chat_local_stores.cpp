/*
 * Checks two local stores of the chat: a cache of dialog rows, one JSON file per user, and the
 * edited message texts, one secure storage value per user and peer. The tests save through the
 * store, look at the raw file or value, and load it again, so the stored format is checked along
 * with the round trip. Damaged or missing data has to read as empty and not as a failure. AWAIT_OK
 * puts the finished task under the name given first, and its value is read from there.
 */
#include "dialogs_cache.h"
#include "local_message_edit_storage.h"
#include "task_outcome.h"
#include "test_context.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <boost/json.hpp>

namespace {

// The day is id % 9 + 1, which stays between 1 and 9 and so fits behind the fixed 0: id 17 gives
// 2024-01-09. The account key is left unset.
UserProfile row(qint64 id, const QString &text) {
  UserProfile::Fields f;
  f.userId = id;
  f.hasProfile = true;
  f.firstName = QStringLiteral("User %1").arg(id);
  f.lastMessageText = text;
  f.lastMessageAt = QStringLiteral("2024-01-0%1T10:00:00Z").arg(id % 9 + 1);
  f.unreadCount = id;
  return UserProfile(f);
}

// When the open fails, QVERIFY leaves only this helper; the test goes on, already marked as
// failed. The file is closed on return, so the content is on disk before the cache loads it.
void writeFile(const QString &path, const QByteArray &content) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(content);
}

} // namespace

class TestChatLocalStores : public QObject {
  Q_OBJECT

private slots:
  void dialogsCacheRoundTrip() {
    TestContext test;
    const DialogsCache cache(test.context);
    // The ids are out of order to show that rows are not sorted, and the texts bring in non-ASCII
    // letters, a bracketed marker, a line break and quotes.
    const QList<UserProfile> rows = {row(3, QStringLiteral("привет")), row(1, QStringLiteral("[[zentrel_forward:x]]")),
                                     row(2, QStringLiteral("line\n\"q\""))};
    AWAIT_OK(saved, cache.save(17, rows));
    const QString path = test.dataDir.path() + QStringLiteral("/dialogs_cache_17.json");
    QVERIFY(QFile::exists(path));
    // Nothing is left beside the file by the atomic replace.
    QCOMPARE(QDir(test.dataDir.path()).entryList(QDir::Files), QStringList{QStringLiteral("dialogs_cache_17.json")});

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const boost::json::value json = boost::json::parse(file.readAll().toStdString());
    QVERIFY(json.is_array());
    QCOMPARE(json.get_array().size(), 3u);
    // Comparing serialized text makes the order of the keys count as well as their values.
    QCOMPARE(QString::fromStdString(boost::json::serialize(json.get_array()[0])),
             QString::fromStdString(boost::json::serialize(rows[0].toJson())));

    AWAIT_OK(loaded, cache.load(17));
    QCOMPARE(*loaded->value, rows);
    // User 18 has no file, which reads as an empty list and not as an error.
    AWAIT_OK(otherUser, cache.load(18));
    QVERIFY(otherUser->value->isEmpty());

    // A save replaces the whole file, so the three earlier rows must be gone.
    AWAIT_OK(replaced, cache.save(17, {row(5, QStringLiteral("only"))}));
    AWAIT_OK(reloaded, cache.load(17));
    QCOMPARE(reloaded->value->size(), 1);
    QCOMPARE(reloaded->value->first().userId(), 5);
  }

  // The key is set on the profile handed to save(), so dropping it is up to the cache and not to
  // the caller.
  void accountKeyNeverReachesTheFile() {
    TestContext test;
    UserProfile::Fields self = row(17, QStringLiteral("note to self")).fields();
    self.accountKey = QStringLiteral("5f2b9c0e1d");
    AWAIT_OK(saved, DialogsCache(test.context).save(17, {UserProfile(self)}));
    QFile file(test.dataDir.path() + QStringLiteral("/dialogs_cache_17.json"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray content = file.readAll();
    QVERIFY(!content.contains("5f2b9c0e1d"));
    // The field itself has to stay, with an empty value: an element without accountKey makes the
    // cache unreadable, as the next table shows.
    QVERIFY(content.contains(R"("userId":17,"accountKey":"",)"));
    AWAIT_OK(loaded, DialogsCache(test.context).load(17));
    QCOMPARE(loaded->value->first().accountKey(), QString());
    QCOMPARE(loaded->value->first().lastMessageText(), QStringLiteral("note to self"));
  }

  // One bad element empties the whole list, even where the first element is good. No row expects a
  // partial result.
  void unreadableCacheReadsAsEmpty_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("element without accountKey")
        << QByteArray(R"([{"userId":1,"accountKey":"","hasProfile":true},{"userId":2,"hasProfile":true}])");
    QTest::newRow("element of wrong type") << QByteArray(R"([{"userId":1,"accountKey":"","hasProfile":true},5])");
    QTest::newRow("unreadCount as text") << QByteArray(
        R"([{"userId":1,"accountKey":"","hasProfile":true,"unreadCount":"3"}])");
    QTest::newRow("object, not array") << QByteArray(R"({"userId":1,"accountKey":"","hasProfile":true})");
    QTest::newRow("truncated") << QByteArray(R"([{"userId":1,"accountKey":"")");
    // The byte 0xFF never occurs in UTF-8.
    QTest::newRow("not UTF-8") << QByteArray("[\"\xff\"]");
    QTest::newRow("empty file") << QByteArray();
  }
  void unreadableCacheReadsAsEmpty() {
    QFETCH(QByteArray, content);
    TestContext test;
    writeFile(test.dataDir.path() + QStringLiteral("/dialogs_cache_4.json"), content);
    AWAIT_OK(loaded, DialogsCache(test.context).load(4));
    QVERIFY(loaded->value->isEmpty());
  }

  void withoutDirectoryNothingIsReadOrWritten() {
    TestContext test;
    // Done before the cache is built, so that it starts out with no directory at all.
    test.platform.appDirectories.reset();
    const DialogsCache cache(test.context);
    AWAIT_OK(saved, cache.save(1, {row(1, QStringLiteral("x"))}));
    AWAIT_OK(loaded, cache.load(1));
    QVERIFY(loaded->value->isEmpty());

    // A directory that cannot be made (a file is in the way): the save fails quietly.
    writeFile(test.dataDir.path() + QStringLiteral("/plain"), "x");
    // A regular file stands where the parent directory should be, so "sub" can't be created
    // beneath it.
    const StandardAppDirectories blockedDir =
        StandardAppDirectories::at(test.dataDir.path() + QStringLiteral("/plain/sub"));
    // The cache is given a pointer to blockedDir, which therefore has to outlive it.
    const DialogsCache blocked{DialogsCacheIo(&blockedDir)};
    AWAIT_OK(ignored, blocked.save(1, {row(1, QStringLiteral("x"))}));
    AWAIT_OK(nothing, blocked.load(1));
    QVERIFY(nothing->value->isEmpty());
  }

  void editStoreInSecureStorage() {
    TestContext test;
    const SecureStorageService storage(test.context);
    const LocalMessageEditStorage edits(storage);
    // The own id comes first in the key, then the peer. The test writes and reads this key
    // directly to see what the edit store does with it.
    const QString key = QStringLiteral("zentrel_edited_messages:17_42");
    AWAIT_OK(written, storage.writeValue(
                          key, QStringLiteral(R"({"5":{"text":"a","editedAt":"t"},"6":{"text":"b","editedAt":"t"}})")));

    AWAIT_OK(loaded, edits.load(17, 42));
    QCOMPARE(loaded->value->size(), 2);
    // Without an own id the load gives an empty store, although a value exists for user 17.
    AWAIT_OK(withoutUser, edits.load(std::nullopt, 42));
    QVERIFY(withoutUser->value->isEmpty());

    // Edit 5 is filtered out before the write, and the stored value then holds edit 6 alone.
    AWAIT_OK(persisted, edits.persist(17, 42, loaded->value->retainedFor({6})));
    AWAIT_OK(raw, storage.readValue(key));
    QCOMPARE(*raw->value, QStringLiteral(R"({"6":{"text":"b","editedAt":"t"}})"));

    // An empty store deletes the key; without an own id nothing is touched.
    AWAIT_OK(skipped, edits.persist(std::nullopt, 42, LocalMessageEdits()));
    // The value must still be there: an empty store saved without an own id may not delete another
    // key.
    AWAIT_OK(stillThere, storage.readValue(key));
    QVERIFY(stillThere->value->has_value());
    AWAIT_OK(emptied, edits.persist(17, 42, LocalMessageEdits()));
    AWAIT_OK(gone, storage.readValue(key));
    QCOMPARE(*gone->value, std::nullopt);

    // A malformed value reads as empty and is then written back as empty: the key goes.
    AWAIT_OK(bad, storage.writeValue(key, QStringLiteral(R"({"5":{"text":"a","editedAt":""}})")));
    // The empty editedAt is what spoils this entry; the same shape with "t" was read above.
    AWAIT_OK(badLoaded, edits.load(17, 42));
    QVERIFY(badLoaded->value->isEmpty());
    AWAIT_OK(written2, edits.persist(17, 42, *badLoaded->value));
    AWAIT_OK(gone2, storage.readValue(key));
    QCOMPARE(*gone2->value, std::nullopt);
  }
};

QTEST_GUILESS_MAIN(TestChatLocalStores)
#include "tst_chat_local_stores.moc"
