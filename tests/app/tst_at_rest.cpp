// The whole application signed in against the real server, left alone: once the caret's blink
// has timed out, the only timers still running are the periodic ones the product has on purpose
// (presence heartbeat, keep-alive, the open conversation's presence refresh), and the window
// draws nothing, first with the dialog list alone, then with a conversation open.

#include "caret_blink.h"
#include "chat_api.h"
#include "chat_message_store.h"
#include "chat_screen_state.h"
#include "chats_list_state.h"
#include "chats_screen_state.h"
#include "conversation_client.h"
#include "reference_server.h"
#include "view_harness.h"

#include <QQuickItem>
#include <QQuickView>
#include <QTest>

using namespace std::chrono_literals;

namespace {

const QStringList kHomeTimers{QStringLiteral("20000 ms repeating"), QStringLiteral("8000 ms repeating")};

QStringList sorted(QStringList list) {
  list.sort();
  return list;
}

// Lets virtual time pass in small steps, answering what the timers start on the way, until
// only `expected` timers run; then lets another `quiet` pass and requires it stayed so.
bool settlesTo(ConversationClient &client, const QStringList &expected, std::chrono::milliseconds quiet) {
  ManualClock &clock = client.t.clock;
  if (!QTest::qWaitFor([&] {
        clock.advance(100ms);
        return sorted(clock.activeTimers()) == sorted(expected);
      }))
    return false;
  for (auto passed = 0ms; passed < quiet; passed += 100ms) {
    clock.advance(100ms);
    QTest::qWait(1);
  }
  if (sorted(clock.activeTimers()) != sorted(expected)) {
    qWarning() << "running:" << clock.activeTimers();
    return false;
  }
  return true;
}

// Frames the window draws in a short real time while nothing happens, after the last change's.
int framesWhileWaiting(QQuickView *view) {
  QTest::qWait(200);
  int frames = 0;
  const auto counter = QObject::connect(view, &QQuickWindow::frameSwapped, view, [&frames] { ++frames; });
  QTest::qWait(600);
  QObject::disconnect(counter);
  return frames;
}

} // namespace

class AtRestTest : public QObject {
  Q_OBJECT

private slots:
  void initTestCase() {
    QVERIFY2(m_server.start(), qPrintable(m_server.error()));
    // As the application's entry does: Qt's own carets would blink on a timer of their own.
    CaretBlink::takeOverPlatformBlink();
  }

  void aSignedInWindowLeftAloneRunsOnlyItsPeriodicTimers() {
    ConversationClient vera(m_server.baseUrl(), QStringLiteral("Vera"));
    ConversationClient dan(m_server.baseUrl(), QStringLiteral("Dan"));
    QVERIFY(vera.userId && dan.userId);
    QVERIFY(awaitDone(
        ChatApi(dan.t.context).sendMessage(ChatMessageType::text, vera.userId, dan.userId, QStringLiteral("hello"))));

    SignedInApp app(vera);
    QVERIFY(app.start());
    ViewHarness &harness = app.harness();
    QTRY_COMPARE(app.chats()->list()->dialogs().size(), 1);
    QTRY_VERIFY(harness.find(QStringLiteral("dialog-item-%1").arg(dan.userId)));
    // The heartbeat and the realtime keep-alive, nothing of the list.
    QVERIFY2(settlesTo(vera, kHomeTimers, 12s), qPrintable(vera.t.clock.activeTimers().join(", ")));
    harness.grab();
    QCOMPARE(framesWhileWaiting(harness.view()), 0);

    harness.click(harness.find(QStringLiteral("dialog-item-%1").arg(dan.userId)));
    QTRY_VERIFY(qobject_cast<ChatScreenState *>(app.chats()->conversation()));
    auto *conversation = qobject_cast<ChatScreenState *>(app.chats()->conversation());
    QTRY_VERIFY(!conversation->store()->isLoading());
    vera.t.clock.advance(100ms);
    QTRY_VERIFY(harness.find(QStringLiteral("composerField"))->hasActiveFocus());
    QVERIFY(conversation->caret()->blinking());

    // Besides the home's two, only the conversation's 30 s presence refresh, once the caret
    // has stopped blinking.
    const QStringList withConversation = kHomeTimers + QStringList{QStringLiteral("30000 ms repeating")};
    QVERIFY2(settlesTo(vera, withConversation, 12s), qPrintable(vera.t.clock.activeTimers().join(", ")));
    QVERIFY(!conversation->caret()->blinking());
    QVERIFY(conversation->caret()->shown());
    harness.grab();
    QCOMPARE(framesWhileWaiting(harness.view()), 0);

    // The next key wakes the caret again.
    QTest::keyClick(harness.view(), Qt::Key_A);
    QVERIFY(conversation->caret()->blinking());
    QVERIFY2(harness.warnings().isEmpty(), qPrintable(harness.warnings().join('\n')));
  }

private:
  ReferenceServer m_server;
};

QTEST_MAIN(AtRestTest)
#include "tst_at_rest.moc"
