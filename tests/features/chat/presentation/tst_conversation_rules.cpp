/*
 * Checks the stateless rules behind a conversation screen by comparing fixed inputs with exact
 * expected results. The table-driven tests take their rows from the function of the same name
 * ending in _data, which Qt Test runs first, and fetch the columns by name. Link detection is
 * checked twice, against hand-written spans and against a slow regular expression kept here as a
 * reference. The painting tests read pixels back from images, while the rest compare text,
 * numbers, colours or list contents. The tests pass no state to one another, but the expected
 * times depend on the time zone set before main() starts.
 */
#include "chat_composer.h"
#include "chat_wallpaper.h"
#include "conversation_outbox.h"
#include "message_linkifier.h"
#include "message_row_format.h"
#include "presence_text.h"
#include "sky.h"

#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>

#include <ctime>

// Shown times are local: the tests fix the zone so the expected texts hold anywhere.
static const bool kUtc = [] {
  // A static initialiser runs before main(), so the zone is in place before a test converts a
  // time. tzset() makes the C library take up the changed variable.
  qputenv("TZ", "UTC");
  tzset();
  return true;
}();

using Spans = QList<MessageLinkifier::Span>;
// Lets a list of spans travel through QVariant, which addColumn<Spans>() and QFETCH need to carry
// the expected value from a data row into the test.
Q_DECLARE_METATYPE(Spans)

class ConversationRulesTest : public QObject {
  Q_OBJECT

private slots:
  void skyFirstCell();
  void skyPaintsNothingOnAnEmptyArea();
  void skyCellsStayWhereTheyAre();

  void linkify_data();
  void linkify();
  void linkAddress_data();
  void linkAddress();
  void styledTextEscapesTheMessage();
  void linkFinderAgreesWithThePattern();

  void messageTime_data();
  void messageTime();
  void replyBlockWidth_data();
  void replyBlockWidth();
  void bubbleColours();

  void presence_data();
  void presence();

  void splitting_data();
  void splitting();
  void splittingNeverCutsACharacter();
  void pendingTimesCarryMicroseconds();
};

// Pins the exact layout derived for two cells. A change to the hash, or to the way values are
// drawn from it, moves the doodles and shows up here first.
void ConversationRulesTest::skyFirstCell() {
  const Sky::Cell c = Sky::cell(0, 0);
  QCOMPARE(c.hash, 1697507u);
  QCOMPARE(c.point, QPointF(29, 32));
  // qFuzzyCompare tolerates a relative rounding error, which suits these two values because
  // neither is near zero.
  QVERIFY(qFuzzyCompare(c.rotation, -0.45));
  QVERIFY(qFuzzyCompare(c.scale, 1.092));
  QCOMPARE(c.alpha, 25);
  QCOMPARE(c.motif, 0);
  QVERIFY(c.hasStar);
  QCOMPARE(c.starPoint, QPointF(68, 50));
  QCOMPARE(c.dotPoint, QPointF(65, 13));

  // Column -1 hashes through two's complement and stays non-negative.
  const Sky::Cell left = Sky::cell(1, -1);
  // Below 0x80000000 the top bit is clear, so the value would also stay non-negative if read as a
  // signed 32-bit number. A negative motif would break the range checked next.
  QVERIFY(left.hash < 0x80000000u);
  QVERIFY(left.motif >= 0 && left.motif < Sky::kMotifCount);
  QVERIFY2(left.point.x() < 20, "the extra column starts left of the area");
}

// A width or height that is zero or negative must leave the painter's target untouched, and
// rendering a wallpaper with a zero side must give a null image. A normal size follows, so that an
// implementation that never paints cannot pass.
void ConversationRulesTest::skyPaintsNothingOnAnEmptyArea() {
  for (const QSizeF size : {QSizeF(0, 300), QSizeF(300, 0), QSizeF(-5, 10)}) {
    QImage image(40, 40, QImage::Format_RGB32);
    image.fill(Qt::red);
    QPainter painter(&image);
    Sky::paint(painter, size);
    // Painting is ended before the pixel is read, so that what was drawn has reached the image.
    painter.end();
    QCOMPARE(image.pixelColor(20, 20), QColor(Qt::red));
  }
  QVERIFY(ChatWallpaper::render(QSize(0, 100), 1).isNull());
  QVERIFY(ChatWallpaper::render(QSize(100, 0), 1).isNull());

  const QImage painted = ChatWallpaper::render(QSize(120, 80), 1);
  QCOMPARE(painted.size(), QSize(120, 80));
  // The gradient starts at #292C3C in the top-left corner.
  QVERIFY(qAbs(painted.pixelColor(0, 0).red() - 0x29) <= 2);
  // Blue 0x3C is 60, so 58 to 62 passes. The margin is there because the gradient is sampled
  // slightly inside the corner and rounded to whole colour steps.
  QVERIFY(qAbs(painted.pixelColor(0, 0).blue() - 0x3C) <= 2);
}

