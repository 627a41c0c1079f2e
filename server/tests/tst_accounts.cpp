// Accounts, profiles, usernames, device sessions and privacy.

#include "server_fixture.h"

#include "server_database.h"

#include <QFile>
#include <QSqlRecord>
#include <QTest>

namespace json = boost::json;

namespace {
// A key of 64 equal characters; the same letter names the same account within one test.
std::string key(char c) {
  return std::string(64, c);
}
} // namespace

// Drives the account endpoints over HTTP, with a new server and database for each test function
// and each data row. Keys, usernames and ids can therefore repeat between tests without clashing.
// The fixture runs without required keys, so requests name users by id or account key in the body
// or query.
class TestAccounts : public QObject {
  Q_OBJECT

private slots:
  void init() { m_server = std::make_unique<ServerFixture>(); }
  // Runs after failed tests too, so the old server and its database are gone before init builds
  // the next.
  void cleanup() { m_server.reset(); }

  void ensureCreatesThenFindsTheAccount();
  void accountKeyIsNotStoredInTheClear();
  void completeProfileTrimsAndChecksNames_data();
  void completeProfileTrimsAndChecksNames();
  void usernamesAreUniqueWithoutLetterCase();
  void updateProfileAppliesRulesWithoutEchoingTheKey();
  void checkUsernameAnswersValidAndAvailable_data();
  void checkUsernameAnswersValidAndAvailable();
  void sessionsAreListedAndEndedByTheirOwnUser();
  void privacyIsStoredAndAnswered();

private:
  std::unique_ptr<ServerFixture> m_server;
};

// The first call creates an account without a profile, and calling again with the same key must
// return the same id rather than add a second account.
void TestAccounts::ensureCreatesThenFindsTheAccount() {
  const HttpAnswer first = m_server->postJson("/auth/ensure", {{"accountKey", key('a')}});
  QCOMPARE(first.status, 200);
  // A reference into first, which stays valid because first lives to the end of the test.
  const auto &user = first.object();
  QVERIFY(user.at("userId").is_int64());
  QCOMPARE(jsonText(user.at("accountKey")), QString::fromStdString(key('a')));
  QCOMPARE(user.at("hasProfile").as_bool(), false);
  QCOMPARE(user.at("showOnlineStatus").as_bool(), true);
  QVERIFY(user.at("username").is_null());

  // Upper-case hex names the same account.
  const HttpAnswer again = m_server->postJson("/auth/ensure", {{"accountKey", key('A')}});
  QCOMPARE(again.object().at("userId").as_int64(), user.at("userId").as_int64());
  const HttpAnswer other = m_server->postJson("/auth/ensure", {{"accountKey", key('b')}});
  QVERIFY(other.object().at("userId").as_int64() != user.at("userId").as_int64());
}

// Looks for the key text in what the database really holds, rather than in what the server
// answers.
void TestAccounts::accountKeyIsNotStoredInTheClear() {
  QCOMPARE(m_server->postJson("/auth/ensure", {{"accountKey", key('d')}}).status, 200);
  QByteArray contents;
  if (m_server->database().isPostgres()) {
    // Every stored value of every user, as text.
    QSqlQuery &rows = m_server->app().database().run("SELECT * FROM users");
    while (rows.next()) {
      for (int i = 0; i < rows.record().count(); ++i)
        contents += rows.value(i).toString().toUtf8() + '\n';
    }
    // Releases the result set before the server uses its database again below.
    rows.finish();
  } else {
    // In write-ahead mode recent changes may sit only in the -wal file, so searching the main file
    // alone could miss the new account. A file that does not exist is skipped.
    for (const QString &suffix : {QString(), QStringLiteral("-wal")}) {
      QFile file(m_server->database().location() + suffix);
      if (file.open(QIODevice::ReadOnly))
        contents += file.readAll();
    }
  }
  // Without this, finding no file or row at all would let the next check pass on empty contents.
  QVERIFY(!contents.isEmpty());
  QVERIFY(!contents.contains(QByteArray::fromStdString(key('d'))));
  // It still finds the account.
  QCOMPARE(m_server->postJson("/auth/ensure", {{"accountKey", key('d')}}).object().at("userId").as_int64(), 1);
}

