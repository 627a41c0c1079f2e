#include "caret_blink.h"
#include "manual_clock.h"

#include <QGuiApplication>
#include <QStyleHints>
#include <QTest>

using namespace std::chrono_literals;

namespace {

// The caret's visible changes, as (ms since the recorder was made, shown).
struct ShownLog {
  ShownLog(ManualClock &clock, CaretBlink &caret) : start(clock.nowMs()) {
    QObject::connect(&caret, &CaretBlink::shownChanged, &caret,
                     [&clock, &caret, this] { changes.append({clock.nowMs() - start, caret.shown()}); });
  }
  qint64 start;
  QList<QPair<qint64, bool>> changes;
};

} // namespace

class TestCaretBlink : public QObject {
  Q_OBJECT

private slots:
  void blinksForTheTimeOutThenStandsStill_data() {
    QTest::addColumn<int>("flashMs");
    QTest::addColumn<int>("changes");
    QTest::addColumn<int>("stillAtMs");
    // Every half flash time a change; the last one, at the time-out's last whole half, shows it.
    QTest::newRow("1 s flash time") << 1000 << 20 << 10000;
    QTest::newRow("1.2 s flash time") << 1200 << 16 << 9600;
    QTest::newRow("no blinking on this platform") << 0 << 0 << 0;
  }
  void blinksForTheTimeOutThenStandsStill() {
    QFETCH(int, flashMs);
    QFETCH(int, changes);
    QFETCH(int, stillAtMs);
    ManualClock clock;
    CaretBlink caret(clock, std::chrono::milliseconds(flashMs));
    QVERIFY(!caret.shown());

    caret.setActive(true);
    QVERIFY(caret.shown());
    ShownLog log(clock, caret);
    clock.advance(60s);

    QCOMPARE(log.changes.size(), changes);
    for (qsizetype i = 0; i < log.changes.size(); ++i) {
      QCOMPARE(log.changes[i].first, qint64(flashMs / 2) * (i + 1));
      QCOMPARE(log.changes[i].second, i % 2 == 1);
    }
    if (changes > 0)
      QCOMPARE(log.changes.last().first, qint64(stillAtMs));
    QVERIFY(caret.shown());
    QVERIFY(!caret.blinking());
    QCOMPARE(clock.activeTimerCount(), 0);
  }

  void inputBlinksItAgainForAnotherTimeOut() {
    ManualClock clock;
    CaretBlink caret(clock, 1000ms);
    caret.setActive(true);
    clock.advance(30s);
    QVERIFY(!caret.blinking());

    // A key: shown at once (it already was), hidden half a flash later.
    caret.restart();
    QVERIFY(caret.blinking());
    QVERIFY(caret.shown());
    clock.advance(500ms);
    QVERIFY(!caret.shown());

    // Another one while hidden shows it at once, and the time-out counts from it.
    clock.advance(4000ms);
    QVERIFY(!caret.shown());
    caret.restart();
    QVERIFY(caret.shown());
    clock.advance(9900ms);
    QVERIFY(caret.blinking());
    clock.advance(100ms);
    QVERIFY(!caret.blinking());
    QVERIFY(caret.shown());
  }

  void anInactiveCaretIsHiddenAndRunsNothing() {
    ManualClock clock;
    CaretBlink caret(clock, 1000ms);
    caret.restart();
    QVERIFY(!caret.shown());
    QCOMPARE(clock.activeTimerCount(), 0);

    caret.setActive(true);
    clock.advance(500ms);
    QVERIFY(!caret.shown());
    // Focus goes elsewhere mid-blink: hidden, and nothing keeps running.
    caret.setActive(false);
    QVERIFY(!caret.shown());
    QCOMPARE(clock.activeTimerCount(), 0);
    // Focus comes back: shown at once, blinking again.
    caret.setActive(true);
    QVERIFY(caret.shown());
    QVERIFY(caret.blinking());
  }

  void takingOverStillsQtsOwnCarets() {
    QGuiApplication::styleHints()->setCursorFlashTime(800);
    QCOMPARE(CaretBlink::takeOverPlatformBlink(), 800ms);
    QCOMPARE(QGuiApplication::styleHints()->cursorFlashTime(), 0);
    // A second entry in the same process still gets the platform's value.
    QCOMPARE(CaretBlink::takeOverPlatformBlink(), 800ms);
  }
};

QTEST_MAIN(TestCaretBlink)
#include "tst_caret_blink.moc"
