/*
 * Loads the conversation screen into a real window over a scripted HTTP double and a virtual
 * clock, then checks what a person would see and do there. A test builds a ViewFixture, calls
 * ready() with the messages the dialog request should return, acts through keys, clicks, touches
 * or the state objects, and reads the result from the scene, the model and the recorded requests.
 * Timed behaviour moves only when a test advances the clock, while QTRY checks wait for work that
 * needs the event loop. Language, time zone and accessibility belong to the process, not to a
 * fixture, so they outlive a single test.
 */
#include "accessibility_walk.h"
#include "app_language.h"
#include "caret_blink.h"
#include "chat_wallpaper.h"
#include "conversation_fixture.h"
#include "message_list_view_fixture.h"
#include "conversation_pane.h"
#include "image_probe.h"
#include "message_actions.h"
#include "message_list_controller.h"
#include "message_markup.h"
#include "message_navigator.h"
#include "view_harness.h"

#include <QFontMetricsF>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>

#include <ctime>

// Initialised before main() runs, so the zone is set before anything formats a local time. The
// tests compare literal clock texts and day names, which would shift with the machine's zone
// otherwise.
static const bool kUtc = [] {
  qputenv("TZ", "UTC");
  // The C library keeps the zone it has already read; tzset() makes it take up the new TZ.
  tzset();
  return true;
}();

using namespace conversation;
using namespace std::chrono_literals;

namespace {

// Walks the visual tree depth first and also collects hidden rows, so the caller has to filter by
// visibility. It appends to out and never clears it.
void collectRows(QQuickItem *item, QList<QQuickItem *> &out) {
  if (item->objectName() == QLatin1String("messageRow"))
    out.append(item);
  for (QQuickItem *child : item->childItems())
    collectRows(child, out);
}

// The built row of a message, if it is built.
QQuickItem *rowOf(ViewHarness &harness, qint64 id) {
  QList<QQuickItem *> rows;
  collectRows(harness.root(), rows);
  // Hidden rows are skipped, so a match is one the user could see. Ids are compared as signed
  // 64-bit values because an unsent message has a negative one, such as -1. Null means the list
  // has not built that row, which some tests check on purpose.
  for (QQuickItem *row : rows)
    if (row->isVisible() && row->property("messageId").toLongLong() == id)
      return row;
  return nullptr;
}

// Sends one key click per byte, so the text has to be ASCII: a Cyrillic letter takes two bytes in
// UTF-8 and would arrive as two wrong keys.
void typeText(QWindow *window, const char *text) {
  for (const char *c = text; *c; ++c)
    QTest::keyClick(window, *c);
}

// The point is given in the item's own coordinates and mapped to the scene, which matches the
// window the event is sent to. Map it after the last scroll or resize, or the click lands
// elsewhere.
void clickAt(ViewHarness &harness, QQuickItem *item, QPointF local, Qt::MouseButton button = Qt::LeftButton) {
  QTest::mouseClick(harness.view(), button, Qt::NoModifier, item->mapToScene(local).toPoint());
}

// A quote travels inside the message text, as a marker in front of the body. The quoted id is not
// checked here, so a test can point it at a message that is not loaded.
QString replyText(qint64 quoted, const QString &preview, const QString &body) {
  ReplySnapshot s;
  s.messageId = quoted;
  s.senderUserId = kPeer;
  s.senderLabel = QStringLiteral("Anna Petrova");
  s.previewText = preview;
  return MessageMarkup::replyMarker(s) + body;
}

// A conversation with a bit of everything: groups, a link, a quote, a forward, an edit, a read
// tick and a pinned message.
QJsonArray richPage() {
  // The order at the end matters to the tests: 44, the last, is our own and can be edited, and 43,
  // the one before it, is the peer's and gets the reply. Appending a message would shift both.
  QJsonArray list = messages(1, 40);
  list.append(message(41, kPeer, QStringLiteral("Смотри https://example.com/docs и www.test.org."), at(40)));
  // Quotes 41, which is on the same page, so the quote finds its message.
  list.append(message(
      42, kOwn,
      replyText(41, QStringLiteral("Смотри https://example.com/docs"), QStringLiteral("Спасибо, посмотрю вечером")),
      at(41), {{"readAt", at(42)}}));
  // Sent at minute 43 of the hour, which gives the 11:43 the desktop test looks for; editedAt is
  // what brings up the "edited" label.
  list.append(
      message(43, kPeer,
              MessageMarkup::forwardMarker(QStringLiteral("Boris")) +
                  QStringLiteral("A long "
                                 "forwarded message that wraps onto a second line because it says quite a lot."),
              at(43), {{"editedAt", at(44)}}));
  // Has deliveredAt but no readAt, unlike 42, so the page holds both kinds of tick.
  list.append(message(44, kOwn, QStringLiteral("ok"), at(45), {{"deliveredAt", at(45)}}));
  return list;
}

// Puts the layout first in ready() and adds the input field helpers. The base class supplies the
// harness, the scripted HTTP and the state the tests reach through f.
class ViewFixture : public MessageListViewFixture {
public:
  bool ready(bool desktop, const QJsonArray &list, bool hasMore = false, qint64 pinned = 0) {
    return MessageListViewFixture::ready(list, desktop, hasMore, pinned);
  }

