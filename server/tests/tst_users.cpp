// User lookup and search, and avatars: upload checked by decoding, served, replaced and deleted.

#include "search_sample.h"
#include "server_database.h"
#include "server_fixture.h"
#include "user_store.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

namespace json = boost::json;

namespace {
// The format name picks Qt's encoder, so the bytes can differ from what the upload's file name
// claims.
QByteArray encodedImage(const char *format, int side = 64) {
  QImage image(side, side, QImage::Format_RGB32);
  image.fill(Qt::red);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format);
  return bytes;
}

// Builds a body with a single part: opening boundary, headers, blank line, data and the closing
// boundary with its extra dashes. The file name and content type say PNG whatever the data holds,
// so the server can tell the real format only from the bytes. The boundary must not occur in the
// data.
QByteArray multipart(const QByteArray &boundary, const QByteArray &name, const QByteArray &data) {
  return "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + name +
         "\"; filename=\"avatar.png\"\r\nContent-Type: image/png\r\n\r\n" + data + "\r\n--" + boundary + "--\r\n";
}
} // namespace

// The tests work at three levels. Most go through HTTP on a new server. One opens a UserStore on
// its own database, to force each search plan and compare the results. One asks SearchSample for
// plans without any database, to check which plan is chosen. Together they hold the rule that a
// plan may change the cost of a search but never its result. Avatar tests compare the HTTP answers
// with the files on disk.
class TestUsers : public QObject {
  Q_OBJECT

private slots:
  // Qt Test calls this for every data row as well, so rows never see each other's users or files.
  void init() { m_server = std::make_unique<ServerFixture>(); }
  void cleanup() { m_server.reset(); }

  void findsUserById();
  void searchMatchesNamesWithoutLetterCase_data();
  void searchMatchesNamesWithoutLetterCase();
  void searchFollowsProfileChanges();
  void searchRanksExactThenPrefixThenTheRest_data();
  void searchRanksExactThenPrefixThenTheRest();
  void searchListsAtMost50();
  void searchFindsTheSameWhicheverWayItReads_data();
  void searchFindsTheSameWhicheverWayItReads();
  void searchLooksUpTheTrigramsThatSingleOutFewUsers();
  void avatarUploadChecksTheImage_data();
  void avatarUploadChecksTheImage();
  void avatarIsServedReplacedAndDeleted();

private:
  // The boundary stands both in the body and in the content type, and the two must stay equal or
  // the body cannot be split. The part name can be changed to test a form without the expected
  // "file" part.
  HttpAnswer upload(qint64 userId, const QByteArray &data, const QByteArray &partName = "file") {
    return m_server->post(QStringLiteral("/users/upload-avatar?userId=%1").arg(userId),
                          multipart("b0undary", partName, data), "multipart/form-data; boundary=b0undary");
  }
  // Reads the directory itself, so leftovers that no URL points to are counted too. A directory
  // that does not exist gives an empty list.
  QStringList avatarFiles() const {
    return QDir(m_server->mediaDir() + QStringLiteral("/avatars")).entryList(QDir::Files);
  }

  std::unique_ptr<ServerFixture> m_server;
};

void TestUsers::findsUserById() {
  const qint64 id = m_server->createUser("Zoe", "zoe_z");
  const HttpAnswer found = m_server->get(QStringLiteral("/users/by-id/%1").arg(id));
  QCOMPARE(found.status, 200);
  const auto &o = found.object();
  QCOMPARE(o.at("userId").as_int64(), id);
  QCOMPARE(jsonText(o.at("username")), QStringLiteral("zoe_z"));
  QCOMPARE(o.at("isOnline").as_bool(), false);
  QVERIFY(o.at("avatarUrl").is_null());
  QVERIFY(!o.contains("accountKey"));
  // Only one user exists in this test, so an id 100 higher belongs to nobody.
  QCOMPARE(m_server->get(QStringLiteral("/users/by-id/%1").arg(id + 100)).status, 404);
}