// The rows sit on both sides of the 60-character limit. A null lastName is sent as JSON null, and
// storedFirst matters only in rows that expect 200.
void TestAccounts::completeProfileTrimsAndChecksNames_data() {
  QTest::addColumn<QString>("firstName");
  QTest::addColumn<QString>("lastName");
  QTest::addColumn<int>("status");
  QTest::addColumn<QString>("storedFirst");
  QTest::newRow("trimmed") << QStringLiteral("  Ann  ") << QStringLiteral(" Lee ") << 200 << QStringLiteral("Ann");
  QTest::newRow("60 characters") << QString(60, QLatin1Char('x')) << QString() << 200 << QString(60, QLatin1Char('x'));
  QTest::newRow("61 characters") << QString(61, QLatin1Char('x')) << QString() << 422 << QString();
  // 62 characters as sent but 60 once trimmed, which shows that the length is counted after
  // trimming.
  QTest::newRow("60 after trimming") << QStringLiteral(" ") + QString(60, QLatin1Char('y')) + QStringLiteral(" ")
                                     << QString() << 200 << QString(60, QLatin1Char('y'));
  QTest::newRow("only spaces") << QStringLiteral("   ") << QString() << 422 << QString();
  QTest::newRow("last name 61") << QStringLiteral("Ann") << QString(61, QLatin1Char('z')) << 422 << QString();
}

// Each row starts with a new account, so the name rules are checked on a first profile.
void TestAccounts::completeProfileTrimsAndChecksNames() {
  QFETCH(QString, firstName);
  QFETCH(QString, lastName);
  QFETCH(int, status);
  QFETCH(QString, storedFirst);
  QCOMPARE(m_server->postJson("/auth/ensure", {{"accountKey", key('e')}}).status, 200);
  json::object body{{"accountKey", key('e')}, {"username", nullptr}, {"firstName", firstName.toStdString()}};
  // Null and empty differ here: only a null QString becomes JSON null, while an empty one would be
  // sent as "".
  body["lastName"] = lastName.isNull() ? json::value(nullptr) : json::value(lastName.toStdString());
  const HttpAnswer answer = m_server->postJson("/auth/complete-profile", body);
  QCOMPARE(answer.status, status);
  if (status != 200) {
    // A refusal must say why, but the wording is left open; the remaining checks need a stored
    // profile.
    QVERIFY(!answer.detail().isEmpty());
    return;
  }
  QCOMPARE(jsonText(answer.object().at("firstName")), storedFirst);
  QCOMPARE(answer.object().at("hasProfile").as_bool(), true);
  QCOMPARE(jsonText(answer.object().at("accountKey")), QString::fromStdString(key('e')));
  if (!lastName.isNull())
    QCOMPARE(jsonText(answer.object().at("lastName")), lastName.trimmed());
}

// Bob asks for Alice's username in other letter case and gets a conflict. Alice may respell her
// own.
void TestAccounts::usernamesAreUniqueWithoutLetterCase() {
  const qint64 alice = m_server->createUser("Alice", "Alice_Wonder");
  const qint64 bob = m_server->createUser("Bob");
  const HttpAnswer taken =
      m_server->postJson("/users/update-profile",
                         {{"userId", bob}, {"firstName", "Bob"}, {"lastName", nullptr}, {"username", "alice_wonder"}});
  QCOMPARE(taken.status, 409);
  QVERIFY(!taken.detail().isEmpty());
  // Keeping one's own username is not a conflict.
  const HttpAnswer own =
      m_server->postJson("/users/update-profile",
                         {{"userId", alice}, {"firstName", "Al"}, {"lastName", nullptr}, {"username", "ALICE_wonder"}});
  QCOMPARE(own.status, 200);
  // The new spelling comes back as sent, so letter case is ignored when comparing but kept in the
  // profile.
  QCOMPARE(jsonText(own.object().at("username")), QStringLiteral("ALICE_wonder"));
}

// Goes through one profile in order: a refused username, then a cleared one, then the cleared name
// taken by another user. The last step works only because the second gave the name up.
void TestAccounts::updateProfileAppliesRulesWithoutEchoingTheKey() {
  const qint64 user = m_server->createUser("Carol", "carol");
  // The name fails only because it starts with a digit; its length and other characters are
  // allowed.
  const HttpAnswer invalid =
      m_server->postJson("/users/update-profile",
                         {{"userId", user}, {"firstName", "Carol"}, {"lastName", nullptr}, {"username", "9carol"}});
  QCOMPARE(invalid.status, 422);
  QCOMPARE(invalid.detail(), QStringLiteral("Invalid username"));

  const HttpAnswer cleared = m_server->postJson(
      "/users/update-profile", {{"userId", user}, {"firstName", " Caro "}, {"lastName", "  "}, {"username", nullptr}});
  QCOMPARE(cleared.status, 200);
  const auto &o = cleared.object();
  QCOMPARE(jsonText(o.at("firstName")), QStringLiteral("Caro"));
  // Two spaces trim to nothing, and an empty last name is answered as null.
  QVERIFY(o.at("lastName").is_null());
  QVERIFY(o.at("username").is_null());
  // Anyone may name a user id, so the answer must not reveal the account key.
  QCOMPARE(jsonText(o.at("accountKey")), QString());
  // A profile stays complete without a username.
  QVERIFY(o.at("hasProfile").as_bool());
  // The freed username can be taken by someone else.
  const qint64 other = m_server->createUser("Dan");
  QCOMPARE(m_server
               ->postJson("/users/update-profile",
                          {{"userId", other}, {"firstName", "Dan"}, {"lastName", nullptr}, {"username", "carol"}})
               .status,
           200);
}