  QQuickItem *field() { return harness.find("composerField"); }

  // Needs a loaded screen. Focus is requested through the composer and waits on the virtual clock,
  // so the 24 ms have to be advanced by hand; the check then lets the event loop deliver it.
  void focusField() {
    composer().requestInputFocus();
    t.clock.advance(24ms);
    QTRY_VERIFY(field()->hasActiveFocus());
  }
};

} // namespace

// Qt Test runs the slots in the order they are declared, so a new test belongs above the
// accessibility one, which changes the process for whatever follows it.
class ChatScreenViewTest : public QObject {
  Q_OBJECT

private slots:
  // Runs after every test function and data row, even a failed one. The language is a process-wide
  // singleton, and a test that ended in English would break the Russian texts expected by the
  // next.
  void cleanup() { AppLanguage::instance()->setRussian(); }

  void desktopLooksRight();
  void mobileLooksRight();
  void typingEnterAndShiftEnter();
  void doubleTapRepliesAndEscapeCancelsThenCloses();
  void scrollingUpLoadsMore();
  void tappingAQuoteScrollsToIt();
  void linksOpenInTheBrowser();
  void aTapOnTheEmptyListFocusesTheComposer();
  void failedMarkSendsAgain();
  void pinnedBarUnpins();
  void reopeningScrollsToTheNewest();
  void wallpaperPaintsOncePerSize();
  void theDialogListHostsIt();
  void caretBlinksUntilTheTimeOutAndAgainOnInput();
  void olderMessagesSpinnerTurnsOnlyInView();
  void daysAreSeparatedByDateChips();
  void messageLinesAreTheirLineHeightApart();
  // Last: turning accessibility on stays for the whole process.
  void aScreenReaderNamesEveryControlAndRow_data();
  void aScreenReaderNamesEveryControlAndRow();
};

// Takes the screen through Russian with the peer typing, then English with an edit open, so that
// switching the language is seen to retranslate a screen that is already built.
void ChatScreenViewTest::desktopLooksRight() {
  ViewFixture f;
  QVERIFY(f.ready(true, richPage(), true, 41));
  f.realtime().handleRealtimeEvent(
      realtimeEvent("typing_updated", {{"senderUserId", kPeer}, {"receiverUserId", kOwn}, {"isTyping", true}}));
  f.harness.grab();
  QVERIFY(f.harness.savePng("chat_desktop_ru"));
  QStringList texts = f.harness.visibleTexts();
  QVERIFY(texts.contains("Anna Petrova"));
  QVERIFY(texts.contains("печатает."));
  QVERIFY(texts.contains("Закрепленное сообщение"));
  QVERIFY(texts.contains("изменено"));
  QVERIFY(texts.contains("Переслано от Boris"));
  QVERIFY(texts.contains("Сообщение..."));
  QVERIFY(texts.contains("11:43"));

  // Rows of one sender group under one avatar, all on the left on desktop.
  QQuickItem *older = rowOf(f.harness, 38);
  QQuickItem *newer = rowOf(f.harness, 39);
  QVERIFY(older && newer);
  // The avatar belongs to the last row of a sender's group: 38 is followed by 39 from the same
  // sender and hides its own, while 39 closes the group and shows it.
  QVERIFY(!findItem(older, "messageAvatar")->isVisible());
  QVERIFY(findItem(newer, "messageAvatar")->isVisible());
  // Inside a group the row is 3 px taller than its bubble, which is the gap to the next one.
  QCOMPARE(older->height() - findItem(older, "messageBubble")->height(), 3.0);
  QCOMPARE(findItem(rowOf(f.harness, 44), "messageBubble")->x(), findItem(newer, "messageBubble")->x());
  QCOMPARE(findItem(rowOf(f.harness, 44), "messageAvatar")->width(), 34.0);

  // The typing signal lasts three seconds, so this ends it and the header falls back to the last
  // seen text checked below.
  f.t.clock.advance(3000ms);
  // The last message is 44, our own.
  f.composer().beginEdit(f.model().at(f.model().size() - 1));
  AppLanguage::instance()->setEnglish();
  f.harness.grab();
  // The bar above the input takes its room from the list, whose newest rows stay in view.
  QVERIFY(f.harness.find("composerContextBar")->isVisible());
  // Offset 0 is the newest end of the list, so opening the bar has not scrolled it.
  QCOMPARE(f.state->listController()->offset(), 0.0);
  QVERIFY(f.harness.savePng("chat_desktop_en"));
  texts = f.harness.visibleTexts();
  QVERIFY(texts.contains("last seen recently"));
  QVERIFY(texts.contains("Pinned message"));
  QVERIFY(texts.contains("edited"));
  QVERIFY(texts.contains("Forwarded from Boris"));
  QVERIFY(texts.contains("Editing message"));
  QVERIFY(f.harness.warnings().isEmpty());
}

