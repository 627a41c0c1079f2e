// Selecting messages by dragging over them with the mouse, on the conversation offscreen in
// virtual time: the run forwards and back, deselecting from a selected message, the start
// distance, pending messages, scrolling at the edges, Escape, and the row gestures beside it.

#include "../message_list_view_fixture.h"
#include "message_actions.h"
#include "message_drag_selection.h"
#include "ui_request.h"
#include "ui_request_slot.h"

#include <QQuickItem>
#include <QQuickView>
#include <QTest>

#include <cmath>

using namespace conversation;
using namespace std::chrono_literals;

namespace {

QSet<qint64> idSet(qint64 first, qint64 last) {
  QSet<qint64> out;
  for (qint64 id = first; id <= last; ++id)
    out.insert(id);
  return out;
}

class DragFixture : public MessageListViewFixture {
public:
  QSet<qint64> selected() const { return state->selectedMessageIds(); }
  UiRequest *request() { return state->actions()->requests()->activeRequest(); }

  void press(QPoint at) { QTest::mousePress(view(), Qt::LeftButton, Qt::NoModifier, at); }
  // Moves the held mouse and lets a frame pass, in which the run follows the pointer.
  void dragTo(QPoint at) {
    QTest::mouseMove(view(), at);
    frames(1);
  }
  void release(QPoint at) { QTest::mouseRelease(view(), Qt::LeftButton, Qt::NoModifier, at); }
  QPoint listPoint(double x, double y) { return list()->mapToScene(QPointF(x, y)).toPoint(); }
};

} // namespace

class MessageDragSelectionTest : public QObject {
  Q_OBJECT

private slots:
  void edgeDepth_data();
  void edgeDepth();
  void selectsTheRunAndFollowsThePointerBack_data();
  void selectsTheRunAndFollowsThePointerBack();
  void startingOnASelectedMessageDeselects();
  void selectsNothingWithoutADrag_data();
  void selectsNothingWithoutADrag();
  void pendingMessagesAreNeverSelected();
  void scrollsAtTheEdgeAndExtendsTheRun();
  void escapeClearsTheSelectionFirst();
  void otherGesturesOnRowsKeepWorking();
};

void MessageDragSelectionTest::edgeDepth_data() {
  QTest::addColumn<double>("y");
  QTest::addColumn<double>("height");
  QTest::addColumn<double>("depth");
  QTest::newRow("above the top") << -40.0 << 600.0 << -1.0;
  QTest::newRow("top") << 0.0 << 600.0 << -1.0;
  QTest::newRow("half-way into the top zone") << 32.0 << 600.0 << -0.5;
  QTest::newRow("below the top zone") << 64.0 << 600.0 << 0.0;
  QTest::newRow("middle") << 300.0 << 600.0 << 0.0;
  QTest::newRow("above the bottom zone") << 536.0 << 600.0 << 0.0;
  QTest::newRow("half-way into the bottom zone") << 568.0 << 600.0 << 0.5;
  QTest::newRow("below the bottom") << 700.0 << 600.0 << 1.0;
  QTest::newRow("a short area: zones of a third") << 5.0 << 30.0 << -0.5;
  QTest::newRow("a tiny area: zones of 1 px") << 0.5 << 1.0 << -0.5;
}

void MessageDragSelectionTest::edgeDepth() {
  QFETCH(double, y);
  QFETCH(double, height);
  QFETCH(double, depth);
  QCOMPARE(MessageDragSelection::edgeDepth(y, height), depth);
}

void MessageDragSelectionTest::selectsTheRunAndFollowsThePointerBack_data() {
  QTest::addColumn<qint64>("from");
  QTest::addColumn<qint64>("to");
  QTest::addColumn<qint64>("back");
  QTest::newRow("down to newer messages") << qint64(52) << qint64(56) << qint64(54);
  QTest::newRow("up to older messages") << qint64(56) << qint64(52) << qint64(55);
}

void MessageDragSelectionTest::selectsTheRunAndFollowsThePointerBack() {
  QFETCH(qint64, from);
  QFETCH(qint64, to);
  QFETCH(qint64, back);
  DragFixture f;
  QVERIFY(f.ready(messages(1, 60)));
  f.press(f.bubbleCentre(from));
  f.dragTo(f.bubbleCentre(to));
  QCOMPARE(f.selected(), idSet(std::min(from, to), std::max(from, to)));
  QVERIFY(f.state->selectionMode());
  f.harness.grab();
  QVERIFY(f.harness.savePng(QStringLiteral("drag_selection_five")));
  // Moving back shrinks the run: it is always the range from the pressed message.
  f.dragTo(f.bubbleCentre(back));
  QCOMPARE(f.selected(), idSet(std::min(from, back), std::max(from, back)));
  f.release(f.bubbleCentre(back));
  f.frames(5);
  QCOMPARE(f.selected(), idSet(std::min(from, back), std::max(from, back)));
  QCOMPARE(f.state->actions()->selectedCount(), int(std::abs(from - back)) + 1);
  QVERIFY(f.harness.warnings().isEmpty());
}