// The owner always holds taken_name. A name that breaks the rules is expected to be unavailable as
// well, even though nobody has it. The length rows mark the range 4 to 32: three letters fail and
// four pass, 32 characters pass and 33 fail.
void TestAccounts::checkUsernameAnswersValidAndAvailable_data() {
  QTest::addColumn<QString>("username");
  QTest::addColumn<bool>("excludeOwner");
  QTest::addColumn<bool>("valid");
  QTest::addColumn<bool>("available");
  QTest::newRow("free") << QStringLiteral("free_name") << false << true << true;
  QTest::newRow("taken, other case") << QStringLiteral("TAKEN_name") << false << true << false;
  // The asker's own name counts as free, so a profile form can keep it unchanged.
  QTest::newRow("taken by the asker") << QStringLiteral("taken_name") << true << true << true;
  QTest::newRow("three letters") << QStringLiteral("abc") << false << false << false;
  QTest::newRow("four letters") << QStringLiteral("abcd") << false << true << true;
  QTest::newRow("32 characters") << QStringLiteral("a") + QString(31, QLatin1Char('b')) << false << true << true;
  QTest::newRow("33 characters") << QStringLiteral("a") + QString(32, QLatin1Char('b')) << false << false << false;
  QTest::newRow("leading underscore") << QStringLiteral("_abcd") << false << false << false;
  QTest::newRow("trailing underscore") << QStringLiteral("abcd_") << false << false << false;
  QTest::newRow("leading digit") << QStringLiteral("1abcd") << false << false << false;
  QTest::newRow("hyphen") << QStringLiteral("ab-cd") << false << false << false;
  // Five characters, so the length is fine and only the accented letter can make it fail.
  QTest::newRow("non-ASCII letter") << QStringLiteral("abcdé") << false << false << false;
}

void TestAccounts::checkUsernameAnswersValidAndAvailable() {
  QFETCH(QString, username);
  QFETCH(bool, excludeOwner);
  QFETCH(bool, valid);
  QFETCH(bool, available);
  const qint64 owner = m_server->createUser("Owner", "taken_name");
  // Encoding keeps the query intact for non-ASCII names: abcdé is sent as abcd%C3%A9.
  QString path =
      QStringLiteral("/users/check-username?username=") + QString::fromUtf8(QUrl::toPercentEncoding(username));
  if (excludeOwner)
    path += QStringLiteral("&excludeUserId=%1").arg(owner);
  const HttpAnswer answer = m_server->get(path);
  // A bad name is still a successful request; the verdict is in the body.
  QCOMPARE(answer.status, 200);
  QCOMPARE(answer.object().at("valid").as_bool(), valid);
  QCOMPARE(answer.object().at("available").as_bool(), available);
}

