/*
 * Checks the markers that carry reply and forward details at the head of a message text, and the
 * participant object that makes names, previews and outgoing texts with them. Tables drive
 * parseMessagePayload, which decodes a marker and leaves a malformed one in the text, and
 * stripReplyMetadata, which cuts markers without decoding them. Writing is compared byte by byte
 * with fixed payloads, then writing and reading are joined in round trips. The last tests compose
 * and forward messages and parse the outcome again.
 */
#include "conversation_participants.h"
#include "message_markup.h"

#include <QTest>

#include <boost/json.hpp>

namespace {

// A marker is one of these two prefixes, a Base64 payload and a closing ]]; the tables put them
// together piece by piece.
const QString R = QStringLiteral("[[zentrel_reply:");
const QString F = QStringLiteral("[[zentrel_forward:");

// Payloads written by hand from the wire format (compact JSON, UTF-8, URL-safe Base64).
const QString kReply42 =
    QStringLiteral("eyJtZXNzYWdlSWQiOjQyLCJzZW5kZXJVc2VySWQiOjcsInNlbmRlckxhYmVsIjoi0JLRiyIsInByZXZpZXdUZXh0"
                   "IjoiaGkgdGhlcmUiLCJpc1ZvaWNlIjpmYWxzZX0=");
const QString kReplyNulls =
    QStringLiteral("eyJtZXNzYWdlSWQiOm51bGwsInNlbmRlclVzZXJJZCI6bnVsbCwic2VuZGVyTGFiZWwiOiIiLCJwcmV2aWV3"
                   "VGV4dCI6IiIsImlzVm9pY2UiOnRydWV9");
const QString kForwardAnn = QStringLiteral("eyJzZW5kZXJMYWJlbCI6IkFubiBMZWUifQ==");
// This payload and the next differ in one character, - here and + there. Reading takes both
// alphabets; writing gives this one.
const QString kForwardJorgUrl = QStringLiteral("eyJzZW5kZXJMYWJlbCI6IkrDtnJnIH4-PyJ9");
const QString kForwardJorgStd = QStringLiteral("eyJzZW5kZXJMYWJlbCI6IkrDtnJnIH4+PyJ9");
const QString kEmptyArray = QStringLiteral("W10=");
const QString kMessageIdText = QStringLiteral("eyJtZXNzYWdlSWQiOiI1Iiwic2VuZGVyVXNlcklkIjoxfQ==");
const QString kNullsAndPadding =
    QStringLiteral("eyJtZXNzYWdlSWQiOm51bGwsInNlbmRlckxhYmVsIjoiICBCb2IgICIsInByZXZpZXdUZXh0IjpudWxsfQ==");
const QString kLabelNumber = QStringLiteral("eyJzZW5kZXJMYWJlbCI6NX0=");
const QString kIdFraction = QStringLiteral("eyJtZXNzYWdlSWQiOjUuMH0=");
const QString kVoiceText = QStringLiteral("eyJpc1ZvaWNlIjoieWVzIn0=");
const QString kIdExponent = QStringLiteral("eyJzZW5kZXJVc2VySWQiOjEwMC4wfQ==");
const QString kInvalidUtf8 = QStringLiteral("eyJzZW5kZXJMYWJlbCI6Iv8ifQ==");

ReplySnapshot reply(std::optional<qint64> id, std::optional<qint64> sender, const QString &label,
                    const QString &preview, bool voice) {
  ReplySnapshot s;
  s.messageId = id;
  s.senderUserId = sender;
  s.senderLabel = label;
  s.previewText = preview;
  s.isVoice = voice;
  return s;
}

// The receiver is derived from the sender: 1 writes to 2, and any other sender writes to 1. The
// fixed creation time keeps the messages independent of the clock.
ChatMessage message(qint64 id, qint64 sender, const QString &text, ChatMessageType type = ChatMessageType::text) {
  ChatMessage::Fields f;
  f.id = id;
  f.senderUserId = sender;
  f.receiverUserId = sender == 1 ? 2 : 1;
  f.text = text;
  f.type = type;
  f.createdAt = QStringLiteral("2024-01-01T10:00:00Z");
  return ChatMessage(f);
}

// A null string leaves the field unset, while an empty or blank one is stored, so rows can tell a
// missing name from a blank one.
UserProfile peer(const QString &first, const QString &last, const QString &username) {
  UserProfile::Fields f;
  f.userId = 2;
  if (!first.isNull())
    f.firstName = first;
  if (!last.isNull())
    f.lastName = last;
  if (!username.isNull())
    f.username = username;
  return UserProfile(f);
}

// Own id 1, peer 2 "Ann Lee", title "Dialog".
ConversationParticipants participants(bool isRu = false) {
  return ConversationParticipants(1, peer(QStringLiteral("Ann"), QStringLiteral("Lee"), QStringLiteral("ann")),
                                  QStringLiteral("Dialog"), isRu);
}

} // namespace