void ChatScreenViewTest::mobileLooksRight() {
  ViewFixture f;
  QVERIFY(f.ready(false, richPage()));
  ChatScreenParams params;
  params.peerUserId = kPeer;
  params.title = QStringLiteral("Anastasia Konstantinovna");
  // Replaces the title on a screen that is already loaded, the way a rename would arrive.
  f.state->updateParameters(params);
  f.harness.grab();
  QVERIFY(f.harness.savePng("chat_mobile_ru"));
  // The title has 24 characters; the header keeps the first 22 and an ellipsis.
  QVERIFY(f.harness.visibleTexts().contains(QStringLiteral("Anastasia Konstantinov…")));
  QVERIFY(f.harness.visibleTexts().contains(QStringLiteral("Сообщение")));
  // Outgoing on the right, incoming on the left, no avatars.
  QQuickItem *own = rowOf(f.harness, 44);
  QQuickItem *peer = rowOf(f.harness, 43);
  QVERIFY(own && peer);
  QQuickItem *ownBubble = findItem(own, "messageBubble");
  // Bubbles have to come within 20 px of their side of the row, which leaves room for a margin
  // without fixing its exact size.
  QVERIFY(ownBubble->x() + ownBubble->width() > own->width() - 20);
  QVERIFY(findItem(peer, "messageBubble")->x() < 20);
  QVERIFY(!findItem(own, "messageAvatar")->isVisible());

  // Second from the end is 43, written by the peer, hence her name in the reply bar.
  f.composer().beginReply(f.model().at(f.model().size() - 2));
  AppLanguage::instance()->setEnglish();
  f.harness.grab();
  QVERIFY(f.harness.savePng("chat_mobile_en"));
  QVERIFY(f.harness.visibleTexts().contains(QStringLiteral("Reply to Anna Petrova")));
  QVERIFY(f.harness.warnings().isEmpty());
}

// Shift+Return and the keypad's Enter both add a line; only the plain Return sends.
void ChatScreenViewTest::typingEnterAndShiftEnter() {
  ViewFixture f;
  QVERIFY(f.ready(true, messages(1, 5)));
  f.focusField();
  typeText(f.harness.view(), "first line");
  QCOMPARE(f.composer().text(), QStringLiteral("first line"));
  QVERIFY(f.composer().composerHasText());
  QTest::keyClick(f.harness.view(), Qt::Key_Return, Qt::ShiftModifier);
  typeText(f.harness.view(), "second");
  QTest::keyClick(f.harness.view(), Qt::Key_Enter, Qt::KeypadModifier);
  typeText(f.harness.view(), "third");
  QCOMPARE(f.composer().text(), QStringLiteral("first line\nsecond\nthird"));
  // Still the five loaded messages: neither line break has sent anything.
  QCOMPARE(f.model().size(), 5);

  QTest::keyClick(f.harness.view(), Qt::Key_Return);
  // The field empties and the pending message appears at once, before the server answers, so these
  // checks do not wait. The request itself goes out through the event loop and does.
  QCOMPARE(f.field()->property("text").toString(), QString());
  QCOMPARE(f.model().size(), 6);
  QVERIFY(f.model().at(5).isPending());
  QTRY_COMPARE(f.requestsTo("/messages/send"), 1);
  // The loading requests are recorded as well, so the send is picked out by its path. Its body has
  // to keep both line breaks.
  for (const RecordedRequest &r : f.http.requests())
    if (r.path == QLatin1String("/messages/send"))
      QCOMPARE(QJsonDocument::fromJson(r.body).object().value("text").toString(),
               QStringLiteral("first line\nsecond\nthird"));
  QVERIFY(f.harness.warnings().isEmpty());
}

