/*
 * Checks how user profiles and device sessions are read from JSON and how a profile is written
 * back. Table-driven tests pair a slot ending in _data, which fills rows of JSON text, with the
 * slot of the same name, which Qt Test runs once per row. A row's text is parsed by Boost.JSON and
 * handed to one of three UserProfile readers or to DeviceSession::fromJson, and a rejected row has
 * to surface as FormatError. The other slots compare fixed records field by field. No slot leaves
 * state behind for another.
 */
#include "device_session.h"
#include "format_error.h"
#include "user_profile.h"

#include <QTest>

#include <boost/json.hpp>

namespace {

// Boost.JSON expects UTF-8, which toStdString yields. Malformed text throws Boost's own exception
// here, before a reader runs, so a row meant to be rejected with FormatError has to be well-formed
// JSON.
boost::json::value parse(const QString &text) {
  return boost::json::parse(text.toStdString());
}

// Lets a table row choose the reader as plain data, so one table can put the same JSON to
// different readers.
enum class Reading { full, dialogEntry, summary };

UserProfile readAs(Reading reading, const boost::json::value &json) {
  switch (reading) {
  case Reading::full:
    return UserProfile::fromJson(json);
  case Reading::dialogEntry:
    return UserProfile::fromDialogEntryJson(json);
  case Reading::summary:
    return UserProfile::fromUserSummaryJson(json);
  }
  // Reached only by a value outside the enumerators; it gives the function a result on that path
  // too.
  return {};
}

} // namespace

// Specialises a Qt template, so it stands outside the unnamed namespace, and it comes before
// Reading is used as a column type.
Q_DECLARE_METATYPE(Reading)

class TestUserRecords : public QObject {
  Q_OBJECT

private slots:
  void typeRules_data() {
    QTest::addColumn<Reading>("reading");
    QTest::addColumn<QString>("json");
    QTest::addColumn<bool>("accepted");
    const auto full = Reading::full;
    const auto entry = Reading::dialogEntry;
    const auto summary = Reading::summary;
    // The %1 sits before the closing brace, so a row appends members by passing text that starts
    // with a comma; an empty argument leaves just the three keys.
    const QString minimal = R"({"userId":1,"accountKey":"k","hasProfile":false %1})";
    QTest::newRow("full minimal") << full << minimal.arg("") << true;
    // Null is accepted for the optional keys. accountKey stays set because the full reader refuses
    // null for it, as a later row shows.
    QTest::newRow("full all null") << full
                                   << minimal.arg(R"(,"username":null,"firstName":null,"lastName":null,)"
                                                  R"("avatarUrl":null,"showOnlineStatus":null,"isOnline":null,)"
                                                  R"("lastSeenAt":null,"lastMessageText":null,"lastMessageType":null,)"
                                                  R"("lastMessageVoiceDurationMs":null,"lastMessageAt":null,)"
                                                  R"("lastMessageSenderId":null,"lastMessageStatus":null,)"
                                                  R"("unreadCount":null,"isPinned":null,"pinOrder":null)")
                                   << true;
    // The same JSON goes to two readers: the full one insists on accountKey, the dialog entry one
    // does not.
    QTest::newRow("full without accountKey") << full << R"({"userId":1,"hasProfile":true})" << false;
    QTest::newRow("entry without accountKey") << entry << R"({"userId":1,"hasProfile":true})" << true;
    QTest::newRow("full accountKey null") << full << R"({"userId":1,"accountKey":null,"hasProfile":true})" << false;
    QTest::newRow("full without hasProfile") << full << R"({"userId":1,"accountKey":""})" << false;
    QTest::newRow("hasProfile as 1") << full << R"({"userId":1,"accountKey":"","hasProfile":1})" << false;
    QTest::newRow("userId missing") << entry << R"({"username":"a"})" << false;
    QTest::newRow("userId as text") << entry << R"({"userId":"1"})" << false;
    // Boost.JSON parses 1.0 as a double, so the value is refused by its kind although it is a
    // whole number.
    QTest::newRow("userId as 1.0") << entry << R"({"userId":1.0})" << false;
    // This is 2^64 - 1, which Boost.JSON holds as an unsigned 64-bit number. It must be refused,
    // as a plain cast to qint64 would turn it into -1.
    QTest::newRow("userId beyond int64") << entry << R"({"userId":18446744073709551615})" << false;
    QTest::newRow("unreadCount as text") << entry << R"({"userId":1,"unreadCount":"3"})" << false;
    QTest::newRow("pinOrder with fraction") << entry << R"({"userId":1,"pinOrder":1.5})" << false;
    QTest::newRow("isPinned as 0") << entry << R"({"userId":1,"isPinned":0})" << false;
    QTest::newRow("showOnlineStatus as text") << summary << R"({"userId":1,"showOnlineStatus":"true"})" << false;
    QTest::newRow("username as number") << summary << R"({"userId":1,"username":5})" << false;
    QTest::newRow("lastSeenAt as object") << full << minimal.arg(R"(,"lastSeenAt":{})") << false;
    // Keys that a reader does not use are not type-checked: a text unreadCount, refused for an
    // entry above, passes in a summary.
    QTest::newRow("summary skips dialog keys") << summary << R"({"userId":1,"unreadCount":"3","accountKey":5})" << true;
    QTest::newRow("entry skips accountKey") << entry << R"({"userId":1,"accountKey":5,"hasProfile":"no"})" << true;
    QTest::newRow("not an object") << full << R"([1])" << false;
  }
  void typeRules() {
    QFETCH(Reading, reading);
    QFETCH(QString, json);
    QFETCH(bool, accepted);
    const boost::json::value value = parse(json);
    // The accepted branch has no check of its own, since an exception escaping readAs already
    // fails the row.
    if (accepted)
      readAs(reading, value);
    else
      QVERIFY_THROWS_EXCEPTION(FormatError, readAs(reading, value));
  }

