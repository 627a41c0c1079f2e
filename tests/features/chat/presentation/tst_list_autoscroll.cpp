// Middle-click autoscroll on the lists it wraps, driven with the mouse offscreen in virtual time:
// the speed by distance, the dead zone, the indicator and the cursor, a click against a drag,
// everything that ends it, where it never starts, and both ends of the conversation (a list laid
// out bottom to top) and of the dialog list.

#include "chats_screen/chats_screen_fixture.h"
#include "message_actions.h"
#include "message_list_view_fixture.h"
#include "message_markup.h"
#include "middle_click_autoscroll.h"
#include "ui_request_slot.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>

#include <cmath>

using namespace conversation;
using namespace std::chrono_literals;

namespace {

// A list puts its rows on whole pixels as it makes them.
constexpr double kTolerance = 0.51;

QJsonArray longHistory() {
  QJsonArray list = messages(1, 200);
  list.append(message(201, kPeer, QStringLiteral("https://example.com/docs is where it is"), at(1)));
  ReplySnapshot quote;
  quote.messageId = 200;
  quote.senderUserId = kOwn;
  quote.senderLabel = QStringLiteral("Me");
  quote.previewText = QStringLiteral("message 200");
  list.append(message(202, kOwn, MessageMarkup::replyMarker(quote) + QStringLiteral("about that"), at(2)));
  return list;
}

double contentY(QQuickItem *list) {
  return list->property("contentY").toDouble();
}

// How far the content moved up (positive) or down while `step` ran, read from a row that stays
// in view: a list laid out bottom to top may shift its own coordinates as it makes rows.
template <typename Fixture, typename Step> double contentMovedUp(Fixture &f, Step step) {
  const qint64 id = f.idAtCentre();
  const double before = f.rowTop(id);
  step();
  return before - f.rowTop(id);
}

QQuickItem *inWindow(QQuickView *view, const char *name) {
  return findItem(view->contentItem(), QString::fromLatin1(name));
}

class AutoscrollFixture : public MessageListViewFixture {
public:
  MiddleClickAutoscroll *autoscroll() {
    return qobject_cast<MiddleClickAutoscroll *>(harness.find(QStringLiteral("messageAutoscroll")));
  }
  void middleClick(QPoint at) { QTest::mouseClick(view(), Qt::MiddleButton, Qt::NoModifier, at); }
  // Starts it by a click in the middle of a long history, with the pointer left at the anchor.
  bool startMidway() {
    scrollToOffset(3000);
    anchor = listCentre();
    middleClick(anchor);
    return autoscroll()->isActive();
  }
  void pointTo(int dy) { QTest::mouseMove(view(), anchor + QPoint(0, dy)); }

  QPoint anchor;
};

} // namespace

class ListAutoscrollTest : public QObject {
  Q_OBJECT

private slots:
  void speedByDistance_data();
  void speedByDistance();
  void scrollsByDistanceFromTheAnchor();
  void stopsAtBothEndsOfTheConversation();
  void aDelayedFrameMovesAsFarAs50Ms();
  void releaseEndsOnlyADrag_data();
  void releaseEndsOnlyADrag();
  void endsOn_data();
  void endsOn();
  void neverStartsOn_data();
  void neverStartsOn();
  void dialogListScrollsDownAndUpToItsEnds();
};

void ListAutoscrollTest::speedByDistance_data() {
  QTest::addColumn<double>("distance");
  QTest::addColumn<double>("speed");
  QTest::newRow("at the anchor") << 0.0 << 0.0;
  QTest::newRow("10 px") << 10.0 << 0.0;
  QTest::newRow("edge of the dead zone") << 12.0 << 0.0;
  QTest::newRow("13 px") << 13.0 << 7.0;
  QTest::newRow("13 px up") << -13.0 << 7.0;
  QTest::newRow("32 px") << 32.0 << 140.0;
  QTest::newRow("52 px, before the square term") << 52.0 << 280.0;
  QTest::newRow("53 px") << 53.0 << 287.045;
  QTest::newRow("152 px") << 152.0 << 1430.0;
  QTest::newRow("152 px up") << -152.0 << 1430.0;
  QTest::newRow("435 px") << 435.0 << 9562.005;
  QTest::newRow("436 px, capped") << 436.0 << 9600.0;
  QTest::newRow("far away") << 5000.0 << 9600.0;
  QTest::newRow("not a number") << qQNaN() << 0.0;
}

void ListAutoscrollTest::speedByDistance() {
  QFETCH(double, distance);
  QFETCH(double, speed);
  QVERIFY2(std::abs(MiddleClickAutoscroll::speedForDistance(distance) - speed) < kTolerance,
           qPrintable(QString::number(MiddleClickAutoscroll::speedForDistance(distance))));
}