void MessageDragSelectionTest::startingOnASelectedMessageDeselects() {
  DragFixture f;
  QVERIFY(f.ready(messages(1, 60)));
  f.state->replaceSelection({50, 51, 52, 53, 54, 55, 56, 57, 58});
  f.press(f.bubbleCentre(54));
  f.dragTo(f.bubbleCentre(56));
  f.release(f.bubbleCentre(56));
  QCOMPARE(f.selected(), (QSet<qint64>{50, 51, 52, 53, 57, 58}));
  // From an unselected message the run is added to what was selected at the press.
  f.press(f.bubbleCentre(55));
  f.dragTo(f.bubbleCentre(52));
  f.release(f.bubbleCentre(52));
  QCOMPARE(f.selected(), (QSet<qint64>{50, 51, 52, 53, 54, 55, 57, 58}));
}

void MessageDragSelectionTest::selectsNothingWithoutADrag_data() {
  QTest::addColumn<QString>("gesture");
  QTest::newRow("4 px down and release") << "short";
  QTest::newRow("sideways only") << "sideways";
  QTest::newRow("pressed below the newest message") << "no row";
}

void MessageDragSelectionTest::selectsNothingWithoutADrag() {
  QFETCH(QString, gesture);
  DragFixture f;
  QVERIFY(f.ready(messages(1, 60)));
  QQuickItem *list = f.list();
  QPoint start = f.bubbleCentre(54);
  QPoint end = start + QPoint(0, 4);
  if (gesture == QLatin1String("sideways")) {
    end = start + QPoint(200, 2);
  } else if (gesture == QLatin1String("no row")) {
    // The air under the newest message belongs to no row.
    start = f.listPoint(list->width() / 2, list->height() - 3);
    end = f.bubbleCentre(55);
  }
  f.press(start);
  f.dragTo(start + (end - start) / 2);
  f.dragTo(end);
  f.release(end);
  f.frames(5);
  QVERIFY(f.selected().isEmpty());
  QVERIFY(!f.state->selectionMode());
}

void MessageDragSelectionTest::pendingMessagesAreNeverSelected() {
  DragFixture f;
  QVERIFY(f.ready(messages(1, 60)));
  f.http.script("/messages/send", ScriptedReply::hold());
  f.composer().setText(QStringLiteral("on its way"));
  f.composer().send();
  QTRY_VERIFY(f.row(-1));
  f.harness.grab();

  // Starting on it selects nothing, wherever the drag goes.
  f.press(f.bubbleCentre(-1));
  f.dragTo(f.bubbleCentre(58));
  f.dragTo(f.bubbleCentre(56));
  f.release(f.bubbleCentre(56));
  QVERIFY(f.selected().isEmpty());

  // A run dragged over it leaves it out and goes on when the pointer comes back.
  f.press(f.bubbleCentre(57));
  f.dragTo(f.bubbleCentre(60));
  QCOMPARE(f.selected(), idSet(57, 60));
  f.dragTo(f.bubbleCentre(-1));
  QCOMPARE(f.selected(), idSet(57, 60));
  f.dragTo(f.bubbleCentre(58));
  QCOMPARE(f.selected(), idSet(57, 58));
  f.release(f.bubbleCentre(58));
  QCOMPARE(f.selected(), idSet(57, 58));
  f.http.answerHeld(ScriptedReply::json("{}"));
}

void MessageDragSelectionTest::scrollsAtTheEdgeAndExtendsTheRun() {
  DragFixture f;
  QVERIFY(f.ready(messages(1, 200)));
  auto *selection = qobject_cast<MessageDragSelection *>(f.harness.find(QStringLiteral("messageDragSelection")));
  QVERIFY(selection);
  f.press(f.bubbleCentre(195));
  f.dragTo(f.bubbleCentre(193));
  QVERIFY(selection->isDragging());

  // Held above the list: the depth is clamped to the whole zone, 1250 px/s towards the older
  // messages, and the run grows to every row that comes into view at the top.
  const QPoint above = f.listPoint(f.list()->width() / 2, -30);
  QTest::mouseMove(f.view(), above);
  const qint64 reference = f.idAtCentre();
  const double before = f.rowTop(reference);
  f.t.clock.advance(192ms);
  // 12 frames of 16 ms; the content moves down as older messages come in from the top.
  const double moved = f.rowTop(reference) - before;
  QVERIFY2(std::abs(moved - 1250 * 0.192) < 1, qPrintable(QString::number(moved)));
  const std::optional<qint64> top = selection->rowAt(0, true);
  QVERIFY(top && *top < 185);
  QCOMPARE(f.selected(), idSet(*top, 195));

  // A frame 200 ms late scrolls only as far as 50 ms would.
  const qint64 still = f.idAtCentre();
  const double at = f.rowTop(still);
  f.t.clock.setNow(f.t.clock.now().addMSecs(200));
  f.t.clock.advance(0ms);
  QVERIFY2(std::abs(f.rowTop(still) - at - 1250 * 0.05) < 1, qPrintable(QString::number(f.rowTop(still) - at)));

  // Back inside the list, the scrolling stops and the run follows the pointer again.
  const qint64 last = f.idAtCentre();
  QTest::mouseMove(f.view(), f.bubbleCentre(last));
  f.frames(1);
  const double settled = f.rowTop(last);
  f.frames(10);
  QCOMPARE(f.rowTop(last), settled);
  QCOMPARE(f.selected(), idSet(last, 195));
  f.release(f.bubbleCentre(last));
  QVERIFY(!selection->isDragging());
  QCOMPARE(f.selected(), idSet(last, 195));
}