  void defaultsAndFixedValues() {
    // unreadCount and showOnlineStatus are null while isOnline, isPinned and username are missing,
    // so both ways of giving no value are seen to end in the defaults. Note that showOnlineStatus
    // defaults to true, unlike the other flags.
    const UserProfile nulls = UserProfile::fromJson(
        parse(R"({"userId":3,"accountKey":"abc","hasProfile":false,"unreadCount":null,"showOnlineStatus":null})"));
    QCOMPARE(nulls.unreadCount(), 0);
    QCOMPARE(nulls.showOnlineStatus(), true);
    QCOMPARE(nulls.isOnline(), false);
    QCOMPARE(nulls.isPinned(), false);
    QCOMPARE(nulls.username(), std::nullopt);
    QCOMPARE(nulls.accountKey(), QStringLiteral("abc"));
    QCOMPARE(nulls.hasProfile(), false);

    // Read by both partial readers. Its accountKey and hasProfile contradict what those readers
    // must return, so copying them from the JSON would be noticed.
    const QString row = R"({"userId":9,"accountKey":"secret","hasProfile":false,"username":"bob",)"
                        R"("lastMessageText":"hi","lastMessageSenderId":4,"unreadCount":2,"isPinned":true,)"
                        R"("pinOrder":0,"isOnline":true,"lastSeenAt":"2024-01-01T00:00:00Z"})";
    const UserProfile entry = UserProfile::fromDialogEntryJson(parse(row));
    QCOMPARE(entry.accountKey(), QString());
    QCOMPARE(entry.hasProfile(), true);
    QCOMPARE(entry.lastMessageText(), QStringLiteral("hi"));
    QCOMPARE(entry.lastMessageSenderId(), 4);
    QCOMPARE(entry.unreadCount(), 2);
    // Zero is a real pin order and must stay distinct from having none, which reads as nullopt.
    QCOMPARE(entry.pinOrder(), 0);

    // The dialog keys are present in the row but must be ignored here: unreadCount is 2 in the
    // text and 0 in the result.
    const UserProfile summary = UserProfile::fromUserSummaryJson(parse(row));
    QCOMPARE(summary.accountKey(), QString());
    QCOMPARE(summary.hasProfile(), true);
    QCOMPARE(summary.username(), QStringLiteral("bob"));
    QCOMPARE(summary.isOnline(), true);
    QCOMPARE(summary.lastSeenAt(), QStringLiteral("2024-01-01T00:00:00Z"));
    QCOMPARE(summary.lastMessageText(), std::nullopt);
    QCOMPARE(summary.lastMessageSenderId(), std::nullopt);
    QCOMPARE(summary.unreadCount(), 0);
    QCOMPARE(summary.isPinned(), false);
    QCOMPARE(summary.pinOrder(), std::nullopt);
  }

  void fullName_data() {
    QTest::addColumn<QString>("json");
    QTest::addColumn<QString>("fullName");
    QTest::newRow("both") << R"({"userId":1,"firstName":"Ann","lastName":"Lee"})"
                          << "Ann Lee";
    QTest::newRow("first with spaces") << R"({"userId":1,"firstName":"  Ann \t"})"
                                       << "Ann";
    // A first name of blanks trims to nothing and must not leave a separating space, so " " and "
    // Lee " give "Lee".
    QTest::newRow("last only") << R"({"userId":1,"firstName":" ","lastName":" Lee "})"
                               << "Lee";
    QTest::newRow("none") << R"({"userId":1})"
                          << "";
  }
  void fullName() {
    QFETCH(QString, json);
    QFETCH(QString, fullName);
    QCOMPARE(UserProfile::fromUserSummaryJson(parse(json)).fullName(), fullName);
  }