// The users are Alice with the username alice_wonder, Bob Marley without a username, and Иван.
// Rows with "%" or "_" tell literal matching from LIKE patterns: as a pattern "_" would match all
// three users, but only alice_wonder contains the character. Likewise "%o%" would find Bob if its
// signs were wildcards.
void TestUsers::searchMatchesNamesWithoutLetterCase_data() {
  QTest::addColumn<QString>("query");
  QTest::addColumn<QStringList>("expected");
  QTest::newRow("username part") << QStringLiteral("NDER") << QStringList{QStringLiteral("Alice")};
  QTest::newRow("at sign") << QStringLiteral("@wonder") << QStringList{QStringLiteral("Alice")};
  QTest::newRow("first name") << QStringLiteral("bOb") << QStringList{QStringLiteral("Bob")};
  QTest::newRow("full name") << QStringLiteral("bob mar") << QStringList{QStringLiteral("Bob")};
  // Needs case folding beyond ASCII, on the query as well as on the stored name.
  QTest::newRow("Cyrillic, other case") << QStringLiteral("ИВАН") << QStringList{QStringLiteral("Иван")};
  QTest::newRow("wildcards are literal") << QStringLiteral("%") << QStringList{};
  QTest::newRow("underscore is literal") << QStringLiteral("_") << QStringList{QStringLiteral("Alice")};
  // A query of spaces is answered with status 200 and an empty list, not with everyone.
  QTest::newRow("blank") << QStringLiteral("  ") << QStringList{};
  // Three characters or more go through the trigram index.
  QTest::newRow("indexed, underscore is literal") << QStringLiteral("E_W") << QStringList{QStringLiteral("Alice")};
  QTest::newRow("indexed, wildcards are literal") << QStringLiteral("%o%") << QStringList{};
  QTest::newRow("indexed, quote is literal") << QStringLiteral("\"bob") << QStringList{};
  QTest::newRow("indexed, across name parts") << QStringLiteral("b m") << QStringList{QStringLiteral("Bob")};
  QTest::newRow("indexed, Cyrillic") << QStringLiteral("ваН") << QStringList{QStringLiteral("Иван")};
}

void TestUsers::searchMatchesNamesWithoutLetterCase() {
  QFETCH(QString, query);
  QFETCH(QStringList, expected);
  m_server->createUser("Alice", "alice_wonder");
  const qint64 bob = m_server->createUser("Bob");
  // The last name is set by a profile update, so "bob mar" and "b m" also depend on search seeing
  // the names joined.
  m_server->postJson("/users/update-profile", {{"userId", bob}, {"firstName", "Bob"}, {"lastName", "Marley"}});
  m_server->createUser(QStringLiteral("Иван"));
  const HttpAnswer answer =
      m_server->get(QStringLiteral("/users/search?q=") + QString::fromUtf8(QUrl::toPercentEncoding(query)));
  QCOMPARE(answer.status, 200);
  QStringList names;
  for (const auto &u : answer.object().at("users").as_array())
    names << jsonText(u.as_object().at("firstName"));
  QCOMPARE(names, expected);
}

void TestUsers::searchFollowsProfileChanges() {
  const qint64 zed = m_server->createUser("Zed", "zed_before");
  QCOMPARE(m_server->get(QStringLiteral("/users/search?q=before")).object().at("users").as_array().size(), size_t(1));
  QCOMPARE(m_server->postJson("/users/update-profile", {{"userId", zed}, {"firstName", "Zed"}, {"username", "zed_after"}})
               .status,
           200);
  // The old username must stop matching, so an update has to remove the former search text as well
  // as add the new one. The first name Zed contains neither query, which leaves the username as
  // the only possible match.
  QCOMPARE(m_server->get(QStringLiteral("/users/search?q=before")).object().at("users").as_array().size(), size_t(0));
  QCOMPARE(m_server->get(QStringLiteral("/users/search?q=after")).object().at("users").as_array().size(), size_t(1));
}

void TestUsers::searchRanksExactThenPrefixThenTheRest_data() {
  QTest::addColumn<QString>("query");
  QTest::addColumn<QStringList>("expected");
  // Through the index (three letters or more) and by reading every row (two): the same ranking.
  QTest::newRow("indexed") << QStringLiteral("anna")
                           << QStringList{QStringLiteral("Zed"), QStringLiteral("Bob"), QStringLiteral("Ann")};
  // Nobody's username equals "an". Bob and Zed both have it as a prefix and follow in id order.
  // Ann comes last although her first name starts with "an", because only usernames count for the
  // exact and prefix ranks.
  QTest::newRow("short") << QStringLiteral("an")
                         << QStringList{QStringLiteral("Bob"), QStringLiteral("Zed"), QStringLiteral("Ann")};
}