void ConversationRulesTest::skyCellsStayWhereTheyAre() {
  // Doodle strokes of a small area reappear unchanged in a larger one: only the gradient
  // under them stretches. Compare the doodles by their difference to the plain gradient.
  const auto doodles = [](const QSize &size) {
    QImage plain(size, QImage::Format_RGB32);
    QImage full(size, QImage::Format_RGB32);
    QPainter p(&full);
    // A QImage built from a size and a format starts with undefined pixels, so the comparison
    // relies on this call covering the whole area and not just the strokes.
    Sky::paint(p, QSizeF(size));
    p.end();
    QPainter g(&plain);
    // The diagonal and the three stops have to match the background that Sky::paint lays down. If
    // they drift apart, plain background is counted as doodle and the two sizes no longer compare
    // equal.
    QLinearGradient gradient(0, 0, size.width(), size.height());
    gradient.setColorAt(0, QColor(0x29, 0x2C, 0x3C));
    gradient.setColorAt(0.5, QColor(0x26, 0x26, 0x2F));
    gradient.setColorAt(1, QColor(0x30, 0x2B, 0x39));
    g.fillRect(QRect(QPoint(0, 0), size), gradient);
    g.end();
    QList<QPoint> marked;
    // The scan covers 200 by 150 pixels whatever the image size, so the two lists describe the
    // same region. A size smaller than that would read outside the image. Points are collected row
    // by row, so equal doodles give equal lists, and a blue difference of up to 3 passes as
    // gradient rounding.
    for (int y = 0; y < 150; ++y)
      for (int x = 0; x < 200; ++x)
        if (qAbs(full.pixelColor(x, y).blue() - plain.pixelColor(x, y).blue()) > 3)
          marked.append(QPoint(x, y));
    return marked;
  };
  const QList<QPoint> small = doodles(QSize(200, 150));
  // Without this, two empty lists would compare equal and the test would pass with no doodles
  // drawn.
  QVERIFY(small.size() > 100);
  QCOMPARE(doodles(QSize(900, 700)), small);
}

// The spans of a row, joined together, give back the whole input: text that is not part of a link
// has to come out as plain spans and is never lost.
void ConversationRulesTest::linkify_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<Spans>("spans");
  const auto plain = [](const QString &t) { return MessageLinkifier::Span{t, false}; };
  const auto link = [](const QString &t) { return MessageLinkifier::Span{t, true}; };

  QTest::newRow("no link") << "hello world" << Spans{plain("hello world")};
  QTest::newRow("host with path") << "see example.com/path now"
                                  << Spans{plain("see "), link("example.com/path"), plain(" now")};
  // The path part takes the full stop along, so the candidate is "example.com/path.". A candidate
  // without a scheme that ends in a full stop is refused as a whole and not shortened, which
  // leaves one plain span.
  QTest::newRow("full stop ends the match") << "see example.com/path." << Spans{plain("see example.com/path.")};
  // A bare host has to end in a label of at least two letters, and "10" has none. The file name in
  // the next row meets that rule with "txt" and so counts as a link.
  QTest::newRow("version number") << "update to 2.10 today" << Spans{plain("update to 2.10 today")};
  QTest::newRow("file name") << "open notes.txt" << Spans{plain("open "), link("notes.txt")};
  // Schemes are matched in lower case only. The capital one stays plain, and the match begins at
  // the host behind it.
  QTest::newRow("capital scheme") << "HTTPS://EXAMPLE.COM" << Spans{plain("HTTPS://"), link("EXAMPLE.COM")};
  QTest::newRow("www") << "www.site.example.org!" << Spans{link("www.site.example.org!")};
  QTest::newRow("scheme") << "<https://a.io/x?y=1&z=2>"
                          << Spans{plain("<"), link("https://a.io/x?y=1&z=2"), plain(">")};
  QTest::newRow("two links") << "a.io and http://b.dev" << Spans{link("a.io"), plain(" and "), link("http://b.dev")};
  QTest::newRow("one-letter suffix") << "a.b.c" << Spans{plain("a.b.c")};
  QTest::newRow("no-break space ends it")
      << QString::fromUtf8("x.io\u00A0y") << Spans{link("x.io"), plain(QString::fromUtf8("\u00A0y"))};
  // Empty text gives an empty list and not one empty plain span.
  QTest::newRow("empty") << "" << Spans{};
}