  void toJsonKeepsKeyOrderAndReadsBack() {
    UserProfile::Fields f;
    f.userId = 42;
    f.username = QStringLiteral("zoë");
    f.firstName = QStringLiteral("Зоя");
    f.hasProfile = true;
    f.lastMessageText = QStringLiteral("line\n\"quoted\"");
    f.lastMessageVoiceDurationMs = 1500;
    f.unreadCount = 3;
    f.isPinned = true;
    f.pinOrder = 2;
    const UserProfile peer(f);
    const std::string text = boost::json::serialize(peer.toJson());
    // Compared as text because key order would not count when comparing JSON objects. Unset
    // optional fields appear as null instead of being left out, and non-ASCII letters stay plain
    // UTF-8.
    const char *expected = R"({"userId":42,"accountKey":"","username":"zoë","firstName":"Зоя","lastName":null,)"
                           R"("avatarUrl":null,"hasProfile":true,"showOnlineStatus":true,"isOnline":false,)"
                           "\"lastSeenAt\":null,\"lastMessageText\":\"line\\n\\\"quoted\\\"\",\"lastMessageType\":null,"
                           R"("lastMessageVoiceDurationMs":1500,"lastMessageAt":null,"lastMessageSenderId":null,)"
                           R"("lastMessageStatus":null,"unreadCount":3,"isPinned":true,"pinOrder":2})";
    QCOMPARE(QString::fromStdString(text), QString::fromUtf8(expected));
    QCOMPARE(UserProfile::fromJson(boost::json::parse(text)), peer);

    // Fills the fields that f left unset, so between them the two records carry a value in each
    // field through the round trip.
    UserProfile::Fields all = f;
    all.accountKey = QStringLiteral("0123abcd");
    // Present but empty, which has to be written as "" and not null to read back as a last name
    // that is set.
    all.lastName = QString();
    all.avatarUrl = QStringLiteral("/media/a.png");
    all.showOnlineStatus = false;
    all.isOnline = true;
    all.lastSeenAt = QStringLiteral("2024-05-01T10:00:00Z");
    all.lastMessageType = QStringLiteral("voice");
    all.lastMessageAt = QStringLiteral("2024-05-01T10:00:00Z");
    all.lastMessageSenderId = 7;
    all.lastMessageStatus = QStringLiteral("read");
    const UserProfile self(all);
    // Skips the text stage, so toJson itself must produce number kinds that the strict reader
    // accepts.
    QCOMPARE(UserProfile::fromJson(self.toJson()), self);
  }

  void deviceSession_data() {
    QTest::addColumn<QString>("json");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("full") << R"({"sessionId":"s","deviceLabel":"d","platform":"linux","appName":"a",)"
                             R"("isCurrent":true,"createdAt":"2024-01-01","lastActiveAt":null})"
                          << true;
    // No session key is required; an empty object must equal a default-constructed session, as the
    // test below checks.
    QTest::newRow("empty") << "{}" << true;
    QTest::newRow("createdAt as number") << R"({"sessionId":"s","createdAt":1700000000})" << false;
    QTest::newRow("lastActiveAt as bool") << R"({"lastActiveAt":true})" << false;
    QTest::newRow("isCurrent as text") << R"({"isCurrent":"true"})" << false;
    QTest::newRow("platform as number") << R"({"platform":1})" << false;
  }
  void deviceSession() {
    QFETCH(QString, json);
    QFETCH(bool, accepted);
    const boost::json::value value = parse(json);
    if (!accepted) {
      QVERIFY_THROWS_EXCEPTION(FormatError, DeviceSession::fromJson(value));
      return;
    }
    const DeviceSession session = DeviceSession::fromJson(value);
    // The two accepted rows expect different results, and the JSON text tells them apart; a
    // further accepted row would have to match the values in the else branch.
    if (json == "{}") {
      QCOMPARE(session, DeviceSession());
      QCOMPARE(session.sessionId(), QString());
      QCOMPARE(session.isCurrent(), false);
    } else {
      QCOMPARE(session.sessionId(), QStringLiteral("s"));
      QCOMPARE(session.platform(), QStringLiteral("linux"));
      QCOMPARE(session.isCurrent(), true);
    }
  }
};

// A core application is enough, as nothing here draws. The moc include below is needed because the
// Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestUserRecords)
#include "tst_user_records.moc"
