/*
 * Pins down how a chat message is read from JSON and how its status follows from its fields. Most
 * tests splice extra keys into one valid message, pass it to `fromJson` and compare the getters,
 * with table rows covering key aliases, their precedence and values that are skipped. Malformed
 * required or voice fields must throw `FormatError`, while unusable times, statuses and flags are
 * passed over. The last test builds messages from `Fields` directly, without JSON.
 */
#include "chat_message.h"
#include "format_error.h"

#include <QTest>

#include <boost/json.hpp>

namespace {

// The required keys with "extra" spliced in.
boost::json::value message(const QString &extra = {}) {
  // The comma is added only when there is something to splice, since a trailing comma is not valid
  // JSON. `"isRead":true` thus ends the object as `...Z","isRead":true}`.
  const QString text = QStringLiteral(R"({"id":5,"senderUserId":1,"receiverUserId":2,"text":"hi",)"
                                      R"("createdAt":"2024-01-01T10:00:00Z"%1})")
                           .arg(extra.isEmpty() ? QString() : QStringLiteral(",") + extra);
  return boost::json::parse(text.toStdString());
}

// Absent means the event did not happen as far as the message tells; empty means it happened at an
// unknown time. `QString` equality treats null and empty strings alike, so `kEmpty` matches
// either, but never an unset optional.
const std::optional<QString> kAbsent;
const std::optional<QString> kEmpty = QString(QLatin1String(""));

} // namespace

// Data columns find their types through Qt's meta-type system. The macro has to stand at global
// scope, ahead of the tests that use the types.
Q_DECLARE_METATYPE(std::optional<QString>)
Q_DECLARE_METATYPE(ChatMessageStatus)
Q_DECLARE_METATYPE(ChatMessageType)

class TestChatMessage : public QObject {
  Q_OBJECT

private slots:
  // With the required keys alone, the type falls back to text and the status to sent.
  void minimalMessage() {
    const ChatMessage m = ChatMessage::fromJson(message());
    QCOMPARE(m.id(), 5);
    QCOMPARE(m.senderUserId(), 1);
    QCOMPARE(m.receiverUserId(), 2);
    QCOMPARE(m.text(), QStringLiteral("hi"));
    QCOMPARE(m.createdAt(), QStringLiteral("2024-01-01T10:00:00Z"));
    QVERIFY(m.type() == ChatMessageType::text);
    QVERIFY(!m.editedAt() && !m.deliveredAt() && !m.readAt() && !m.voiceBase64() && !m.voiceDurationMs());
    QVERIFY(!m.isPending());
    QVERIFY(m.status() == ChatMessageStatus::sent);
  }