// hasLinks() is held to the same answer as the spans, so a caller that asks it first cannot
// disagree with what linkify() then returns.
void ConversationRulesTest::linkify() {
  QFETCH(QString, text);
  QFETCH(Spans, spans);
  QCOMPARE(MessageLinkifier::linkify(text), spans);
  QCOMPARE(MessageLinkifier::hasLinks(text),
           std::any_of(spans.begin(), spans.end(), [](const auto &s) { return s.isLink; }));
}

void ConversationRulesTest::linkAddress_data() {
  QTest::addColumn<QString>("matched");
  QTest::addColumn<QString>("opened"); // empty: nothing opens

  QTest::newRow("bare host") << "example.com/path"
                             << "https://example.com/path";
  QTest::newRow("http kept") << "http://example.com"
                             << "http://example.com";
  QTest::newRow("https kept") << "https://a.io/x?y=1"
                              << "https://a.io/x?y=1";
  // Upper and lower case make no difference in a host name, and the parsed address carries it in
  // lower case.
  QTest::newRow("capital name") << "EXAMPLE.COM"
                                << "https://example.com";
  // Starts with "http" but names no scheme: a relative address, never a local file.
  QTest::newRow("http-like word") << "httpd.conf"
                                  << "https://httpd.conf";
  QTest::newRow("other scheme after http") << "httpx://host.io/a"
                                           << "https://httpx//host.io/a";
  QTest::newRow("unparsable") << "http://exa mple.com"
                              << "";
  // What browsers take and a strict parser refuses is percent-encoded after the host.
  QTest::newRow("pipe, braces, caret") << "https://a.io/x|y{z}^w"
                                       << "https://a.io/x%7Cy%7Bz%7D%5Ew";
  // A percent sign counts as an escape only with two hex digits after it. The one in "100%/" has
  // none and becomes %25, while %2F is kept and not encoded a second time.
  QTest::newRow("stray percent") << "a.io/100%/50%2F"
                                 << "https://a.io/100%25/50%2F";
  QTest::newRow("brackets in the query") << "https://a.io/?q=[1]"
                                         << "https://a.io/?q=%5B1%5D";
  // The first number sign opens the fragment. A second one may not stand there as it is, so it
  // becomes %23.
  QTest::newRow("second number sign") << "https://a.io/p#a#b"
                                      << "https://a.io/p#a%23b";
  QTest::newRow("letters beyond ASCII") << QString::fromUtf8("wiki.org/Путь")
                                        << "https://wiki.org/%D0%9F%D1%83%D1%82%D1%8C";
  // The pipe sits before the first slash here, in the host. Encoding applies after the host, so
  // this address is refused, unlike the row with the pipe in the path.
  QTest::newRow("odd host stays unopened") << "http://a|b.io/x"
                                           << "";
}

// A refused address is compared as an empty string, which is how the rows mark that nothing opens.
// toEncoded() yields pure ASCII, so reading it as Latin-1 loses nothing.
void ConversationRulesTest::linkAddress() {
  QFETCH(QString, matched);
  QFETCH(QString, opened);
  const std::optional<QUrl> url = MessageLinkifier::linkUrl(matched);
  QCOMPARE(url ? QString::fromLatin1(url->toEncoded()) : QString(), opened);
}