void ListAutoscrollTest::scrollsByDistanceFromTheAnchor() {
  AutoscrollFixture f;
  QVERIFY(f.ready(longHistory()));
  const Qt::CursorShape cursorBefore = f.view()->cursor().shape();
  QVERIFY(f.startMidway());
  QQuickItem *list = f.list();

  // The cursor gives way to the indicator at the pointer: the disc with both arrows.
  QCOMPARE(f.view()->cursor().shape(), Qt::BlankCursor);
  QTRY_VERIFY(inWindow(f.view(), "autoscrollLayer"));
  QQuickItem *indicator = inWindow(f.view(), "autoscrollIndicator");
  QCOMPARE(indicator->width(), 26.0);
  QCOMPARE(indicator->mapToScene(QPointF(13, 13)).toPoint(), f.anchor);
  QVERIFY(inWindow(f.view(), "autoscrollDeadZone")->isVisible());
  QVERIFY(!inWindow(f.view(), "autoscrollArrow")->isVisible());
  f.harness.grab();
  QVERIFY(f.harness.savePng(QStringLiteral("autoscroll_dead_zone")));

  // Inside the dead zone nothing moves.
  f.pointTo(-10);
  QCOMPARE(contentMovedUp(f, [&] { f.frames(10); }), 0.0);

  // 13 px above: 7 px/s towards the older messages, which sit above in this list: the content
  // moves down. The ticks of that second reach 992 ms of it.
  f.pointTo(-13);
  QCOMPARE(f.autoscroll()->arrow(), MiddleClickAutoscroll::Arrow::Backward);
  const double up = contentMovedUp(f, [&] { f.t.clock.advance(1000ms); });
  QVERIFY2(std::abs(up - -7 * 0.992) < kTolerance, qPrintable(QString::number(up)));
  QVERIFY(inWindow(f.view(), "autoscrollArrow")->isVisible());
  QCOMPARE(inWindow(f.view(), "autoscrollArrow")->rotation(), 180.0);
  QVERIFY(inWindow(f.view(), "autoscrollIndicator")->mapToScene(QPointF(13, 13)).toPoint() ==
          f.anchor + QPoint(0, -13));
  f.harness.grab();
  QVERIFY(f.harness.savePng(QStringLiteral("autoscroll_arrow_up")));

  // 52 px below: 280 px/s back towards the newest.
  f.pointTo(52);
  QCOMPARE(f.autoscroll()->arrow(), MiddleClickAutoscroll::Arrow::Forward);
  const double down = contentMovedUp(f, [&] { f.t.clock.advance(500ms); });
  QVERIFY2(std::abs(down - 280 * 0.496) < kTolerance, qPrintable(QString::number(down)));
  QCOMPARE(inWindow(f.view(), "autoscrollArrow")->rotation(), 0.0);

  // It runs until the next click, which ends it, brings the cursor back and reaches nothing.
  QVERIFY(f.autoscroll()->isActive());
  f.middleClick(f.anchor);
  QVERIFY(!f.autoscroll()->isActive());
  QCOMPARE(f.view()->cursor().shape(), cursorBefore);
  QTRY_VERIFY(!inWindow(f.view(), "autoscrollLayer"));
  const double stopped = contentY(list);
  f.frames(20);
  QCOMPARE(contentY(list), stopped);
  QVERIFY(f.harness.warnings().isEmpty());
}

void ListAutoscrollTest::stopsAtBothEndsOfTheConversation() {
  AutoscrollFixture f;
  QVERIFY(f.ready(longHistory()));
  QVERIFY(f.startMidway());
  QQuickItem *list = f.list();

  // Far below: at full speed to the newest message, and no farther.
  f.pointTo(436);
  for (int i = 0; i < 200 && f.offset() > 0; ++i)
    f.frames(1);
  QCOMPARE(f.offset(), 0.0);
  const std::optional<ScrollRange> newest = scrollRange(list, Qt::Vertical);
  QCOMPARE(newest->position, newest->max);
  f.frames(10);
  QCOMPARE(f.offset(), 0.0);
  QVERIFY(f.row(202));

  // Far above: to the oldest message, and no farther; it keeps running at both ends.
  f.pointTo(-436);
  for (int i = 0; i < 400 && f.offset() < f.maxOffset() - 0.5; ++i)
    f.frames(1);
  f.frames(10);
  const std::optional<ScrollRange> oldest = scrollRange(list, Qt::Vertical);
  QCOMPARE(oldest->position, oldest->min);
  QVERIFY(f.row(1));
  QVERIFY(f.autoscroll()->isActive());
}