void TestUsers::searchRanksExactThenPrefixThenTheRest() {
  QFETCH(QString, query);
  QFETCH(QStringList, expected);
  // The users are created in the reverse of the rank for "anna", so plain id order would fail the
  // test.
  m_server->createUser("Ann", "xanna");
  m_server->createUser("Bob", "annaka");
  m_server->createUser("Zed", "anna");
  const HttpAnswer answer = m_server->get(QStringLiteral("/users/search?q=") + query);
  QStringList names;
  for (const auto &u : answer.object().at("users").as_array())
    names << jsonText(u.as_object().at("firstName"));
  QCOMPARE(names, expected);
}

void TestUsers::searchListsAtMost50() {
  for (int i = 0; i < 55; ++i)
    m_server->createUser(QStringLiteral("Sam%1").arg(i));
  const HttpAnswer answer = m_server->get(QStringLiteral("/users/search?q=sam"));
  QCOMPARE(answer.object().at("users").as_array().size(), size_t(50));
  // "sam3" matches Sam3 and Sam30 to Sam39, which makes 11 and stays under the cap.
  QCOMPARE(m_server->get(QStringLiteral("/users/search?q=sam3")).object().at("users").as_array().size(), size_t(11));
}

void TestUsers::searchFindsTheSameWhicheverWayItReads_data() {
  QTest::addColumn<QString>("needle");
  QTest::addColumn<int>("limit");
  QTest::addColumn<QStringList>("expected");
  const QString anna = QStringLiteral("Anna"), bob = QStringLiteral("Bob"), zed = QStringLiteral("Zed"),
                ann = QStringLiteral("Ann"), hanna = QStringLiteral("Hanna"), ivan = QStringLiteral("Иван"),
                odd = QStringLiteral("Q\"u%o_t\\e");
  // Bob's username equals the needle and Anna's annabel starts with it. Zed, Hanna and Иван
  // contain it in a username or name and follow in id order. Ann, with annex, has no "anna" and is
  // missing.
  QTest::newRow("exact, prefix, the rest") << QStringLiteral("anna") << 50 << QStringList{bob, anna, zed, hanna, ivan};
  QTest::newRow("cut at the limit") << QStringLiteral("anna") << 3 << QStringList{bob, anna, zed};
  QTest::newRow("short") << QStringLiteral("an") << 50 << QStringList{anna, bob, ann, zed, hanna, ivan};
  // The limit spans the ranks: three prefix matches come first, and the one place left goes to
  // Zed, the lowest id among the rest.
  QTest::newRow("short, cut at the limit") << QStringLiteral("an") << 4 << QStringList{anna, bob, ann, zed};
  QTest::newRow("across name parts") << QStringLiteral("b m") << 50 << QStringList{bob};
  QTest::newRow("Cyrillic") << QStringLiteral("ван") << 50 << QStringList{ivan};
  // As a LIKE pattern "n_a" would also match the "nna" in anna; taken literally it is found only
  // in ivan_anna.
  QTest::newRow("underscore literal") << QStringLiteral("n_a") << 50 << QStringList{ivan};
  QTest::newRow("LIKE and FTS signs literal") << QStringLiteral("\"u%o_t\\") << 50 << QStringList{odd};
  QTest::newRow("wildcards match nothing") << QStringLiteral("%_%") << 50 << QStringList{};
  QTest::newRow("nobody") << QStringLiteral("qqq") << 50 << QStringList{};
}

