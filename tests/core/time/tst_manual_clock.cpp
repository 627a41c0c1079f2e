/*
 * Moves a ManualClock by hand and checks what its timers and its coroutine sleep do. Nothing waits
 * in real time: a test starts timers or a sleep, calls advance() and asserts straight afterwards,
 * so the callbacks have to run inside advance() itself. A new clock per test keeps timers from
 * leaking between tests.
 */
#include "manual_clock.h"

#include <QTest>

using namespace std::chrono_literals;

class TestManualClock : public QObject {
  Q_OBJECT

private slots:
  void timersFireInDueOrderWithNowAtTheirDueTime() {
    ManualClock clock;
    const qint64 start = clock.nowMs();
    QList<QPair<QString, qint64>> fired;
    auto a = clock.createTimer();
    auto b = clock.createTimer();
    auto tick = clock.createTimer();
    a->setSingleShot(true);
    b->setSingleShot(true);
    connect(a.get(), &ClockTimer::timeout, this, [&] { fired << qMakePair(QStringLiteral("a"), clock.nowMs() - start); });
    connect(b.get(), &ClockTimer::timeout, this, [&] { fired << qMakePair(QStringLiteral("b"), clock.nowMs() - start); });
    connect(tick.get(), &ClockTimer::timeout, this, [&] { fired << qMakePair(QStringLiteral("t"), clock.nowMs() - start); });
    a->start(900ms);
    b->start(300ms);
    tick->start(400ms);

    // The repeating timer is due at 400 and 800 in this window and next at 1200, so one timer
    // stays active with 200 ms to go.
    clock.advance(1000ms);
    const QList<QPair<QString, qint64>> expected = {
        {"b", 300}, {"t", 400}, {"t", 800}, {"a", 900}};
    QCOMPARE(fired, expected);
    QCOMPARE(clock.nowMs() - start, 1000);
    QCOMPARE(clock.activeTimerCount(), 1);
    QCOMPARE(clock.msUntilNextTimer(), 200);
  }

  void restartingATimerPushesItBack() {
    ManualClock clock;
    auto debounce = clock.createTimer();
    debounce->setSingleShot(true);
    int fired = 0;
    connect(debounce.get(), &ClockTimer::timeout, this, [&] { ++fired; });
    for (int i = 0; i < 10; ++i) {
      debounce->start(900ms);
      clock.advance(100ms);
    }
    // The last start() came at 900 ms, so the timer is due at 1800; 1000 + 799 stops one short of
    // it.
    QCOMPARE(fired, 0);
    clock.advance(799ms);
    QCOMPARE(fired, 0);
    clock.advance(1ms);
    QCOMPARE(fired, 1);
  }

  void sleepResumesAfterTheInterval() {
    ManualClock clock;
    bool done = false;
    // The closure is kept in a variable because the coroutine reaches done through it when it
    // resumes.
    auto run = [&]() -> QCoro::Task<> {
      co_await clock.sleep(2000ms);
      done = true;
    };
    auto task = run();
    clock.advance(1999ms);
    QVERIFY(!done);
    clock.advance(1ms);
    QVERIFY(done);
  }
};

QTEST_GUILESS_MAIN(TestManualClock)
#include "tst_manual_clock.moc"