void ListAutoscrollTest::aDelayedFrameMovesAsFarAs50Ms() {
  AutoscrollFixture f;
  QVERIFY(f.ready(longHistory()));
  QVERIFY(f.startMidway());
  f.pointTo(152);
  f.frames(1);
  // The next frame comes 200 ms late.
  const double moved = contentMovedUp(f, [&] {
    f.t.clock.setNow(f.t.clock.now().addMSecs(200));
    f.t.clock.advance(0ms);
  });
  QVERIFY2(std::abs(moved - 1430 * 0.05) < kTolerance, qPrintable(QString::number(moved)));
}

void ListAutoscrollTest::releaseEndsOnlyADrag_data() {
  QTest::addColumn<int>("movedWhileHeld");
  QTest::addColumn<bool>("running");
  QTest::newRow("a click") << 0 << true;
  QTest::newRow("6 px is still a click") << 6 << true;
  QTest::newRow("7 px is a drag") << 7 << false;
  QTest::newRow("a long drag") << 200 << false;
}

void ListAutoscrollTest::releaseEndsOnlyADrag() {
  QFETCH(int, movedWhileHeld);
  QFETCH(bool, running);
  AutoscrollFixture f;
  QVERIFY(f.ready(longHistory()));
  f.scrollToOffset(3000);
  const QPoint anchor = f.listCentre();
  QTest::mousePress(f.view(), Qt::MiddleButton, Qt::NoModifier, anchor);
  QVERIFY(f.autoscroll()->isActive());
  // Out and back: what counts is how far it went while held.
  QTest::mouseMove(f.view(), anchor + QPoint(0, movedWhileHeld));
  f.frames(2);
  QTest::mouseMove(f.view(), anchor);
  QTest::mouseRelease(f.view(), Qt::MiddleButton, Qt::NoModifier, anchor);
  QCOMPARE(f.autoscroll()->isActive(), running);
  if (running) {
    // Moving after the release scrolls as before; it never ends by itself.
    const double before = contentY(f.list());
    QTest::mouseMove(f.view(), anchor + QPoint(0, 100));
    f.frames(10);
    QVERIFY(contentY(f.list()) > before);
    QVERIFY(f.autoscroll()->isActive());
  }
}

void ListAutoscrollTest::endsOn_data() {
  QTest::addColumn<QString>("cause");
  for (const char *cause : {"left click", "right click", "wheel", "escape", "pointer leaves the window",
                            "application in the background", "list hidden"})
    QTest::newRow(cause) << QString::fromLatin1(cause);
}

// Whatever ends it is taken by it: the list and the conversation underneath see nothing of it.
void ListAutoscrollTest::endsOn() {
  QFETCH(QString, cause);
  AutoscrollFixture f;
  QVERIFY(f.ready(longHistory()));
  f.state->setSelectedMessageIds({150});
  f.composer().beginReply(*f.model().messageWithId(150));
  QVERIFY(f.startMidway());
  const QSet<qint64> selected = f.state->selectedMessageIds();
  const double before = contentY(f.list());

  if (cause == QLatin1String("left click")) {
    QTest::mouseClick(f.view(), Qt::LeftButton, Qt::NoModifier, f.anchor);
  } else if (cause == QLatin1String("right click")) {
    QTest::mouseClick(f.view(), Qt::RightButton, Qt::NoModifier, f.anchor);
  } else if (cause == QLatin1String("wheel")) {
    f.harness.wheel(f.anchor);
  } else if (cause == QLatin1String("escape")) {
    QTest::keyClick(f.view(), Qt::Key_Escape);
  } else if (cause == QLatin1String("pointer leaves the window")) {
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(f.view(), &leave);
  } else if (cause == QLatin1String("application in the background")) {
    emit qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
  } else if (cause == QLatin1String("list hidden")) {
    f.harness.root()->setVisible(false);
  }
  QVERIFY(!f.autoscroll()->isActive());
  QVERIFY(f.view()->cursor().shape() != Qt::BlankCursor);
  f.pointTo(300);
  f.frames(10);
  if (f.list()->isVisible())
    QCOMPARE(contentY(f.list()), before);
  // No tap, no menu, no Escape reached the conversation.
  QCOMPARE(f.state->selectedMessageIds(), selected);
  QVERIFY(!f.state->actions()->requests()->activeRequest());
  QVERIFY(f.composer().replyTarget());
  QCOMPARE(f.closed, 0);
}

void ListAutoscrollTest::neverStartsOn_data() {
  QTest::addColumn<QString>("target");
  QTest::newRow("a link") << "link";
  QTest::newRow("a quote that can be tapped") << "quote";
  QTest::newRow("the composer's text field") << "field";
  QTest::newRow("a list with nothing to scroll") << "short list";
}