void ConversationRulesTest::styledTextEscapesTheMessage() {
  const QString styled = MessageLinkifier::styledText(QStringLiteral("<b>x</b> & a.io\nnext"));
  // Markup typed by the user must show as text, so it is escaped, while the anchor around the link
  // is real. The href holds the position of the link in the message and not its address.
  QCOMPARE(styled, QStringLiteral("&lt;b&gt;x&lt;/b&gt; &amp; <a href=\"0\">a.io</a><br>next"));
  // Text without links gives an empty result even when it holds characters that would need
  // escaping, so the caller has to show the original text itself.
  QVERIFY(MessageLinkifier::styledText(QStringLiteral("no links <here>")).isEmpty());
  // Styled text folds white space; the plain parts keep theirs as character references, a
  // single space after a word as it is.
  QCOMPARE(MessageLinkifier::styledText(QStringLiteral("  two  spaces\n\tx a.io  \u00A0y")),
           QStringLiteral("&#32;&#32;two &#32;spaces<br>&#9;x <a href=\"0\">a.io</a> &#32;&#160;y"));
  // linkAt() turns an href number back into the link. Counting starts at 0, so 1 is the second
  // link here and out of range in the next line, where nothing is returned.
  QCOMPARE(MessageLinkifier::linkAt(QStringLiteral("a.io b.io"), 1), QStringLiteral("b.io"));
  QVERIFY(!MessageLinkifier::linkAt(QStringLiteral("a.io"), 1));
}

namespace {

// The link rule as the pattern states it, run by a backtracking engine: slow on long texts, but
// the plain statement of what the finder must find.
Spans linkifyByThePattern(const QString &text) {
  // One character that may continue a link: anything but white space, including the Unicode spaces
  // listed, angle brackets and the double quote.
  static const QString notStop =
      QStringLiteral("[^\\t\\n\\x{0B}\\f\\r \\x{A0}\\x{1680}\\x{2000}-\\x{200A}\\x{2028}\\x{2029}\\x{202F}\\x{205F}"
                     "\\x{3000}\\x{FEFF}<>\"]");
  static const QRegularExpression pattern(QStringLiteral("(https?:\\/\\/%1+)|(www\\.%1+\\.[a-zA-Z]{2,}%1*)|"
                                                         "([a-zA-Z0-9][a-zA-Z0-9-]*(?:\\.[a-zA-Z0-9-]+)*\\.[a-zA-Z]{2,}"
                                                         "(?:\\/%1*)?)")
                                              .arg(notStop));
  static const QRegularExpression dotLetters(QStringLiteral("\\.[a-zA-Z]{2,}"));
  // A second check on what the pattern matched. A candidate with a scheme is accepted even if it
  // ends in a full stop, whereas one without a scheme is refused for that.
  const auto looksLikeUrl = [](const QString &candidate) {
    const QString lower = candidate.toLower();
    if (lower.startsWith(QLatin1String("http://")) || lower.startsWith(QLatin1String("https://")))
      return true;
    return candidate.contains(QLatin1Char('.')) && !candidate.endsWith(QLatin1Char('.')) &&
           dotLetters.match(candidate).hasMatch();
  };
  Spans spans;
  qsizetype from = 0;
  QRegularExpressionMatchIterator it = pattern.globalMatch(text);
  while (it.hasNext()) {
    const QRegularExpressionMatch match = it.next();
    // A refused match does not move "from", so its text joins the next plain span. In "x.com/a.
    // b.io" the first match ends in a full stop and is skipped, which gives plain "x.com/a. " and
    // then the link "b.io". The search does not go back inside a refused match.
    if (!looksLikeUrl(match.captured(0)))
      continue;
    if (match.capturedStart(0) > from)
      spans.append({text.mid(from, match.capturedStart(0) - from), false});
    spans.append({match.captured(0), true});
    from = match.capturedEnd(0);
  }
  // The plain text after the last link. The size check keeps an empty span from being added when a
  // link ends the text or the text is empty.
  if (from < text.size())
    spans.append({text.mid(from), false});
  return spans;
}

} // namespace