void ChatScreenViewTest::doubleTapRepliesAndEscapeCancelsThenCloses() {
  ViewFixture f;
  QVERIFY(f.ready(true, messages(1, 5)));
  f.focusField();
  typeText(f.harness.view(), "kept");
  QQuickItem *bubble = findItem(rowOf(f.harness, 4), "messageBubble");
  QVERIFY(bubble);
  // Taken before the double click, while the bubble is where the user would aim; the reply bar
  // then takes room from the list.
  const QPoint at = bubble->mapToScene(QPointF(bubble->width() / 2, bubble->height() / 2)).toPoint();
  QTest::mouseDClick(f.harness.view(), Qt::LeftButton, Qt::NoModifier, at);
  QTRY_VERIFY(f.composer().replyTarget());
  QCOMPARE(f.composer().replyTarget()->id(), 4);
  QTRY_VERIFY(f.harness.find("composerContextBar")->isVisible());
  QVERIFY(f.harness.savePng("chat_desktop_reply_ru"));
  f.t.clock.advance(24ms);
  QTRY_VERIFY(f.field()->hasActiveFocus());

  // Escape undoes one thing at a time: the first press drops the reply but keeps the draft and the
  // screen, and the second closes the conversation.
  QTest::keyClick(f.harness.view(), Qt::Key_Escape);
  QVERIFY(!f.composer().replyTarget());
  QTRY_VERIFY(!f.harness.find("composerContextBar")->isVisible());
  QCOMPARE(f.composer().text(), QStringLiteral("kept"));
  QCOMPARE(f.closed, 0);
  QTest::keyClick(f.harness.view(), Qt::Key_Escape);
  QCOMPARE(f.closed, 1);
}

void ChatScreenViewTest::scrollingUpLoadsMore() {
  ViewFixture f;
  QVERIFY(f.ready(true, messages(51, 100), true));
  MessageListController &list = *f.state->listController();
  QVERIFY(list.isAttached());
  QCOMPARE(list.offset(), 0.0);
  QVERIFY(!f.harness.find("jumpToLatest")->isEnabled());
  // Scripted before the first swipe, because paging can start during any of them.
  f.http.script("/messages/dialog", page(messages(1, 50), false));
  // Flick towards the oldest end with a finger until paging starts (a mouse drag over the rows
  // selects them instead).
  QPointingDevice *touch = QTest::createTouchDevice();
  // Each swipe drags 400 px downwards, from y 150 to 550, towards older messages. The loop ends
  // with the second dialog request, the first being the one that opened the screen; 60 swipes is
  // only a limit so that a list that never pages fails instead of hanging.
  for (int i = 0; i < 60 && f.requestsTo("/messages/dialog") < 2; ++i) {
    QTest::touchEvent(f.harness.view(), touch).press(0, QPoint(500, 150));
    QTest::touchEvent(f.harness.view(), touch).move(0, QPoint(500, 350));
    QTest::touchEvent(f.harness.view(), touch).move(0, QPoint(500, 550));
    QTest::touchEvent(f.harness.view(), touch).release(0, QPoint(500, 550));
    f.harness.grab();
  }
  QTRY_COMPARE(f.requestsTo("/messages/dialog"), 2);
  // 51 is the oldest id loaded so far, and the server is asked for what comes before it: 1 to 50,
  // making 100 in all.
  QCOMPARE(f.http.last().queryValue("before_id"), QStringLiteral("51"));
  QTRY_COMPARE(f.model().size(), 100);
  QTRY_VERIFY(f.harness.find("jumpToLatest")->isEnabled());
  f.harness.click(f.harness.find("jumpToLatest"));
  QTRY_COMPARE(list.offset(), 0.0);
  QVERIFY(f.harness.warnings().isEmpty());
}

void ChatScreenViewTest::tappingAQuoteScrollsToIt() {
  ViewFixture f;
  QJsonArray list = messages(1, 49);
  // Message 50 quotes 3, loaded but far above the view; 51 quotes 999, which is on no page.
  list.append(message(50, kPeer, replyText(3, QStringLiteral("message 3"), QStringLiteral("about that")), at(59)));
  list.append(message(51, kPeer, replyText(999, QStringLiteral("gone"), QStringLiteral("and this")), at(59, 30)));
  QVERIFY(f.ready(true, list));
  // The quote of a message that is not loaded reads as deleted and does nothing.
  QQuickItem *missing = findItem(rowOf(f.harness, 51), "replyBlock");
  QVERIFY(missing);
  QCOMPARE(findItem(missing, "replyLine")->property("text").toString(), QStringLiteral("Удалённое сообщение"));
  QCOMPARE(findItem(missing, "replyLine")->property("font").value<QFont>().italic(), true);
  f.harness.click(missing);
  QVERIFY(!f.state->navigator()->highlightedMessageId());

  QQuickItem *quote = findItem(rowOf(f.harness, 50), "replyBlock");
  QVERIFY(quote);
  // No row exists for 3 yet, so the list cannot know its exact position and has to scroll by
  // estimate first.
  QVERIFY(!rowOf(f.harness, 3));
  f.harness.click(quote);
  // The estimated scroll is followed by a 16 ms pause in virtual time, then the precise one.
  QVERIFY(QTest::qWaitFor(
      [&] {
        // Advanced on every poll, since the pause starts only once the estimated scroll is done
        // and a single step could come too early.
        f.t.clock.advance(16ms);
        return f.state->navigator()->highlightedMessageId() == 3;
      },
      5000));
  // Looked up only now, because the row was built by the scroll.
  QQuickItem *target = rowOf(f.harness, 3);
  QVERIFY(target);
  QQuickItem *view = f.harness.find("messageList");
  const QPointF centre = target->mapToItem(view, QPointF(0, target->height() / 2));
  QVERIFY2(centre.y() > 0 && centre.y() < view->height(), "the quoted message is in view");
  QVERIFY(f.harness.savePng("chat_desktop_highlight_ru"));
  // The highlight goes out by itself within two seconds.
  f.t.clock.advance(2000ms);
  QVERIFY(!f.state->navigator()->highlightedMessageId());
}