void TestUsers::searchFindsTheSameWhicheverWayItReads() {
  QFETCH(QString, needle);
  QFETCH(int, limit);
  QFETCH(QStringList, expected);
  // Declaration order matters: the store uses the database, which lies in the temporary directory,
  // and destruction runs in reverse.
  QTemporaryDir dir;
  const TestDatabase database(dir.path());
  ServerDatabase db;
  // open() returns an error text, so an empty string means success.
  QVERIFY(db.open(database.location()).isEmpty());
  UserStore store(db);
  // A null last name or username is passed on as nullopt, which tests users with absent fields.
  // The account key is derived from the first name, so first names must differ.
  const auto add = [&](const char *first, const char *last, const char *username) {
    const qint64 id = store.create(QStringLiteral("k%1").arg(QString::fromUtf8(first)), QStringLiteral("now"));
    store.updateProfile(id, username ? std::optional(QString::fromUtf8(username)) : std::nullopt,
                        QString::fromUtf8(first), last ? std::optional(QString::fromUtf8(last)) : std::nullopt);
  };
  add("Anna", nullptr, "annabel");
  add("Bob", "Marley", "anna");
  add("Zed", nullptr, "xanna");
  add("Ann", nullptr, "annex");
  // A user with no names at all must never be listed, and must not disturb any way of reading.
  store.create(QStringLiteral("no profile"), QStringLiteral("now"));
  add("Hanna", nullptr, nullptr);
  add("Иван", nullptr, "ivan_anna");
  add("Q\"u%o_t\\e", nullptr, nullptr);

  // Every way of reading: usernames by index or in id order; names in id order, or through the
  // index by the whole needle, by each of its trigrams alone, or by several together.
  std::vector<SearchPlan> plans;
  // Starts with one empty list, which stands for reading without the index; the plans below turn
  // it into walkForText.
  std::vector<QStringList> pieces{{}};
  // Works on code points, not UTF-16 units, so a character outside the basic plane counts as one
  // and is not cut in half.
  const QList<uint> code = needle.toUcs4();
  if (code.size() >= 3) {
    pieces.push_back({needle});
    QStringList trigrams;
    // For "anna" this yields "ann" and "nna", so the lists are: none, the whole needle, each
    // trigram alone, and both together. A needle of two characters skips this block and keeps just
    // the empty list.
    for (qsizetype k = 0; k + 3 <= code.size(); ++k) {
      trigrams << QString::fromUcs4(reinterpret_cast<const char32_t *>(code.data() + k), 3);
      pieces.push_back({trigrams.back()});
    }
    // The combined lookup takes at most kSearchIndexPieces trigrams; a shorter list is used whole.
    pieces.push_back(trigrams.mid(0, kSearchIndexPieces));
  }
  // Each list is paired with both ways of reading usernames, so a needle with n lists gives 2 * n
  // plans.
  for (const bool walkForPrefix : {false, true})
    for (const QStringList &p : pieces)
      plans.push_back({walkForPrefix, p.isEmpty(), p});

  for (const SearchPlan &plan : plans) {
    QStringList names;
    for (const UserRecord &u : store.search(needle, limit, plan))
      names << u.firstName.value_or(QString());
    // Order counts as well as content, under every plan. The message names the plan and its
    // pieces, since a data row runs several of them.
    QVERIFY2(names == expected, qPrintable(QStringLiteral("prefix %1, pieces [%2]: %3")
                                               .arg(plan.walkForPrefix ? "walked" : "indexed",
                                                    plan.pieces.join(QLatin1Char('|')), names.join(QLatin1Char(',')))));
  }
  // Without a plan argument the store chooses its own; here only the number of results is
  // compared.
  QCOMPARE(store.search(needle, limit).size(), size_t(expected.size()));
}