void ConversationRulesTest::linkFinderAgreesWithThePattern() {
  // Texts made of the characters the rule cares about, in every mix: schemes, "www", labels,
  // hyphens, digits, full stops, paths and every kind of stop.
  const QStringList pieces{"http://", "https://", "HTTP://", "www.",   "w", "h",  "ttp", "s",    "a", "Zq",
                           "bc",      "x9",       "7",       "-",      ".", "..", "/",   ":",    " ", "<",
                           ">",       "\"",       "\n",      "\u00A0", "é", "😀",  "io",  ".com", "%"};
  // The fixed seed makes the run produce the same texts again, so a failure can be repeated.
  QRandomGenerator random(20260314);
  for (int round = 0; round < 30000; ++round) {
    QString text;
    // bounded(14) gives 0 to 13, so texts with no pieces occur as well.
    const int count = int(random.bounded(14));
    for (int i = 0; i < count; ++i)
      text += pieces[random.bounded(int(pieces.size()))];
    const Spans expected = linkifyByThePattern(text);
    // Compared by hand and not with QCOMPARE, so that the failure message can name the text that
    // set the two apart.
    if (MessageLinkifier::linkify(text) != expected)
      QFAIL(qPrintable(QStringLiteral("the finder and the pattern differ on «%1»").arg(text)));
  }
  // Fixed texts where a match has to give characters back. In "a.b.cd.e1" the last label is not
  // two letters, so the link shrinks to "a.b.cd" and ".e1" is plain. In "x.com9y" the link ends
  // after "com".
  for (const char *text : {"a.b.cd.e1", "x.com9y", "www.example", "www.a.bc/x", "a-b.c-d.ef/", "-ab.cd", "1.2.3",
                           "https://", "https://x", "http:/x.io", "foo.bar.", "ab.cd.ef.gh.ij.kl"})
    QCOMPARE(MessageLinkifier::linkify(QString::fromUtf8(text)), linkifyByThePattern(QString::fromUtf8(text)));
}

void ConversationRulesTest::messageTime_data() {
  QTest::addColumn<QString>("createdAt");
  QTest::addColumn<QString>("shown");
  QTest::newRow("milliseconds") << "2026-03-14T09:05:00.000Z"
                                << "09:05";
  // The minutes are cut off and not rounded, so the last microsecond of a day still shows 23:59.
  QTest::newRow("microseconds") << "2026-03-14T23:59:59.999999Z"
                                << "23:59";
  // The offset is taken into account: 09:05 at two hours ahead of UTC is 07:05 in the zone fixed
  // for the tests.
  QTest::newRow("offset") << "2026-03-14T09:05:00+02:00"
                          << "07:05";
  QTest::newRow("unparsable") << "yesterday"
                              << "";
}

void ConversationRulesTest::messageTime() {
  QFETCH(QString, createdAt);
  QFETCH(QString, shown);
  QCOMPARE(MessageRowFormat::formatMessageTime(createdAt), shown);
}

// A long sender with no preview and a long preview behind a short sender both have to reach 220,
// so either text can widen the block without the other.
void ConversationRulesTest::replyBlockWidth_data() {
  QTest::addColumn<int>("senderLength");
  QTest::addColumn<int>("textLength");
  QTest::addColumn<int>("width");
  QTest::newRow("30-unit sender") << 30 << 0 << 220;
  QTest::newRow("short sender, empty preview") << 3 << 0 << 112;
  QTest::newRow("in between") << 5 << 10 << 144;
  QTest::newRow("long preview") << 2 << 60 << 220;
}

void ConversationRulesTest::replyBlockWidth() {
  QFETCH(int, senderLength);
  QFETCH(int, textLength);
  QFETCH(int, width);
  QCOMPARE(MessageRowFormat::replyBlockMinWidth(QString(senderLength, u'a'), QString(textLength, u'b')), width);
}

void ConversationRulesTest::bubbleColours() {
  // The third argument asks for the highlight. This plain colour has to come back unchanged when
  // it is set while the second argument is not, as a later line checks.
  QCOMPARE(MessageRowFormat::bubbleColor(false, false, false), QColor(0x23, 0x22, 0x29));
  // 0.28 of 255 is 71.4, so the alpha is 71. The next line expects 112 from 0.44, which is 112.2.
  QCOMPARE(MessageRowFormat::bubbleColor(false, true, false).alpha(), qRound(0.28 * 255));
  QCOMPARE(MessageRowFormat::bubbleColor(true, false, false).alpha(), qRound(0.44 * 255));
  // Highlighted: laid over the page background, opaque.
  const QColor lit = MessageRowFormat::bubbleColor(false, true, true);
  QCOMPARE(lit.alpha(), 255);
  // 0.2784 is 71/255, the share left after the alpha is rounded to eight bits. Red is 58 * 0.2784
  // + 47 * 0.7216 = 50.06, so 50 is expected, and blue works out at 79. One step of difference is
  // allowed for rounding.
  QVERIFY(qAbs(lit.red() - qRound(0x3A * 0.2784 + 0x2F * 0.7216)) <= 1);
  QVERIFY(qAbs(lit.blue() - qRound(0x99 * 0.2784 + 0x33 * 0.7216)) <= 1);
  QCOMPARE(MessageRowFormat::bubbleColor(false, false, true), QColor(0x23, 0x22, 0x29));
  QCOMPARE(MessageRowFormat::metaPadding(true, true, true), 64 + 54 + 16);
  QCOMPARE(MessageRowFormat::metaPadding(false, false, false), 34);
}