void ChatScreenViewTest::linksOpenInTheBrowser() {
  ViewFixture f;
  QJsonArray list = messages(1, 4);
  list.append(message(5, kPeer, QStringLiteral("example.com/docs/for/you"), at(58)));
  // Indentation and runs of spaces around a link, which holds a character a strict parser refuses.
  const QString line = QStringLiteral("    см.  https://a.io/x|y  ок");
  list.append(message(6, kPeer, QStringLiteral("Список:\n") + line, at(59)));
  QVERIFY(f.ready(true, list));
  QQuickItem *text = findItem(rowOf(f.harness, 5), "messageText");
  QVERIFY(text);
  clickAt(f.harness, text, QPointF(20, text->height() / 2));
  QTRY_COMPARE(f.t.urlLauncher->opened.size(), size_t(1));
  QCOMPARE(f.t.urlLauncher->opened.front(), QUrl("https://example.com/docs/for/you"));

  QQuickItem *spaced = findItem(rowOf(f.harness, 6), "messageText");
  QVERIFY(spaced);
  const QFontMetricsF metrics(spaced->property("font").value<QFont>());
  // Two lines means neither has wrapped, so contentWidth is the width of the longer second line.
  QCOMPARE(spaced->property("lineCount").toInt(), 2);
  // Collapsed spaces would make the line several pixels narrower than the font measures it.
  QVERIFY2(std::abs(spaced->property("contentWidth").toReal() - metrics.horizontalAdvance(line)) < 1.0,
           "the second line is as wide as its text with every space");
  // Aims 12 px past the text before the link, at the middle of the second line: with lines of
  // 20.25 px that is 20.25 × 1.5 = 30.375 px down.
  const QPointF onLink(metrics.horizontalAdvance(QStringLiteral("    см.  ")) + 12, 20.25 * 1.5);
  QString link;
  QMetaObject::invokeMethod(spaced, "linkAt", Q_RETURN_ARG(QString, link), Q_ARG(qreal, onLink.x()),
                            Q_ARG(qreal, onLink.y()));
  QCOMPARE(link, QStringLiteral("0"));
  f.harness.grab();
  QVERIFY(f.harness.savePng("chat_link_spaces"));
  clickAt(f.harness, spaced, onLink);
  QTRY_COMPARE(f.t.urlLauncher->opened.size(), size_t(2));
  // Compared in encoded form, where the bar character has become %7C.
  QCOMPARE(f.t.urlLauncher->opened.back().toEncoded(), QByteArray("https://a.io/x%7Cy"));
}

void ChatScreenViewTest::aTapOnTheEmptyListFocusesTheComposer() {
  ViewFixture f;
  QVERIFY(f.ready(true, messages(1, 3)));
  f.focusField();
  QQuickItem *list = f.harness.find("messageList");
  // Takes the focus away from the field first; otherwise the final check would pass without the
  // tap doing anything.
  list->forceActiveFocus();
  QVERIFY(!f.field()->hasActiveFocus());
  // Above the three messages, where the list shows only the wallpaper.
  clickAt(f.harness, list, QPointF(list->width() / 2, 40));
  f.t.clock.advance(24ms);
  QTRY_VERIFY(f.field()->hasActiveFocus());
}

void ChatScreenViewTest::failedMarkSendsAgain() {
  ViewFixture f;
  QVERIFY(f.ready(true, messages(1, 5)));
  // Only this one reply is a failure, so the second attempt gets through.
  f.http.script("/messages/send", ScriptedReply::json("{}", 500));
  f.composer().setText(QStringLiteral("will fail once"));
  f.composer().send();
  // -1 is the temporary id of the unsent message. It stays in the list as failed until a retry
  // succeeds.
  QTRY_VERIFY(f.composer().failedMessageIds().contains(-1));
  f.harness.grab();
  QQuickItem *row = rowOf(f.harness, -1);
  QVERIFY(row);
  QQuickItem *mark = findItem(row, "statusFailed");
  QVERIFY(mark && mark->isVisible());
  QVERIFY(!findItem(row, "statusPending")->isVisible());
  QVERIFY(f.harness.savePng("chat_desktop_failed_ru"));
  f.harness.click(findItem(row, "statusFailedArea"));
  QTRY_COMPARE(f.requestsTo("/messages/send"), 2);
  // The retry reuses the failed message, and the temporary id leaves the model once the server's
  // copy takes its place.
  QTRY_VERIFY(!f.model().containsId(-1));
}

