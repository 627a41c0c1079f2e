// User lookup and search, and avatars: upload checked by decoding, served, replaced and deleted.

#include "server_fixture.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QTest>

namespace json = boost::json;

namespace {
QByteArray encodedImage(const char *format, int side = 64) {
  QImage image(side, side, QImage::Format_RGB32);
  image.fill(Qt::red);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format);
  return bytes;
}

QByteArray multipart(const QByteArray &boundary, const QByteArray &name, const QByteArray &data) {
  return "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + name +
         "\"; filename=\"avatar.png\"\r\nContent-Type: image/png\r\n\r\n" + data + "\r\n--" + boundary + "--\r\n";
}
} // namespace

class TestUsers : public QObject {
  Q_OBJECT

private slots:
  void init() { m_server = std::make_unique<ServerFixture>(); }
  void cleanup() { m_server.reset(); }

  void findsUserById();
  void searchMatchesNamesWithoutLetterCase_data();
  void searchMatchesNamesWithoutLetterCase();
  void searchFollowsProfileChanges();
  void searchRanksExactThenPrefixThenTheRest_data();
  void searchRanksExactThenPrefixThenTheRest();
  void searchListsAtMost50();
  void avatarUploadChecksTheImage_data();
  void avatarUploadChecksTheImage();
  void avatarIsServedReplacedAndDeleted();

private:
  HttpAnswer upload(qint64 userId, const QByteArray &data, const QByteArray &partName = "file") {
    return m_server->post(QStringLiteral("/users/upload-avatar?userId=%1").arg(userId),
                          multipart("b0undary", partName, data), "multipart/form-data; boundary=b0undary");
  }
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
  QCOMPARE(m_server->get(QStringLiteral("/users/by-id/%1").arg(id + 100)).status, 404);
}

void TestUsers::searchMatchesNamesWithoutLetterCase_data() {
  QTest::addColumn<QString>("query");
  QTest::addColumn<QStringList>("expected");
  QTest::newRow("username part") << QStringLiteral("NDER") << QStringList{QStringLiteral("Alice")};
  QTest::newRow("at sign") << QStringLiteral("@wonder") << QStringList{QStringLiteral("Alice")};
  QTest::newRow("first name") << QStringLiteral("bOb") << QStringList{QStringLiteral("Bob")};
  QTest::newRow("full name") << QStringLiteral("bob mar") << QStringList{QStringLiteral("Bob")};
  QTest::newRow("Cyrillic, other case") << QStringLiteral("ИВАН") << QStringList{QStringLiteral("Иван")};
  QTest::newRow("wildcards are literal") << QStringLiteral("%") << QStringList{};
  QTest::newRow("underscore is literal") << QStringLiteral("_") << QStringList{QStringLiteral("Alice")};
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
  QCOMPARE(m_server->get(QStringLiteral("/users/search?q=before")).object().at("users").as_array().size(), size_t(0));
  QCOMPARE(m_server->get(QStringLiteral("/users/search?q=after")).object().at("users").as_array().size(), size_t(1));
}

void TestUsers::searchRanksExactThenPrefixThenTheRest_data() {
  QTest::addColumn<QString>("query");
  QTest::addColumn<QStringList>("expected");
  // Through the index (three letters or more) and by reading every row (two): the same ranking.
  QTest::newRow("indexed") << QStringLiteral("anna")
                           << QStringList{QStringLiteral("Zed"), QStringLiteral("Bob"), QStringLiteral("Ann")};
  QTest::newRow("short") << QStringLiteral("an")
                         << QStringList{QStringLiteral("Bob"), QStringLiteral("Zed"), QStringLiteral("Ann")};
}

void TestUsers::searchRanksExactThenPrefixThenTheRest() {
  QFETCH(QString, query);
  QFETCH(QStringList, expected);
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
  QCOMPARE(m_server->get(QStringLiteral("/users/search?q=sam3")).object().at("users").as_array().size(), size_t(11));
}

void TestUsers::avatarUploadChecksTheImage_data() {
  QTest::addColumn<QByteArray>("data");
  QTest::addColumn<QByteArray>("partName");
  QTest::addColumn<int>("status");
  QTest::newRow("PNG") << encodedImage("PNG") << QByteArray("file") << 200;
  QTest::newRow("JPEG under a PNG name") << encodedImage("JPEG") << QByteArray("file") << 200;
  QTest::newRow("text named avatar.png") << QByteArray("not an image at all") << QByteArray("file") << 422;
  QTest::newRow("GIF") << encodedImage("GIF") << QByteArray("file") << 422;
  QTest::newRow("truncated PNG") << encodedImage("PNG").left(60) << QByteArray("file") << 422;
  QTest::newRow("wrong part name") << encodedImage("PNG") << QByteArray("photo") << 422;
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
  QCOMPARE(avatarFiles().size(), status == 200 ? 1 : 0);
}

void TestUsers::avatarIsServedReplacedAndDeleted() {
  const qint64 id = m_server->createUser("Pat");
  const QByteArray png = encodedImage("PNG");
  const QString first = jsonText(upload(id, png).object().at("avatarUrl"));
  const HttpAnswer served = m_server->get(first);
  QCOMPARE(served.status, 200);
  QCOMPARE(served.contentType, QByteArray("image/png"));
  QCOMPARE(served.body, png);
  QCOMPARE(jsonText(m_server->get(QStringLiteral("/users/by-id/%1").arg(id)).object().at("avatarUrl")), first);

  // A new upload gets a new random name and the old file goes.
  const QString second = jsonText(upload(id, encodedImage("JPEG")).object().at("avatarUrl"));
  QVERIFY(second != first);
  QVERIFY(second.endsWith(QStringLiteral(".jpg")));
  QCOMPARE(avatarFiles().size(), 1);
  QCOMPARE(m_server->get(first).status, 404);
  QCOMPARE(m_server->get(second).contentType, QByteArray("image/jpeg"));

  QCOMPARE(m_server->post(QStringLiteral("/users/delete-avatar?userId=%1").arg(id), {}).status, 200);
  QCOMPARE(avatarFiles().size(), 0);
  QVERIFY(m_server->get(QStringLiteral("/users/by-id/%1").arg(id)).object().at("avatarUrl").is_null());
  QCOMPARE(m_server->get(second).status, 404);
}

QTEST_GUILESS_MAIN(TestUsers)
#include "tst_users.moc"