// The rows sit on both sides of the points where the wording changes. The Russian ones also cover
// the three plural forms, which depend on the last digit, with 11 as an exception: 21 takes the
// form of 1, while 11 takes that of 5.
void ConversationRulesTest::presence_data() {
  QTest::addColumn<bool>("ru");
  QTest::addColumn<QString>("now");
  QTest::addColumn<QString>("lastSeen"); // "online", "hidden", "" (none) or a time
  QTest::addColumn<QString>("shown");    // "-" for no line

  const QString noon = QStringLiteral("2026-03-14T12:00:00.000Z");
  QTest::newRow("online") << false << noon << "online"
                          << "online";
  QTest::newRow("online ru") << true << noon << "online"
                             << "в сети";
  QTest::newRow("hidden status") << false << noon << "hidden"
                                 << "last seen recently";
  QTest::newRow("no time") << false << noon << ""
                           << "last seen recently";
  QTest::newRow("bad time") << true << noon << "soon"
                            << "был(а) недавно";
  // A time ahead of now, as when two clocks disagree, reads as just now and not as a negative age.
  QTest::newRow("future") << false << noon << "2026-03-14T12:05:00Z"
                          << "last seen just now";
  QTest::newRow("59 s") << false << noon << "2026-03-14T11:59:01Z"
                        << "last seen just now";
  // Ages are cut down to whole units: 90 seconds is 1 minute, and 60 minutes is already 1 hour.
  QTest::newRow("90 s") << false << noon << "2026-03-14T11:58:30Z"
                        << "last seen 1 min ago";
  QTest::newRow("59 min") << false << noon << "2026-03-14T11:01:00Z"
                          << "last seen 59 min ago";
  QTest::newRow("60 min") << false << noon << "2026-03-14T11:00:00Z"
                          << "last seen 1 h ago";
  QTest::newRow("1 min ru") << true << noon << "2026-03-14T11:59:00Z"
                            << "был(а) 1 минуту назад";
  QTest::newRow("3 min ru") << true << noon << "2026-03-14T11:57:00Z"
                            << "был(а) 3 минуты назад";
  QTest::newRow("11 min ru") << true << noon << "2026-03-14T11:49:00Z"
                             << "был(а) 11 минут назад";
  QTest::newRow("21 min ru") << true << noon << "2026-03-14T11:39:00Z"
                             << "был(а) 21 минуту назад";
  QTest::newRow("2 h ru") << true << noon << "2026-03-14T10:00:00Z"
                          << "был(а) 2 часа назад";
  QTest::newRow("5 h ru") << true << noon << "2026-03-14T07:00:00Z"
                          << "был(а) 5 часов назад";
  // 15:00 on the 13th is already yesterday, yet 21 hours still count as hours. The word for
  // yesterday comes in only once the age is past the range counted in hours.
  QTest::newRow("21 h ru") << true << noon << "2026-03-13T15:00:00Z"
                           << "был(а) 21 час назад";
  QTest::newRow("22 h ru") << true << noon << "2026-03-13T14:00:00Z"
                           << "был(а) 22 часа назад";
  QTest::newRow("30 h, yesterday") << false << noon << "2026-03-13T06:00:00Z"
                                   << "last seen yesterday at 06:00";
  QTest::newRow("30 h, yesterday ru") << true << noon << "2026-03-13T06:00:00Z"
                                      << "был(а) вчера в 06:00";
  QTest::newRow("50 h") << false << noon << "2026-03-12T10:00:00Z"
                        << "last seen 12.03.2026";
  // Yesterday is decided by the calendar date and not by the age. 25 hours before 00:30 on the
  // 14th is 23:30 on the 12th, two dates back, so the date is shown.
  QTest::newRow("25 h, two days back") << true << "2026-03-14T00:30:00Z"
                                       << "2026-03-12T23:30:00Z"
                                       << "был(а) 12.03.2026";
}