void ChatScreenViewTest::pinnedBarUnpins() {
  ViewFixture f;
  QVERIFY(f.ready(true, messages(1, 5), false, 2));
  QQuickItem *bar = f.harness.find("pinnedBar");
  QVERIFY(bar->isVisible());
  QCOMPARE(findItem(bar, "pinnedPreview")->property("text").toString(), QStringLiteral("message 2"));
  // Hidden while messages are selected.
  f.state->setSelectedMessageIds({3});
  QTRY_VERIFY(!bar->isVisible());
  f.state->clearSelection();
  QTRY_VERIFY(bar->isVisible());
  f.harness.click(f.harness.find("pinnedClose"));
  QTRY_VERIFY(!bar->isVisible());
  QTRY_COMPARE(f.requestsTo("/messages/unpin"), 1);
  // The unpin request has just been waited for and is the latest one recorded.
  const QJsonObject body = QJsonDocument::fromJson(f.http.requests().last().body).object();
  QCOMPARE(body.value("peerId").toInt(), 42);
  QCOMPARE(body.value("forBoth").toBool(), true);
}

void ChatScreenViewTest::reopeningScrollsToTheNewest() {
  ViewFixture f;
  QVERIFY(f.ready(true, messages(1, 50)));
  MessageListController &list = *f.state->listController();
  QQuickItem *view = f.harness.find("messageList");
  // A smaller contentY is further towards the older messages, while offset() counts the distance
  // from the newest end: moving by 600 gives an offset above 500.
  view->setProperty("contentY", view->property("contentY").toDouble() - 600);
  QTRY_VERIFY(list.offset() > 500);
  // The dialog list's pane sets these by name on the open conversation.
  f.state->setProperty("reopenCount", 1);
  f.state->setProperty("title", QStringLiteral("Anna P."));
  QTRY_COMPARE(list.offset(), 0.0);
  // Reopening scrolls but does not fetch the page again.
  QCOMPARE(f.requestsTo("/messages/dialog"), 1);
  QVERIFY(f.harness.visibleTexts().contains(QStringLiteral("Anna P.")));
}

void ChatScreenViewTest::wallpaperPaintsOncePerSize() {
  ViewFixture f;
  QVERIFY(f.ready(true, messages(1, 50)));
  auto *wallpaper = qobject_cast<ChatWallpaper *>(f.harness.find("chatWallpaper"));
  QVERIFY(wallpaper);
  QTRY_COMPARE(wallpaper->skyPaintCount(), 1);
  QQuickItem *view = f.harness.find("messageList");
  // Ten steps of 40 px with a frame drawn after each one. The count has to stay at 1, which shows
  // that scrolling reuses the painted sky; only the new size below paints it again.
  for (int i = 0; i < 10; ++i) {
    view->setProperty("contentY", view->property("contentY").toDouble() - 40);
    f.harness.grab();
  }
  QCOMPARE(wallpaper->skyPaintCount(), 1);
  f.harness.resize(QSize(1100, 700));
  f.harness.grab();
  QTRY_COMPARE(wallpaper->skyPaintCount(), 2);
}

// Goes through the factory and view address the dialog list uses, so it calls seed() and
// scriptOpen() itself instead of ready(), which would bring its own state.
void ChatScreenViewTest::theDialogListHostsIt() {
  ViewFixture f;
  QVERIFY(f.seed());
  f.scriptOpen(page(messages(1, 30), false));
  // Parent of the screen state, and so its owner. It is declared after the fixture and therefore
  // destroyed before it, while the context the state works with still exists.
  QObject pane;
  int closed = 0;
  ChatScreenParams args;
  args.peerUserId = kPeer;
  args.title = QStringLiteral("Anna Petrova");
  args.desktopMode = true;
  args.onClose = [&closed] { ++closed; };
  const ConversationHandle handle = ConversationPane::defaultFactory()(f.t.context, args, &pane);
  auto *state = qobject_cast<ChatScreenState *>(handle.state);
  QVERIFY(state);
  QCOMPARE(state->parent(), &pane);
  QTRY_VERIFY(!state->store()->isLoading());
  QVERIFY(f.harness.load(ConversationPane::viewUrl(), state));
  f.harness.grab();
  QTRY_COMPARE(state->listController()->offset(), 0.0);

  // The list raises the reopen count and renames the dialog: the same screen follows.
  QQuickItem *view = f.harness.find("messageList");
  view->setProperty("contentY", view->property("contentY").toDouble() - 500);
  QTRY_VERIFY(state->listController()->offset() > 400);
  args.reopenCount = 1;
  args.title = QStringLiteral("Anna");
  // The whole set of arguments is passed again; the raised count causes the scroll and the new
  // title the rename, on the same state object.
  handle.update(args);
  QTRY_COMPARE(state->listController()->offset(), 0.0);
  QCOMPARE(state->title(), QStringLiteral("Anna"));
  QTest::keyClick(f.harness.view(), Qt::Key_Escape);
  QCOMPARE(closed, 1);
  QVERIFY(f.harness.warnings().isEmpty());
}