void MessageDragSelectionTest::escapeClearsTheSelectionFirst() {
  DragFixture f;
  QVERIFY(f.ready(messages(1, 60)));
  f.composer().beginReply(*f.model().messageWithId(50));

  // During a drag, and after it: the selection goes, the reply stays.
  f.press(f.bubbleCentre(52));
  f.dragTo(f.bubbleCentre(55));
  QTest::keyClick(f.view(), Qt::Key_Escape);
  QVERIFY(f.selected().isEmpty());
  f.dragTo(f.bubbleCentre(57));
  f.release(f.bubbleCentre(57));
  QVERIFY(f.selected().isEmpty());
  QVERIFY(f.composer().replyTarget());

  f.press(f.bubbleCentre(52));
  f.dragTo(f.bubbleCentre(55));
  f.release(f.bubbleCentre(55));
  QCOMPARE(f.selected(), idSet(52, 55));
  QTest::keyClick(f.view(), Qt::Key_Escape);
  QVERIFY(f.selected().isEmpty());
  QVERIFY(f.composer().replyTarget());

  // With nothing selected Escape is the conversation's: it drops the reply, then closes.
  QTest::keyClick(f.view(), Qt::Key_Escape);
  QVERIFY(!f.composer().replyTarget());
  QCOMPARE(f.closed, 0);
  QTest::keyClick(f.view(), Qt::Key_Escape);
  QCOMPARE(f.closed, 1);
}

void MessageDragSelectionTest::otherGesturesOnRowsKeepWorking() {
  {
    // Desktop: a click toggles while selecting, a right click opens the menu.
    DragFixture f;
    QVERIFY(f.ready(messages(1, 60)));
    f.press(f.bubbleCentre(52));
    f.dragTo(f.bubbleCentre(53));
    f.release(f.bubbleCentre(53));
    QTest::mouseClick(f.view(), Qt::LeftButton, Qt::NoModifier, f.bubbleCentre(56));
    QCOMPARE(f.selected(), (QSet<qint64>{52, 53, 56}));
    // A drag of a few pixels within one message selects it, and its release is no tap.
    const QPoint on58 = f.bubbleCentre(58);
    f.press(on58);
    f.dragTo(on58 + QPoint(0, 7));
    f.release(on58 + QPoint(0, 7));
    QCOMPARE(f.selected(), (QSet<qint64>{52, 53, 56, 58}));
    QTest::mouseClick(f.view(), Qt::RightButton, Qt::NoModifier, f.bubbleCentre(57));
    QTRY_VERIFY(f.request());
    QCOMPARE(f.request()->data().value(QStringLiteral("messageId")).toLongLong(), 57);
    f.request()->dismiss();
  }
  {
    // Touch layout with a mouse: a sideways drag is still a swipe to reply; a drag that turns
    // into a selection is no long press.
    DragFixture f;
    QVERIFY(f.ready(messages(1, 60), false));
    const QPoint start = f.bubbleCentre(55);
    f.press(start);
    for (int dx = 10; dx <= 70; dx += 10)
      f.dragTo(start - QPoint(dx, 0));
    f.release(start - QPoint(70, 0));
    QTRY_VERIFY(f.composer().replyTarget());
    QCOMPARE(f.composer().replyTarget()->id(), 55);
    QVERIFY(f.selected().isEmpty());
    f.composer().clearComposerMode();
    f.harness.grab();

    f.press(f.bubbleCentre(54));
    f.t.clock.advance(300ms);
    f.dragTo(f.bubbleCentre(56));
    f.t.clock.advance(400ms);
    QVERIFY(!f.request());
    f.release(f.bubbleCentre(56));
    QCOMPARE(f.selected(), idSet(54, 56));
    QVERIFY(!f.request());
  }
}

QTEST_MAIN(MessageDragSelectionTest)
#include "tst_message_drag_selection.moc"