Q_DECLARE_METATYPE(std::optional<ReplySnapshot>)
Q_DECLARE_METATYPE(std::optional<ForwardSnapshot>)

class TestMessageMarkup : public QObject {
  Q_OBJECT

private slots:
  void reading_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("body");
    QTest::addColumn<std::optional<ReplySnapshot>>("reply");
    QTest::addColumn<std::optional<ForwardSnapshot>>("forward");
    // Test data checks each value's type against its column, so an absent marker needs a fully
    // typed empty optional; std::nullopt would not match.
    const std::optional<ReplySnapshot> none;
    const std::optional<ForwardSnapshot> noForward;
    const auto r42 =
        std::optional<ReplySnapshot>(reply(42, 7, QStringLiteral("Вы"), QStringLiteral("hi there"), false));
    const auto ann = std::optional<ForwardSnapshot>(ForwardSnapshot{QStringLiteral("Ann Lee")});
    const auto jorg = std::optional<ForwardSnapshot>(ForwardSnapshot{QStringLiteral("Jörg ~>?")});

    QTest::newRow("plain") << "hello"
                           << "hello" << none << noForward;
    QTest::newRow("reply") << R + kReply42 + "]]\nok"
                           << "ok" << r42 << noForward;
    QTest::newRow("reply with nulls") << R + kReplyNulls + "]]\n"
                                      << "" << std::optional<ReplySnapshot>(reply({}, {}, "", "", true)) << noForward;
    // Absent members fall back to no id, empty text and false; the body may follow the marker
    // directly, without a line feed.
    QTest::newRow("missing members, label trimmed")
        << R + kNullsAndPadding + "]]x"
        << "x" << std::optional<ReplySnapshot>(reply({}, {}, "Bob", "", false)) << noForward;
    QTest::newRow("forward only, no line feed") << F + kForwardAnn + "]]"
                                                << "" << none << ann;
    // This is the one order in which both markers are read; the row with the reply first leaves
    // the forward marker in the body.
    QTest::newRow("forward then reply") << F + kForwardAnn + "]]\n" + R + kReply42 + "]]\nbody"
                                        << "body" << r42 << ann;
    QTest::newRow("url-safe alphabet") << F + kForwardJorgUrl + "]]\nx"
                                       << "x" << none << jorg;
    QTest::newRow("standard alphabet") << F + kForwardJorgStd + "]]\nx"
                                       << "x" << none << jorg;
    // Only one line feed belongs to the marker, so of \n\nok the second one stays with the body.
    QTest::newRow("two line feeds keep one") << R + kReply42 + "]]\n\nok"
                                             << "\nok" << r42 << noForward;
    QTest::newRow("carriage return kept") << R + kReply42 + "]]\r\nok"
                                          << "\r\nok" << r42 << noForward;
    // From here to the broken forward, a marker that cannot be read is no marker: the whole text
    // stays as the body and both results are empty.
    QTest::newRow("reply prefix without end") << R + "some text" << R + "some text" << none << noForward;
    QTest::newRow("payload not an object")
        << R + kEmptyArray + "]]\nx" << R + kEmptyArray + "]]\nx" << none << noForward;
    // An id has to be a plain JSON integer. Text, a fraction or an exponent is refused, and the
    // refusal takes the whole marker with it.
    QTest::newRow("messageId as text") << R + kMessageIdText + "]]\nx" << R + kMessageIdText + "]]\nx" << none
                                       << noForward;
    QTest::newRow("messageId with fraction") << R + kIdFraction + "]]x" << R + kIdFraction + "]]x" << none << noForward;
    QTest::newRow("senderUserId with exponent")
        << R + kIdExponent + "]]x" << R + kIdExponent + "]]x" << none << noForward;
    QTest::newRow("isVoice as text") << R + kVoiceText + "]]x" << R + kVoiceText + "]]x" << none << noForward;
    QTest::newRow("label of another type") << F + kLabelNumber + "]]x" << F + kLabelNumber + "]]x" << none << noForward;
    QTest::newRow("invalid UTF-8") << F + kInvalidUtf8 + "]]x" << F + kInvalidUtf8 + "]]x" << none << noForward;
    QTest::newRow("bad Base64 character") << R + "eyJ!" + "]]x" << R + "eyJ!]]x" << none << noForward;
    // Chopping the two = signs leaves 34 characters, not a multiple of four; the reader does not
    // fill in padding.
    QTest::newRow("missing padding") << F + kForwardAnn.chopped(2) + "]]x" << F + kForwardAnn.chopped(2) + "]]x" << none
                                     << noForward;
    QTest::newRow("empty payload") << R + "]]x" << R + "]]x" << none << noForward;
    // Reading stops at the unreadable forward marker, so the sound reply after it stays in the
    // body as text.
    QTest::newRow("broken forward hides the reply")
        << F + "xx]]\n" + R + kReply42 + "]]\nb" << F + "xx]]\n" + R + kReply42 + "]]\nb" << none << noForward;
    // After a reply no forward marker is looked for: the reply is taken and the rest is body.
    QTest::newRow("reply before forward")
        << R + kReply42 + "]]\n" + F + kForwardAnn + "]]\nb" << F + kForwardAnn + "]]\nb" << r42 << noForward;
    // A marker counts only at the very first character here, whereas stripReplyMetadata trims the
    // text before it looks.
    QTest::newRow("leading space: literal") << " " + R + kReply42 + "]]\nok"
                                            << " " + R + kReply42 + "]]\nok" << none << noForward;
    QTest::newRow("body not trimmed") << R + kReply42 + "]]\n  ok  "
                                      << "  ok  " << r42 << noForward;
  }
  void reading() {
    QFETCH(QString, text);
    QFETCH(QString, body);
    QFETCH(std::optional<ReplySnapshot>, reply);
    QFETCH(std::optional<ForwardSnapshot>, forward);
    const ParsedMessagePayload parsed = MessageMarkup::parseMessagePayload(text);
    QCOMPARE(parsed.text, body);
    QVERIFY(parsed.reply == reply);
    QVERIFY(parsed.forward == forward);
  }

  void writingIsByteExact() {
    QCOMPARE(MessageMarkup::replyMarker(reply(42, 7, QStringLiteral("Вы"), QStringLiteral("hi there"), false)),
             R + kReply42 + "]]\n");
    QCOMPARE(MessageMarkup::replyMarker(reply({}, {}, "", "", true)), R + kReplyNulls + "]]\n");
    QCOMPARE(MessageMarkup::forwardMarker(QStringLiteral("Ann Lee")), F + kForwardAnn + "]]\n");
    QCOMPARE(MessageMarkup::forwardMarker(QStringLiteral("Jörg ~>?")), F + kForwardJorgUrl + "]]\n");
    // Padding to a multiple of four: UTF-8 lengths 1, 2 and 0 modulo 3.
    QCOMPARE(MessageMarkup::forwardMarker(QStringLiteral("a")), F + "eyJzZW5kZXJMYWJlbCI6ImEifQ==]]\n");
    // Each further letter adds one byte: "a" leaves one byte over and its payload ends in ==, "ab"
    // leaves two and ends in =, "abc" fills the last group and needs no sign.
    QCOMPARE(MessageMarkup::forwardMarker(QStringLiteral("ab")), F + "eyJzZW5kZXJMYWJlbCI6ImFiIn0=]]\n");
    QCOMPARE(MessageMarkup::forwardMarker(QStringLiteral("abc")), F + "eyJzZW5kZXJMYWJlbCI6ImFiYyJ9]]\n");
  }

  void roundTrips_data() {
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("preview");
    QTest::newRow("ascii") << "Bob"
                           << "see you";
    // Quotes, a backslash, a tab and a control character need JSON escapes, and must come back as
    // they were.
    QTest::newRow("json specials") << "\"quoted\" \\ back"
                                   << "tab\there\u0001";
    // Brackets inside a label cannot end the marker early, because Base64 has none in its
    // alphabet.
    QTest::newRow("brackets") << "]]"
                              << "[[zentrel_reply:]]";
    QTest::newRow("emoji and cyrillic") << "Зоя 🙂"
                                        << "привет 👋🏽";
  }
  void roundTrips() {
    QFETCH(QString, label);
    QFETCH(QString, preview);
    // The ids cover a negative number and one that does not fit in 32 bits.
    const ReplySnapshot snapshot = reply(-5, 9000000000LL, label, preview, true);
    // The forward marker goes first; the other way round it would be left in the body.
    const QString text = MessageMarkup::forwardMarker(label) + MessageMarkup::replyMarker(snapshot) + "body\n";
    const ParsedMessagePayload parsed = MessageMarkup::parseMessagePayload(text);
    QCOMPARE(parsed.text, QStringLiteral("body\n"));
    QVERIFY(parsed.reply == snapshot);
    QCOMPARE(parsed.forward->senderLabel, label);
  }

  void stripForDialogList_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("preview");
    QTest::newRow("plain trimmed") << "  hi  "
                                   << "hi";
    // The outer spaces go first, then the marker is cut from its prefix to ]]. Its payload is not
    // checked, so "garbage" goes as well.
    QTest::newRow("leading spaces before marker") << "  " + R + "garbage]]\n hello "
                                                  << "hello";
    QTest::newRow("two markers any order") << R + "a]]\n" + F + "b]]\nbody"
                                           << "body";
    QTest::newRow("forward then reply") << F + "b]]\n" + R + "a]]\nbody"
                                        << "body";
    // The first two markers are cut and the third stays, although it is well closed.
    QTest::newRow("at most two") << R + "a]]" + R + "b]]" + R + "c]]x" << R + "c]]x";
    QTest::newRow("prefix without end") << R + "no end" << R + "no end";
    QTest::newRow("second without end") << F + "a]]\n" + R + "no end" << R + "no end";
    QTest::newRow("marker only") << F + "a]]"
                                 << "";
  }
  void stripForDialogList() {
    QFETCH(QString, text);
    QFETCH(QString, preview);
    QCOMPARE(MessageMarkup::stripReplyMetadata(text), preview);
  }

  void forwardedLastMessage() {
    UserProfile::Fields f;
    f.userId = 2;
    QVERIFY(!MessageMarkup::isForwardedLastMessage(UserProfile(f)));
    // Leading white space does not hide the marker, and a payload that would not decode does not
    // matter.
    f.lastMessageText = "\n  " + F + "x]]";
    QVERIFY(MessageMarkup::isForwardedLastMessage(UserProfile(f)));
    // Only the marker at the head counts, so a forward marker behind a reply gives false.
    f.lastMessageText = R + "x]]\n" + F + "x]]";
    QVERIFY(!MessageMarkup::isForwardedLastMessage(UserProfile(f)));
  }

  void displayNames_data() {
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    QTest::addColumn<QString>("username");
    QTest::addColumn<qint64>("userId");
    QTest::addColumn<bool>("isRu");
    QTest::addColumn<QString>("label");
    QTest::newRow("own, English") << "Ann"
                                  << ""
                                  << "" << qint64(1) << false << "You";
    QTest::newRow("own, Russian") << "Ann"
                                  << ""
                                  << "" << qint64(1) << true << "Вы";
    QTest::newRow("full name") << " Ann "
                               << " Lee"
                               << "ann" << qint64(2) << false << "Ann Lee";
    // Names are tried in order: full name, @username, title. Each is trimmed first, and a blank
    // one counts as missing, so the blank first name here leads on to @ann.
    QTest::newRow("username") << " " << QString() << " ann " << qint64(2) << false << "@ann";
    QTest::newRow("title") << QString() << QString() << " " << qint64(2) << false << "Dialog";
  }
  void displayNames() {
    QFETCH(QString, first);
    QFETCH(QString, last);
    QFETCH(QString, username);
    QFETCH(qint64, userId);
    QFETCH(bool, isRu);
    QFETCH(QString, label);
    const ConversationParticipants people(1, peer(first, last, username), QStringLiteral("Dialog"), isRu);
    QCOMPARE(people.displayNameForUserId(userId), label);
    // With no own id known, id 1 is not recognised as the user, so the title is used instead of
    // You.
    const ConversationParticipants noProfile(std::nullopt, std::nullopt, QStringLiteral("Dialog"), isRu);
    QCOMPARE(noProfile.displayNameForUserId(1), QStringLiteral("Dialog"));
  }

  void previews_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("maxLength");
    QTest::addColumn<QString>("preview");
    const QString x72 = QString(72, QLatin1Char('x'));
    QTest::newRow("exactly 72") << x72 << 72 << x72;
    // One character over the limit: 69 characters and three dots make 72 again, so the dots count
    // towards the limit.
    QTest::newRow("73 cut to 69 + dots") << x72 + "y" << 72 << QString(69, QLatin1Char('x')) + "...";
    QTest::newRow("lines joined") << "  one\ntwo\n" << 72 << "one two";
    QTest::newRow("markers taken off") << R + kReply42 + "]]\nquoted reply" << 72 << "quoted reply";
    QTest::newRow("bar limit 54") << QString(60, QLatin1Char('a')) << 54 << QString(51, QLatin1Char('a')) + "...";
    // 68 letters and three emoji of two UTF-16 units each are 74 units. A cut at 69 would keep
    // half of the first emoji, so it moves back to 68 and the preview is 71 units long.
    QTest::newRow("no half surrogate") << QString(68, QLatin1Char('a')) + "🙂🙂🙂" << 72
                                       << QString(68, QLatin1Char('a')) + "...";
  }
  void previews() {
    QFETCH(QString, text);
    QFETCH(int, maxLength);
    QFETCH(QString, preview);
    QCOMPARE(participants().buildReplyPreviewText(message(5, 2, text), maxLength), preview);
  }

  void voicePreviewFollowsLanguage() {
    const ChatMessage voice = message(5, 2, QString(), ChatMessageType::voice);
    QCOMPARE(participants(true).buildReplyPreviewText(voice), QStringLiteral("Голосовое сообщение"));
    QCOMPARE(participants(false).buildReplyPreviewText(voice), QStringLiteral("Voice message"));
    QVERIFY(participants().replySnapshotForMessage(voice).isVoice);
  }

  void composing() {
    const ConversationParticipants people = participants();
    QCOMPARE(people.composeOutgoingMessageText(QStringLiteral("  hello \n"), std::nullopt, std::nullopt),
             QStringLiteral("hello"));

    // Replying to one's own message in an English interface writes "You".
    const ChatMessage own = message(42, 1, QStringLiteral("hi\nthere"));
    // The reply target is given as a message, and its snapshot is made here: sender 1 is the user,
    // hence You, and the line feed in its text becomes a space.
    const QString text = people.composeOutgoingMessageText(QStringLiteral(" ok "), std::nullopt, own);
    const ParsedMessagePayload parsed = MessageMarkup::parseMessagePayload(text);
    QCOMPARE(parsed.text, QStringLiteral("ok"));
    QVERIFY(parsed.reply == reply(42, 1, QStringLiteral("You"), QStringLiteral("hi there"), false));
    QVERIFY(text.startsWith(R) && text.endsWith(QStringLiteral("]]\nok")));

    // The target wins over a snapshot; a snapshot alone is re-encoded as read.
    const ReplySnapshot kept = reply({}, 2, QStringLiteral("Ann"), QStringLiteral("old"), false);
    // kept has no message id while own has 42, so reading 42 shows that the target was used.
    QVERIFY(MessageMarkup::parseMessagePayload(people.composeOutgoingMessageText("e", kept, own)).reply->messageId ==
            42);
    QCOMPARE(people.composeOutgoingMessageText(QStringLiteral("edited"), kept, std::nullopt),
             MessageMarkup::replyMarker(kept) + QStringLiteral("edited"));
  }

  void forwarding() {
    const ConversationParticipants people = participants();
    const ReplySnapshot quoted = reply(3, 2, QStringLiteral("Ann Lee"), QStringLiteral("q"), false);
    // An earlier forward marker is replaced by one naming the forwarded message's sender.
    const ChatMessage fromPeer =
        message(10, 2, MessageMarkup::forwardMarker("Someone") + MessageMarkup::replyMarker(quoted) + "body");
    // The reply marker survives forwarding and stands after the new forward marker, the order in
    // which both can be read.
    QCOMPARE(people.forwardMessageText(fromPeer),
             MessageMarkup::forwardMarker(QStringLiteral("Ann Lee")) + MessageMarkup::replyMarker(quoted) + "body");
    QCOMPARE(people.forwardMessageText(message(11, 1, QStringLiteral("mine"))),
             MessageMarkup::forwardMarker(QStringLiteral("You")) + QStringLiteral("mine"));

    // A voice message has no body, so the text is the forward marker alone, without the line feed
    // that forwardMarker writes after ]].
    const QString voice = people.forwardMessageText(message(12, 2, QString(), ChatMessageType::voice));
    QVERIFY(voice.endsWith(QStringLiteral("]]")));
    const ParsedMessagePayload parsed = MessageMarkup::parseMessagePayload(voice);
    QCOMPARE(parsed.text, QString());
    QCOMPARE(parsed.forward->senderLabel, QStringLiteral("Ann Lee"));
  }
};

QTEST_GUILESS_MAIN(TestMessageMarkup)
#include "tst_message_markup.moc"