void ChatScreenViewTest::caretBlinksUntilTheTimeOutAndAgainOnInput() {
  ViewFixture f;
  QVERIFY(f.ready(true, messages(1, 5)));
  f.focusField();
  CaretBlink *blink = f.state->caret();
  QQuickItem *caret = findItem(f.field(), "composerCaret");
  QVERIFY(caret);
  // The field's own 1 px caret in its text colour, one line high.
  QCOMPARE(caret->width(), 1.0);
  QVERIFY(caret->height() > 14 && caret->height() < 24);
  QCOMPARE(caret->property("color").value<QColor>(), QColor(Qt::white));
  QVERIFY(blink->blinking());
  QVERIFY(caret->isVisible());
  // Half a blink period: the caret goes from shown to hidden.
  f.t.clock.advance(500ms);
  QVERIFY(!caret->isVisible());

  // 500 + 9500 ms makes ten seconds without input. Blinking stops there with the caret left
  // visible, and 20 more seconds change nothing.
  f.t.clock.advance(9500ms);
  QVERIFY(!blink->blinking());
  QVERIFY(caret->isVisible());
  f.t.clock.advance(20s);
  QVERIFY(caret->isVisible());

  // A key that moves nothing wakes it, and so does a click into the field.
  QTest::keyClick(f.harness.view(), Qt::Key_Shift);
  QVERIFY(blink->blinking());
  f.t.clock.advance(10s);
  QVERIFY(!blink->blinking());
  f.harness.click(f.field());
  QVERIFY(blink->blinking());
  typeText(f.harness.view(), "hi");
  // One second short of the ten, so it is still blinking.
  f.t.clock.advance(9s);
  QVERIFY(blink->blinking());

  // Focus elsewhere: hidden, and its timer stops.
  f.harness.find("messageList")->forceActiveFocus();
  QVERIFY(!caret->isVisible());
  QVERIFY(!blink->blinking());
  QVERIFY(f.harness.warnings().isEmpty());
}

void ChatScreenViewTest::olderMessagesSpinnerTurnsOnlyInView() {
  ViewFixture f;
  QVERIFY(f.ready(true, messages(51, 100), true));
  QQuickItem *spinner = f.harness.find("olderMessagesSpinner");
  QVERIFY(spinner);
  // Older messages exist, but their end is far above the newest rows.
  QVERIFY(spinner->isVisible());
  QVERIFY(!spinner->property("running").toBool());

  // Replies are held back so that the older page stays on its way; if it arrived, the end of the
  // list would move and the spinner with it.
  f.http.setDefaultReply(ScriptedReply::hold());
  QQuickItem *view = f.harness.find("messageList");
  // The list's end is its oldest message and its beginning the newest, the reverse of what is seen
  // on screen.
  QMetaObject::invokeMethod(view, "positionViewAtEnd");
  f.harness.grab();
  QTRY_VERIFY(spinner->property("running").toBool());
  QMetaObject::invokeMethod(view, "positionViewAtBeginning");
  f.harness.grab();
  QTRY_VERIFY(!spinner->property("running").toBool());
  // Answers whatever is still held, in a loop because there can be more than one, so that no
  // request is left open when the fixture goes.
  while (f.http.heldCount() > 0)
    f.http.answerHeld(page(messages(1, 50), false));
}