void ListAutoscrollTest::neverStartsOn() {
  QFETCH(QString, target);
  AutoscrollFixture f;
  const bool shortList = target == QLatin1String("short list");
  QVERIFY(f.ready(shortList ? messages(1, 3) : longHistory()));
  QPoint at;
  if (target == QLatin1String("link")) {
    QQuickItem *text = findItem(f.row(201), QStringLiteral("messageText"));
    at = text->mapToScene(QPointF(12, 10)).toPoint();
  } else if (target == QLatin1String("quote")) {
    QQuickItem *quote = findItem(f.row(202), QStringLiteral("replyBlock"));
    QVERIFY(quote->property("tappable").toBool());
    at = quote->mapToScene(QPointF(quote->width() / 2, quote->height() / 2)).toPoint();
  } else if (target == QLatin1String("field")) {
    QQuickItem *field = f.harness.find(QStringLiteral("composerField"));
    at = field->mapToScene(QPointF(field->width() / 2, field->height() / 2)).toPoint();
  } else {
    at = f.bubbleCentre(2);
  }
  QCOMPARE(MiddleClickAutoscroll::isInteractiveAt(f.view(), at), !shortList);
  f.middleClick(at);
  QVERIFY(!f.autoscroll()->isActive());
  QVERIFY(f.view()->cursor().shape() != Qt::BlankCursor);
  // Beside them, on the plain list, it does start.
  if (!shortList) {
    QVERIFY(!MiddleClickAutoscroll::isInteractiveAt(f.view(), f.listCentre() + QPoint(300, 0)));
    f.middleClick(f.listCentre() + QPoint(300, 0));
    QVERIFY(f.autoscroll()->isActive());
  }
}

void ListAutoscrollTest::dialogListScrollsDownAndUpToItsEnds() {
  QList<UserProfile> rows;
  rows.append(RowBuilder(2).names(QStringLiteral("Pinned")).pinned(0).at(QStringLiteral("2026-03-14T06:05:00Z")));
  for (qint64 id = 3; id < 63; ++id)
    rows.append(RowBuilder(id)
                    .names(QStringLiteral("Person %1").arg(id))
                    .at(QStringLiteral("2026-03-10T%1:00:00Z").arg(id % 24, 2, 10, QLatin1Char('0')))
                    .text(QStringLiteral("hello"), id));
  ChatsFixture f;
  QVERIFY(f.start(1, rows));
  ViewHarness h(QSize(1280, 720));
  QVERIFY(h.load("Chat", "ChatsScreen", f.screen.get()));
  QTRY_VERIFY(h.find(QStringLiteral("pinned-dialog-2")));
  auto *autoscroll = qobject_cast<MiddleClickAutoscroll *>(h.find(QStringLiteral("dialogAutoscroll")));
  QQuickItem *list = h.find(QStringLiteral("dialogList"));
  QVERIFY(autoscroll && list);

  // On the pinned row at the top; 152 px below it scrolls down at 1430 px/s.
  QQuickItem *pinned = h.find(QStringLiteral("pinned-dialog-2"));
  const QPoint anchor = pinned->mapToScene(QPointF(pinned->width() / 2, pinned->height() / 2)).toPoint();
  QVERIFY(list->contains(list->mapFromScene(anchor)));
  QTest::mouseClick(h.view(), Qt::MiddleButton, Qt::NoModifier, anchor);
  QVERIFY(autoscroll->isActive());
  const double top = contentY(list);
  QTest::mouseMove(h.view(), anchor + QPoint(0, 152));
  f.t.clock.advance(96ms);
  QVERIFY2(std::abs(contentY(list) - (top + 1430 * 0.096)) < kTolerance, qPrintable(QString::number(contentY(list))));

  f.t.clock.advance(5s);
  const std::optional<ScrollRange> end = scrollRange(list, Qt::Vertical);
  QVERIFY(end->extent() > 0);
  QCOMPARE(end->position, end->max);
  QVERIFY(list->property("atYEnd").toBool());

  QTest::mouseMove(h.view(), anchor + QPoint(0, -152));
  f.t.clock.advance(5s);
  QCOMPARE(contentY(list), scrollRange(list, Qt::Vertical)->min);
  QVERIFY(autoscroll->isActive());
  QTest::keyClick(h.view(), Qt::Key_Escape);
  QVERIFY(!autoscroll->isActive());
  QVERIFY(h.warnings().isEmpty());
}

QTEST_MAIN(ListAutoscrollTest)
#include "tst_list_autoscroll.moc"