// Alice gets three sessions and Bob two, then sessions are ended step by step. The counts at the
// end depend on each earlier step, so keep the order.
void TestAccounts::sessionsAreListedAndEndedByTheirOwnUser() {
  const qint64 alice = m_server->createUser("Alice"); // account key 00..01
  const qint64 bob = m_server->createUser("Bob");     // account key 00..02
  // Spelled out to match createUser's numbering, so Alice must be the first user made and Bob the
  // second.
  const std::string aliceKey = std::string(63, '0') + "1";
  const std::string bobKey = std::string(63, '0') + "2";
  for (const char *session : {"laptop", "phone", "tablet"}) {
    QCOMPARE(m_server
                 ->postJson("/sessions/register", {{"accountKey", aliceKey},
                                                   {"sessionId", session},
                                                   {"deviceLabel", std::string("Alice's ") + session},
                                                   {"platform", "linux"},
                                                   {"appName", "Zentrel Linux"}})
                 .status,
             200);
  }
  QCOMPARE(m_server
               ->postJson("/sessions/register", {{"accountKey", bobKey},
                                                 {"sessionId", "bob-pc"},
                                                 {"deviceLabel", "PC"},
                                                 {"platform", "windows"},
                                                 {"appName", "Zentrel Windows"}})
               .status,
           200);
  QCOMPARE(m_server->postJson("/presence/ping", {{"userId", alice}, {"sessionId", "laptop"}}).status, 200);
  // The device fields may be left out.
  QCOMPARE(m_server->postJson("/sessions/register", {{"accountKey", bobKey}, {"sessionId", "bare"}}).status, 200);
  // Leaves Bob with bob-pc alone, which the last check counts on.
  QCOMPARE(
      m_server->postJson("/sessions/terminate", {{"userId", bob}, {"sessionId", "bob-pc"}, {"targetSessionId", "bare"}})
          .status,
      200);

  // The sessionId in the query tells the server which entry to mark as current.
  const HttpAnswer list = m_server->get(QStringLiteral("/sessions?userId=%1&sessionId=laptop").arg(alice));
  QCOMPARE(list.status, 200);
  const auto &sessions = list.object().at("sessions").as_array();
  QCOMPARE(sessions.size(), size_t(3));
  int current = 0;
  for (const auto &s : sessions) {
    const auto &o = s.as_object();
    QVERIFY(o.at("createdAt").is_string() && o.at("lastActiveAt").is_string());
    QCOMPARE(jsonText(o.at("platform")), QStringLiteral("linux"));
    if (o.at("isCurrent").as_bool()) {
      ++current;
      QCOMPARE(jsonText(o.at("sessionId")), QStringLiteral("laptop"));
    }
  }
  // Exactly one: the loop alone would also pass if no session were marked.
  QCOMPARE(current, 1);

  // Bob cannot end Alice's sessions, nor can a device that is not one of Alice's.
  QCOMPARE(
      m_server
          ->postJson("/sessions/terminate", {{"userId", bob}, {"sessionId", "bob-pc"}, {"targetSessionId", "phone"}})
          .status,
      404);
  // Here the target is Alice's, but the session making the request is not, so the answer is 403
  // rather than 404.
  QCOMPARE(
      m_server
          ->postJson("/sessions/terminate", {{"userId", alice}, {"sessionId", "bob-pc"}, {"targetSessionId", "phone"}})
          .status,
      403);
  QCOMPARE(
      m_server
          ->postJson("/sessions/terminate", {{"userId", alice}, {"sessionId", "laptop"}, {"targetSessionId", "phone"}})
          .status,
      200);
  // The two refused calls ended nothing and the accepted one ended phone, so laptop and tablet
  // remain.
  QCOMPARE(m_server->get(QStringLiteral("/sessions?userId=%1&sessionId=laptop").arg(alice))
               .object()
               .at("sessions")
               .as_array()
               .size(),
           size_t(2));
  // Ends tablet and keeps laptop, the session that asks.
  QCOMPARE(m_server->postJson("/sessions/terminate-others", {{"userId", alice}, {"sessionId", "laptop"}}).status, 200);
  const HttpAnswer left = m_server->get(QStringLiteral("/sessions?userId=%1&sessionId=laptop").arg(alice));
  QCOMPARE(left.object().at("sessions").as_array().size(), size_t(1));
  // Bob's session is still there, so ending the others reached only Alice's.
  QCOMPARE(m_server->get(QStringLiteral("/sessions?userId=%1&sessionId=bob-pc").arg(bob))
               .object()
               .at("sessions")
               .as_array()
               .size(),
           size_t(1));
}

// Visibility starts on. After it is switched off, the new value must show in the reply, in a fresh
// read and in the user's summary.
void TestAccounts::privacyIsStoredAndAnswered() {
  const qint64 user = m_server->createUser("Eve");
  QCOMPARE(
      m_server->get(QStringLiteral("/users/privacy?userId=%1").arg(user)).object().at("showOnlineStatus").as_bool(),
      true);
  const HttpAnswer off = m_server->postJson("/users/privacy", {{"userId", user}, {"showOnlineStatus", false}});
  QCOMPARE(off.status, 200);
  QCOMPARE(off.object().at("showOnlineStatus").as_bool(), false);
  QCOMPARE(
      m_server->get(QStringLiteral("/users/privacy?userId=%1").arg(user)).object().at("showOnlineStatus").as_bool(),
      false);
  // Plain auto copies the object. A reference would dangle, because the answer it points into is
  // destroyed at the end of this statement.
  const auto summary = m_server->get(QStringLiteral("/users/by-id/%1").arg(user)).object();
  QCOMPARE(summary.at("showOnlineStatus").as_bool(), false);
}

// Runs the tests under a QCoreApplication, which supplies the event handling that the network
// classes need without a display.
QTEST_GUILESS_MAIN(TestAccounts)
#include "tst_accounts.moc"