  // A time is the first non-empty string among its aliases. Without one, a status word or a
  // boolean flag can still mark the event, which leaves an empty time rather than none.
  void deliveryAndRead_data() {
    QTest::addColumn<QString>("extra");
    QTest::addColumn<std::optional<QString>>("deliveredAt");
    QTest::addColumn<std::optional<QString>>("readAt");
    QTest::addColumn<ChatMessageStatus>("status");
    const auto sent = ChatMessageStatus::sent;
    const auto delivered = ChatMessageStatus::delivered;
    const auto read = ChatMessageStatus::read;
    const std::optional<QString> t1 = QStringLiteral("t1");
    const std::optional<QString> t2 = QStringLiteral("t2");
    QTest::newRow("times") << R"("deliveredAt":"t1","readAt":"t2")" << t1 << t2 << read;
    QTest::newRow("snake case times") << R"("delivered_at":"t1","read_at":"t2")" << t1 << t2 << read;
    // The snake case key comes first in the JSON, so the win comes from the alias order and not
    // from the position in the object.
    QTest::newRow("camel wins over snake") << R"("delivered_at":"t2","deliveredAt":"t1")" << t1 << kAbsent << delivered;
    QTest::newRow("empty delivered_at skipped") << R"("delivered_at":"")" << kAbsent << kAbsent << sent;
    // The empty string alone leaves the message sent, as in the row above; here it is the flag
    // that makes it delivered.
    QTest::newRow("empty delivered_at + flag")
        << R"("delivered_at":"","isDelivered":true)" << kEmpty << kAbsent << delivered;
    // An empty string and a null are both stepped over until the third alias gives "t2".
    QTest::newRow("seen_at last alias") << R"("readAt":"","read_at":null,"seen_at":"t2")" << kAbsent << t2 << read;
    QTest::newRow("seenAt before seen_at") << R"("seenAt":"t1","seen_at":"t2")" << kAbsent << t1 << read;
    // A number in a time key is ignored, not an error, unlike in the required keys.
    QTest::newRow("time of wrong type skipped")
        << R"("deliveredAt":5,"delivered_at":"t1")" << t1 << kAbsent << delivered;
    // Status words match in any letter case: "READ" here, "Delivered" in the next row.
    QTest::newRow("messageStatus READ") << R"("messageStatus":"READ")" << kAbsent << kEmpty << read;
    QTest::newRow("deliveryStatus delivered") << R"("deliveryStatus":"Delivered")" << kEmpty << kAbsent << delivered;
    // "sent" is a usable answer, so the search stops there and the later "read" is not considered.
    QTest::newRow("status first") << R"("status":"sent","messageStatus":"read")" << kAbsent << kAbsent << sent;
    QTest::newRow("null status falls through")
        << R"("status":null,"messageStatus":"read")" << kAbsent << kEmpty << read;
    QTest::newRow("status beats false flag")
        << R"("delivered":false,"status":"delivered")" << kEmpty << kAbsent << delivered;
    // `deliveredAt` stays unset although the status is read, so code that needs to know about
    // delivery can't rely on that field alone.
    QTest::newRow("read does not imply delivered") << R"("status":"read")" << kAbsent << kEmpty << read;
    QTest::newRow("numeric status") << R"("status":2)" << kAbsent << kAbsent << sent;
    QTest::newRow("flag true") << R"("isRead":true)" << kAbsent << kEmpty << read;
    // "yes" is not a boolean and is skipped; `read` is the first real one, and its false settles
    // the matter before `isSeen` is reached.
    QTest::newRow("first boolean flag wins")
        << R"("isRead":"yes","read":false,"isSeen":true)" << kAbsent << kAbsent << sent;
    QTest::newRow("seen flag") << R"("isRead":null,"seen":true)" << kAbsent << kEmpty << read;
    // The number 1 does not count as true, so the alias after it decides.
    QTest::newRow("delivered flag alias") << R"("isDelivered":1,"delivered":true)" << kEmpty << kAbsent << delivered;
  }
  void deliveryAndRead() {
    QFETCH(QString, extra);
    QFETCH(std::optional<QString>, deliveredAt);
    QFETCH(std::optional<QString>, readAt);
    QFETCH(ChatMessageStatus, status);
    const ChatMessage m = ChatMessage::fromJson(message(extra));
    QCOMPARE(m.deliveredAt(), deliveredAt);
    QCOMPARE(m.readAt(), readAt);
    QVERIFY(m.status() == status);
  }

  void typeAndEdit_data() {
    QTest::addColumn<QString>("extra");
    QTest::addColumn<ChatMessageType>("type");
    QTest::addColumn<std::optional<QString>>("editedAt");
    QTest::newRow("type VOICE") << R"("type":"VOICE")" << ChatMessageType::voice << kAbsent;
    // `messageType` outranks `type` when it holds a value; in the next row its null lets `type`
    // decide.
    QTest::newRow("messageType first") << R"("messageType":"text","type":"voice")" << ChatMessageType::text << kAbsent;
    QTest::newRow("null messageType") << R"("messageType":null,"type":"voice")" << ChatMessageType::voice << kAbsent;
    // An unknown type is read as text instead of failing, so the message still loads.
    QTest::newRow("unknown type") << R"("messageType":"image")" << ChatMessageType::text << kAbsent;
    // An update time on its own counts as an edit; the next rows show that a non-empty edit time
    // is preferred to it.
    QTest::newRow("updatedAt alone") << R"("updatedAt":"t3")" << ChatMessageType::text
                                     << std::optional<QString>(QStringLiteral("t3"));
    QTest::newRow("edited_at over updated_at") << R"("edited_at":"t4","updated_at":"t5")" << ChatMessageType::text
                                               << std::optional<QString>(QStringLiteral("t4"));
    QTest::newRow("empty editedAt skipped") << R"("editedAt":"","updated_at":"t5")" << ChatMessageType::text
                                            << std::optional<QString>(QStringLiteral("t5"));
  }
  void typeAndEdit() {
    QFETCH(QString, extra);
    QFETCH(ChatMessageType, type);
    QFETCH(std::optional<QString>, editedAt);
    const ChatMessage m = ChatMessage::fromJson(message(extra));
    QVERIFY(m.type() == type);
    QCOMPARE(m.editedAt(), editedAt);
  }

