/*
 * Checks the request by which a flow waits for an answer from the interface. A Waiter suspends in
 * wait() and is resumed inside the call to resolve(), dismiss() or the destructor, so the tests
 * look at the result right after it, with no event loop. The first answer stands, and dismissal or
 * destruction gives an empty one.
 */
#include "ui_request.h"

#include <QPointer>
#include <QTest>

class TestUiRequest : public QObject {
  Q_OBJECT

  struct Waiter {
    // Kept apart from the answer, since an empty answer is also a valid end of the wait.
    bool done = false;
    std::optional<QVariant> answer;
    QCoro::Task<> run(UiRequest *request) {
      answer = co_await request->wait();
      done = true;
    }
  };

private slots:
  void theWaitingFlowGetsTheChoice() {
    UiRequest request(QStringLiteral("confirmDelete"), {{QStringLiteral("name"), QStringLiteral("Anna")}});
    Waiter w;
    auto task = w.run(&request);
    QVERIFY(!w.done);
    request.resolve(QVariantMap{{QStringLiteral("forBoth"), true}});
    QVERIFY(w.done);
    QCOMPARE(w.answer->toMap().value(QStringLiteral("forBoth")).toBool(), true);
    // A second answer changes nothing.
    request.resolve(false);
    QCOMPARE(request.result()->toMap().value(QStringLiteral("forBoth")).toBool(), true);
  }

  void dismissalAndDestructionAnswerNothing() {
    auto *dismissed = new UiRequest(QStringLiteral("menu"));
    Waiter a;
    auto ta = a.run(dismissed);
    dismissed->dismiss();
    QVERIFY(a.done);
    QVERIFY(!a.answer);
    delete dismissed;

    auto *destroyed = new UiRequest(QStringLiteral("menu"));
    Waiter b;
    auto tb = b.run(destroyed);
    // The waiter must be resumed by the destructor, or its flow would hang forever.
    delete destroyed;
    QVERIFY(b.done);
    QVERIFY(!b.answer);
  }

  void waitingOnAnAnsweredRequestCompletesAtOnce() {
    UiRequest request(QStringLiteral("confirm"));
    // Without an argument the answer is true.
    request.resolve();
    Waiter w;
    auto task = w.run(&request);
    QVERIFY(w.done);
    QCOMPARE(w.answer->toBool(), true);
    // The answer stays with the request for whoever reads it next.
    QCOMPARE(request.result(), std::optional<QVariant>(true));
  }
};

QTEST_GUILESS_MAIN(TestUiRequest)
#include "tst_ui_request.moc"