void TestUsers::searchLooksUpTheTrigramsThatSingleOutFewUsers() {
  // Every user holds "user" and "surname", each surname number a hundredth of them: among 10,000
  // users, the index is asked only for a trigram that the needle's few holders alone have.
  std::vector<SearchSample::Row> rows;
  // The 1,000 rows stand for 10,000 users, so one row weighs as ten. With i % 100 each surname
  // number falls on 10 rows, for example 42, 142 and so on up to 942.
  for (int i = 0; i < 1000; ++i)
    rows.push_back({QStringLiteral("user%1").arg(i), QStringLiteral("user%1\x1Fsurname%2").arg(i).arg(i % 100)});
  SearchSample sample;
  sample.reset(std::move(rows), 10'000);

  for (const SqlEngine engine : {SqlEngine::Sqlite, SqlEngine::Postgres}) {
    const SearchIndexTraits index = searchIndexTraits(engine);
    const SearchPlan rare = sample.plan(QStringLiteral("surname42"), 50, index);
    QVERIFY(!rare.walkForText);
    // In "surname42" the trigrams from "sur" to "ame" are in every row. "me4" is in the rows of
    // surname4 and surname40 to surname49, 110 of 1,000. "e42" is in just the 10 rows wanted, so
    // it alone is worth a lookup.
    QCOMPARE(rare.pieces, QStringList{QStringLiteral("e42")});
    // Every row starts with "user", so walking in id order soon fills the limit of 50. "user42"
    // starts only 11 rows, user42 and user420 to user429, so there the username index is the
    // better way.
    QVERIFY(sample.plan(QStringLiteral("user"), 50, index).walkForPrefix);
    QVERIFY(!sample.plan(QStringLiteral("user42"), 50, index).walkForPrefix);
    // Two characters do not make a trigram, so the text can only be read row by row.
    QVERIFY(sample.plan(QStringLiteral("zq"), 50, index).walkForText);
  }
  // Common needles are read in id order, which stops at the limit: by walking the users, or
  // through an index that yields them in that order.
  QVERIFY(sample.plan(QStringLiteral("surname"), 50, searchIndexTraits(SqlEngine::Postgres)).walkForText);
  const SearchPlan common = sample.plan(QStringLiteral("surname"), 50, searchIndexTraits(SqlEngine::Sqlite));
  QVERIFY(!common.walkForText);
  QCOMPARE(common.pieces.size(), 1);
  // A word index is not asked for pieces across a word's edge, where its trigrams are common.
  QCOMPARE(sample.plan(QStringLiteral("42\x1Fsurname42"), 50, searchIndexTraits(SqlEngine::Postgres)).pieces,
           QStringList{QStringLiteral("e42")});
}

void TestUsers::avatarUploadChecksTheImage_data() {
  QTest::addColumn<QByteArray>("data");
  QTest::addColumn<QByteArray>("partName");
  QTest::addColumn<int>("status");
  QTest::newRow("PNG") << encodedImage("PNG") << QByteArray("file") << 200;
  // The real format decides, so a JPEG sent as avatar.png is accepted.
  QTest::newRow("JPEG under a PNG name") << encodedImage("JPEG") << QByteArray("file") << 200;
  QTest::newRow("text named avatar.png") << QByteArray("not an image at all") << QByteArray("file") << 422;
  QTest::newRow("GIF") << encodedImage("GIF") << QByteArray("file") << 422;
  // Sixty bytes still hold the PNG signature and the header chunk, so looking only at the start of
  // the file would let it through. Decoding the image is what rejects it.
  QTest::newRow("truncated PNG") << encodedImage("PNG").left(60) << QByteArray("file") << 422;
  QTest::newRow("wrong part name") << encodedImage("PNG") << QByteArray("photo") << 422;
  // The zeros follow a complete PNG, so the answer is about size and not about the image.
  QTest::newRow("over 5 MB") << encodedImage("PNG") + QByteArray(5 * 1024 * 1024, '\0') << QByteArray("file") << 413;
}

void TestUsers::avatarUploadChecksTheImage() {
  QFETCH(QByteArray, data);
  QFETCH(QByteArray, partName);
  QFETCH(int, status);
  const qint64 id = m_server->createUser("Pat");
  const HttpAnswer answer = upload(id, data, partName);
  QCOMPARE(answer.status, status);
  if (status == 200)
    QVERIFY(jsonText(answer.object().at("avatarUrl")).startsWith(QStringLiteral("/media/avatars/")));
  else
    QVERIFY(!answer.detail().isEmpty());
  // A refused upload must leave nothing on disk, not even a partial file.
  QCOMPARE(avatarFiles().size(), status == 200 ? 1 : 0);
}

void TestUsers::avatarIsServedReplacedAndDeleted() {
  const qint64 id = m_server->createUser("Pat");
  const QByteArray png = encodedImage("PNG");
  const QString first = jsonText(upload(id, png).object().at("avatarUrl"));
  const HttpAnswer served = m_server->get(first);
  QCOMPARE(served.status, 200);
  QCOMPARE(served.contentType, QByteArray("image/png"));
  // The file is served byte for byte as uploaded, not encoded again.
  QCOMPARE(served.body, png);
  QCOMPARE(jsonText(m_server->get(QStringLiteral("/users/by-id/%1").arg(id)).object().at("avatarUrl")), first);

  // A new upload gets a new random name and the old file goes.
  const QString second = jsonText(upload(id, encodedImage("JPEG")).object().at("avatarUrl"));
  QVERIFY(second != first);
  // The extension follows the decoded format, since upload() always sends the name avatar.png.
  QVERIFY(second.endsWith(QStringLiteral(".jpg")));
  // One file remains after two uploads, and the old URL must answer 404 rather than show the new
  // picture.
  QCOMPARE(avatarFiles().size(), 1);
  QCOMPARE(m_server->get(first).status, 404);
  QCOMPARE(m_server->get(second).contentType, QByteArray("image/jpeg"));

  // The user is named in the query and the body is empty. Deleting must clear three things: the
  // file, the URL in the user's record and the served address.
  QCOMPARE(m_server->post(QStringLiteral("/users/delete-avatar?userId=%1").arg(id), {}).status, 200);
  QCOMPARE(avatarFiles().size(), 0);
  QVERIFY(m_server->get(QStringLiteral("/users/by-id/%1").arg(id)).object().at("avatarUrl").is_null());
  QCOMPARE(m_server->get(second).status, 404);
}

// QImage encodes and decodes without a GUI application, so the main() made here needs no display.
QTEST_GUILESS_MAIN(TestUsers)
#include "tst_users.moc"