  void voiceFields() {
    const ChatMessage m =
        ChatMessage::fromJson(message(R"("type":"voice","voiceBase64":"UklGRg==","voiceDurationMs":1200)"));
    QCOMPARE(m.voiceBase64(), QStringLiteral("UklGRg=="));
    QCOMPARE(m.voiceDurationMs(), 1200);
    // Null is the same as a missing key for the voice fields. A value of the wrong type throws, as
    // the failure rows show.
    const ChatMessage nulls = ChatMessage::fromJson(message(R"("voiceBase64":null,"voiceDurationMs":null)"));
    QVERIFY(!nulls.voiceBase64() && !nulls.voiceDurationMs());
  }

  void failures_data() {
    QTest::addColumn<QString>("json");
    QTest::newRow("id missing") << R"({"senderUserId":1,"receiverUserId":2,"text":"","createdAt":""})";
    QTest::newRow("id as text") << R"({"id":"5","senderUserId":1,"receiverUserId":2,"text":"","createdAt":""})";
    // Boost.JSON parses 5.0 as a double, not an integer, so the id is rejected although its value
    // is whole.
    QTest::newRow("id as 5.0") << R"({"id":5.0,"senderUserId":1,"receiverUserId":2,"text":"","createdAt":""})";
    QTest::newRow("sender null") << R"({"id":5,"senderUserId":null,"receiverUserId":2,"text":"","createdAt":""})";
    QTest::newRow("receiver missing") << R"({"id":5,"senderUserId":1,"text":"","createdAt":""})";
    QTest::newRow("text missing") << R"({"id":5,"senderUserId":1,"receiverUserId":2,"createdAt":""})";
    QTest::newRow("text as number") << R"({"id":5,"senderUserId":1,"receiverUserId":2,"text":1,"createdAt":""})";
    QTest::newRow("createdAt null") << R"({"id":5,"senderUserId":1,"receiverUserId":2,"text":"","createdAt":null})";
    // The voice keys are optional, but once present and not null they must have the right type.
    QTest::newRow("voiceBase64 number")
        << R"({"id":5,"senderUserId":1,"receiverUserId":2,"text":"","createdAt":"","voiceBase64":1})";
    QTest::newRow("voiceDurationMs text")
        << R"({"id":5,"senderUserId":1,"receiverUserId":2,"text":"","createdAt":"","voiceDurationMs":"9"})";
    QTest::newRow("not an object") << R"("message")";
  }
  void failures() {
    QFETCH(QString, json);
    // Parsing stays outside the checked expression, so the expected exception can only come from
    // `fromJson`.
    const boost::json::value value = boost::json::parse(json.toStdString());
    QVERIFY_THROWS_EXCEPTION(FormatError, ChatMessage::fromJson(value));
  }

  void derivedStatus() {
    ChatMessage::Fields f;
    f.isPending = true;
    // A null string still sets the optional. Status depends on whether a time is set, not on its
    // content, which is what lets events without a known time count.
    f.readAt = QString();
    // Pending is checked first and hides the read time. Once it is cleared, read comes before
    // delivered, and delivered shows only after `readAt` is reset.
    QVERIFY(ChatMessage(f).status() == ChatMessageStatus::pending);
    f.isPending = false;
    QVERIFY(ChatMessage(f).status() == ChatMessageStatus::read);
    f.readAt.reset();
    f.deliveredAt = QString();
    QVERIFY(ChatMessage(f).status() == ChatMessageStatus::delivered);
    // The enumerators must keep this order, so that a status further along compares as greater; a
    // new value has to be placed accordingly.
    QVERIFY(ChatMessageStatus::pending < ChatMessageStatus::sent &&
            ChatMessageStatus::sent < ChatMessageStatus::delivered &&
            ChatMessageStatus::delivered < ChatMessageStatus::read);
  }
};

QTEST_GUILESS_MAIN(TestChatMessage)
#include "tst_chat_message.moc"