void ChatScreenViewTest::daysAreSeparatedByDateChips() {
  // Yesterday at 09:05 and today at 09:05 (the clock stands at noon on the 14th).
  QJsonArray list;
  list.append(message(1, kPeer, QStringLiteral("вчера"), QStringLiteral("2026-03-13T09:05:00.000Z")));
  // One microsecond before midnight, so it still belongs to the 13th and gets no chip of its own.
  list.append(message(2, kPeer, QStringLiteral("ещё вчера"), QStringLiteral("2026-03-13T23:59:59.999999Z")));
  list.append(message(3, kOwn, QStringLiteral("сегодня"), QStringLiteral("2026-03-14T09:05:00.000Z")));
  ViewFixture f;
  QVERIFY(f.ready(true, list));
  f.harness.grab();
  // Finds the row afresh on each call, so a row rebuilt after a language or date change is not
  // read through an old pointer.
  auto chipOf = [&](qint64 id) { return findItem(rowOf(f.harness, id), "dayChip"); };
  QVERIFY(chipOf(1)->isVisible() && chipOf(3)->isVisible());
  QVERIFY(!chipOf(2)->isVisible());
  QCOMPARE(chipOf(1)->property("text").toString(), QStringLiteral("Вчера"));
  QCOMPARE(chipOf(3)->property("text").toString(), QStringLiteral("Сегодня"));
  // Centred in the row, above its bubble.
  QQuickItem *row = rowOf(f.harness, 3);
  QCOMPARE(chipOf(3)->x() + chipOf(3)->width() / 2, row->width() / 2);
  QVERIFY(chipOf(3)->y() + chipOf(3)->height() <= findItem(row, "messageBubble")->y());
  QVERIFY(f.harness.savePng("chat_day_chips_ru"));

  AppLanguage::instance()->setEnglish();
  QCOMPARE(chipOf(1)->property("text").toString(), QStringLiteral("Yesterday"));
  QCOMPARE(chipOf(3)->property("text").toString(), QStringLiteral("Today"));
  // Past midnight, today's chip becomes yesterday's.
  f.t.clock.advance(12h + 2s);
  QTRY_COMPARE(chipOf(3)->property("text").toString(), QStringLiteral("Yesterday"));
  QCOMPARE(chipOf(1)->property("text").toString(), QStringLiteral("13 March"));
  QVERIFY(f.harness.warnings().isEmpty());
}

void ChatScreenViewTest::messageLinesAreTheirLineHeightApart() {
  QJsonArray list;
  // All three lines begin with the same word, so the ink starts at about the same height in each
  // line box and the distance between starts is the line height.
  list.append(message(1, kPeer, QStringLiteral("Так и есть\nТак и будет\nТак"), at(1)));
  ViewFixture f;
  QVERIFY(f.ready(true, list));
  QQuickItem *text = findItem(rowOf(f.harness, 1), "messageText");
  QVERIFY(text);
  QCOMPARE(text->property("font").value<QFont>().pixelSize(), 15);
  // Three line boxes of 15 px × 1.35.
  QVERIFY(std::abs(text->height() - 3 * 20.25) < 0.01);
  const QImage shot = f.harness.grab();
  // The right padding is left out, so nothing drawn there counts as ink of a line.
  const QRectF area = text->mapRectToScene(QRectF(0, 0, text->width() - text->property("rightPadding").toReal(),
                                                  text->height()));
  const QList<int> tops = ImageProbe::inkRunStarts(shot, area.toAlignedRect(), qRgb(0x23, 0x22, 0x29));
  QCOMPARE(tops.size(), 3);
  // Ink starts on whole pixels while lines are 20.25 px apart, so a step measures 20 or 21; hence
  // the tolerance of one pixel.
  for (int i = 1; i < tops.size(); ++i)
    QVERIFY2(std::abs(tops[i] - tops[i - 1] - 20.25) <= 1.0,
             qPrintable(QStringLiteral("lines %1 px apart").arg(tops[i] - tops[i - 1])));
  QVERIFY(f.harness.savePng("chat_line_height"));
}

void ChatScreenViewTest::aScreenReaderNamesEveryControlAndRow_data() {
  QTest::addColumn<bool>("desktop");
  QTest::newRow("desktop") << true;
  QTest::newRow("mobile") << false;
}

void ChatScreenViewTest::aScreenReaderNamesEveryControlAndRow() {
  QFETCH(bool, desktop);
  // Turned on before the screen is built, and it stays on for the process.
  accessibility_walk::activate();
  ViewFixture f;
  QVERIFY(f.ready(desktop, richPage(), false, 42));
  // The reply bar brings its close button, the pinned bar its own, the message menu its entries.
  f.composer().beginReply(f.model().at(f.model().size() - 2));
  f.harness.grab();
  // Started but not awaited: the menu has to be open while the controls are walked.
  auto menu = startTask(f.state->actions()->showMessageMenu(*f.model().messageWithId(43), QPointF(200, 200)));
  QTRY_VERIFY(f.harness.windowTexts().contains(QStringLiteral("Ответить")));
  const accessibility_walk::Findings found = accessibility_walk::controlsOf(f.harness.view());
  // Guards against an empty walk, which would find nothing unnamed and pass.
  QVERIFY(found.controls > 5);
  QVERIFY2(found.unnamed.isEmpty(), qPrintable(found.unnamed.join(QStringLiteral(", "))));
  // Messages are list items named by their text.
  QAccessibleInterface *row = QAccessible::queryAccessibleInterface(rowOf(f.harness, 44));
  QVERIFY(row);
  QCOMPARE(row->role(), QAccessible::ListItem);
  QCOMPARE(row->text(QAccessible::Name), QStringLiteral("ok"));
}

// Creates the application and runs the slots. The class is declared in a source file, so its
// generated meta-object code has to be included after it.
QTEST_MAIN(ChatScreenViewTest)
#include "tst_chat_screen_view.moc"