void ConversationRulesTest::presence() {
  QFETCH(bool, ru);
  QFETCH(QString, now);
  QFETCH(QString, lastSeen);
  QFETCH(QString, shown);
  UserProfile::Fields f;
  f.userId = 42;
  f.isOnline = lastSeen == QLatin1String("online");
  f.showOnlineStatus = lastSeen != QLatin1String("hidden");
  // An empty column leaves the time unset, while "soon" is passed on as it is, so a missing time
  // and an unreadable one are tested separately.
  if (!f.isOnline && f.showOnlineStatus && !lastSeen.isEmpty())
    f.lastSeenAt = lastSeen;
  // A hidden status comes with a good time one minute before noon. If the flag were ignored, the
  // text would be "last seen 1 min ago" and the row would fail.
  if (lastSeen == QLatin1String("hidden"))
    f.lastSeenAt = QStringLiteral("2026-03-14T11:59:00Z");
  const QDateTime at = QDateTime::fromString(now, Qt::ISODate);
  const std::optional<QString> text = PresenceText::build(UserProfile(f), 42, 17, at, ru);
  QCOMPARE(text.value_or(QStringLiteral("-")), shown);
}

// A part holds at most 5000 UTF-16 units. Exactly 5000 stays whole and one more opens a second
// part.
void ConversationRulesTest::splitting_data() {
  QTest::addColumn<int>("length");
  QTest::addColumn<QList<int>>("parts");
  QTest::newRow("5000") << 5000 << QList<int>{5000};
  QTest::newRow("5001") << 5001 << QList<int>{5000, 1};
  QTest::newRow("12000") << 12000 << QList<int>{5000, 5000, 2000};
  QTest::newRow("short") << 3 << QList<int>{3};
}

void ConversationRulesTest::splitting() {
  QFETCH(int, length);
  QFETCH(QList<int>, parts);
  QString text;
  // The alphabet repeats every 26 letters and 5000 is not a multiple of 26, so the second part
  // starts with "i" and not "a". Full parts put back in the wrong order would therefore change the
  // joined text.
  for (int i = 0; i < length; ++i)
    text.append(QChar(u'a' + i % 26));
  const QStringList split = ChatComposer::splitMessageText(text);
  QList<int> sizes;
  for (const QString &part : split)
    sizes.append(int(part.size()));
  QCOMPARE(sizes, parts);
  QCOMPARE(split.join(QString()), text);
}

void ConversationRulesTest::splittingNeverCutsACharacter() {
  // 4999 letters, then emoji (two code units each): the 5000th unit is a high surrogate.
  const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
  const QString text = QString(4999, u'a') + emoji.repeated(2000);
  const QStringList split = ChatComposer::splitMessageText(text);
  QCOMPARE(split.join(QString()), text);
  // The first part gives up one unit and stops at 4999, so that the whole emoji moves on to the
  // next part. The remaining 2000 emoji are 4000 units.
  QCOMPARE(split.first().size(), 4999);
  for (const QString &part : split) {
    QVERIFY(part.size() <= 5000);
    // front() and back() need a part with at least one character, so this loop also relies on the
    // split producing no empty parts.
    QVERIFY2(!part.front().isLowSurrogate() && !part.back().isHighSurrogate(), "a part holds half a character");
  }
}

// The second argument is added as microseconds to a time that has only milliseconds: .999 and 2
// give .999002, and 1000 carries over into the next second. Six digits are written even when they
// are zero, which keeps the texts in time order when they are compared as strings.
void ConversationRulesTest::pendingTimesCarryMicroseconds() {
  const QDateTime t(QDate(2026, 3, 14), QTime(12, 0, 0, 999), Qt::UTC);
  QCOMPARE(ConversationOutbox::pendingCreatedAt(t, 0), QStringLiteral("2026-03-14T12:00:00.999000Z"));
  QCOMPARE(ConversationOutbox::pendingCreatedAt(t, 2), QStringLiteral("2026-03-14T12:00:00.999002Z"));
  QCOMPARE(ConversationOutbox::pendingCreatedAt(t, 1000), QStringLiteral("2026-03-14T12:00:01.000000Z"));
}

QTEST_MAIN(ConversationRulesTest)
#include "tst_conversation_rules.moc"
