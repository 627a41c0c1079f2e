// Two people chatting through two conversation screens against the real server: messages go
// out as pending and settle into the server's copies, ticks reach read, typing shows and
// expires, an edit and a reply come through. Then the whole application: the dialog list on the
// home screen opens the conversation, which is typed into and sent from with the keyboard.

#include "app_language.h"
#include "auth_api.h"
#include "chat_api.h"
#include "chat_composer.h"
#include "chat_header_state.h"
#include "chat_message_store.h"
#include "chat_realtime_handler.h"
#include "chat_realtime_service.h"
#include "chat_screen_state.h"
#include "conversation_client.h"
#include "chats_list_state.h"
#include "chats_screen_state.h"
#include "home_screen_state.h"
#include "message_list_model.h"
#include "message_markup.h"
#include "reference_server.h"
#include "routes.h"
#include "secure_storage_service.h"
#include "task_outcome.h"
#include "test_context.h"
#include "view_harness.h"
#include "zentrel_app.h"

#include <QQuickItem>
#include <QQuickView>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QTest>

using namespace std::chrono_literals;

namespace {

using Client = ConversationClient;

} // namespace

class ChatEndToEndTest : public QObject {
  Q_OBJECT

private slots:
  void initTestCase();
  void twoPeopleChat();
  void fromTheDialogListOfTheApplication();

private:
  ReferenceServer m_server;
};

void ChatEndToEndTest::initTestCase() {
  QVERIFY2(m_server.start(), qPrintable(m_server.error()));
}

void ChatEndToEndTest::twoPeopleChat() {
  Client alice(m_server.baseUrl(), QStringLiteral("Alice"));
  Client bob(m_server.baseUrl(), QStringLiteral("Bob"));
  QVERIFY(alice.userId && bob.userId);
  QVERIFY(alice.open(bob.userId, QStringLiteral("Bob")));
  QVERIFY(bob.open(alice.userId, QStringLiteral("Alice")));
  QCOMPARE(alice.model().size(), 0);
  QCOMPARE(alice.state->peerProfile()->firstName().value_or(QString()), QStringLiteral("Bob"));

  // Alice types: Bob's header says so, and stops saying so three seconds after the last signal.
  alice.state->composer()->setText(QStringLiteral("Hi"));
  QTRY_VERIFY(bob.state->header()->peerTyping());
  bob.t.clock.advance(2999ms);
  QVERIFY(bob.state->header()->peerTyping());
  bob.t.clock.advance(1ms);
  QVERIFY(!bob.state->header()->peerTyping());

  // She sends: pending at once, then the server's copy, delivered since Bob is connected.
  alice.state->composer()->setText(QStringLiteral("  Hi Bob! See example.com/notes  "));
  alice.state->composer()->send();
  QCOMPARE(alice.model().size(), 1);
  QVERIFY(alice.model().at(0).isPending());
  QTRY_VERIFY(bob.lastServerMessage().has_value());
  QCOMPARE(bob.lastServerMessage()->text(), QStringLiteral("Hi Bob! See example.com/notes"));
  QTRY_VERIFY(alice.model().size() == 1 && !alice.model().at(0).isPending());
  QCOMPARE(alice.model().at(0).status(), ChatMessageStatus::delivered);
  const qint64 firstId = alice.model().at(0).id();
  QVERIFY(firstId > 0);

  // Bob's conversation syncs 900 ms after the event; loading the newest page reads it, and
  // Alice's tick turns to read.
  QVERIFY(bob.settle());
  QTRY_COMPARE(alice.model().at(0).status(), ChatMessageStatus::read);
  QVERIFY(alice.settle());
  QCOMPARE(alice.model().at(0).status(), ChatMessageStatus::read);

  // Bob answers with a quote; Alice sees the quote pointing at her loaded message.
  bob.state->composer()->beginReply(bob.model().at(0));
  bob.state->composer()->setText(QStringLiteral("Thanks, reading it"));
  bob.state->composer()->send();
  QTRY_COMPARE(alice.model().size(), 2);
  const ParsedMessagePayload quoted = MessageMarkup::parseMessagePayload(alice.model().at(1).text());
  QVERIFY(quoted.reply);
  QCOMPARE(quoted.reply->messageId.value_or(0), firstId);
  QCOMPARE(quoted.reply->senderLabel, QStringLiteral("Alice"));
  QCOMPARE(quoted.text, QStringLiteral("Thanks, reading it"));
  QCOMPARE(alice.model().index(0).data(MessageListModel::ReplyTappableRole).toBool(), true);

  // Alice edits her message; Bob's copy shows the edit.
  alice.state->composer()->beginEdit(alice.model().at(0));
  alice.state->composer()->setText(QStringLiteral("Hi Bob! See example.com/notes, page 2"));
  alice.state->composer()->send();
  QTRY_COMPARE(bob.model().at(0).text(), QStringLiteral("Hi Bob! See example.com/notes, page 2"));
  QVERIFY(bob.model().at(0).editedAt().has_value());

  QVERIFY(alice.settle());
  QVERIFY(bob.settle());
  ViewHarness aliceView(QSize(900, 560));
  QVERIFY(aliceView.load("Chat", "ChatScreen", alice.state.get()));
  QVERIFY(aliceView.savePng(QStringLiteral("chat_end_to_end_alice")));
  ViewHarness bobView(QSize(420, 640));
  QVERIFY(bobView.load("Chat", "ChatScreen", bob.state.get()));
  QVERIFY(bobView.savePng(QStringLiteral("chat_end_to_end_bob")));
  QVERIFY(aliceView.warnings().isEmpty());
  QVERIFY(bobView.warnings().isEmpty());
}

void ChatEndToEndTest::fromTheDialogListOfTheApplication() {
  AppLanguage::instance()->setRussian();
  const auto english = qScopeGuard([] { AppLanguage::instance()->setRussian(); });
  Client vera(m_server.baseUrl(), QStringLiteral("Vera"));
  Client dan(m_server.baseUrl(), QStringLiteral("Dan"));
  QVERIFY(vera.userId && dan.userId);
  const ChatApi api(dan.t.context);
  QVERIFY(awaitDone(api.sendMessage(ChatMessageType::text, vera.userId, dan.userId, QStringLiteral("Привет, Вера!"))));

  // Vera's application, signed in, on its home screen.
  TestContext &t = vera.t;
  SignedInApp veraApp(vera);
  QVERIFY(veraApp.start());
  ViewHarness &harness = veraApp.harness();
  ChatsScreenState *chats = veraApp.chats();
  QTRY_COMPARE(chats->list()->dialogs().size(), 1);

  // Opening the dialog shows the conversation in the right pane.
  harness.click(harness.find(QStringLiteral("dialog-item-%1").arg(dan.userId)));
  QTRY_VERIFY(qobject_cast<ChatScreenState *>(chats->conversation()));
  auto *conversation = qobject_cast<ChatScreenState *>(chats->conversation());
  QVERIFY(conversation->desktopMode());
  QCOMPARE(conversation->peerUserId(), dan.userId);
  QTRY_VERIFY(!conversation->store()->isLoading());
  QTRY_VERIFY(harness.visibleTexts().contains(QStringLiteral("Привет, Вера!")));
  QTRY_VERIFY(harness.find(QStringLiteral("composerField")));
  conversation->composer()->requestInputFocus();
  t.clock.advance(24ms);
  QTRY_VERIFY(harness.find(QStringLiteral("composerField"))->hasActiveFocus());
  for (const char c : QByteArray("Hi Dan"))
    QTest::keyClick(harness.view(), c);
  QTest::keyClick(harness.view(), Qt::Key_Return);
  QTRY_VERIFY(harness.visibleTexts().contains(QStringLiteral("Hi Dan")));
  // It reached the server: Dan's conversation loads it.
  QVERIFY(dan.open(vera.userId, QStringLiteral("Vera")));
  QTRY_VERIFY(dan.lastServerMessage() && dan.lastServerMessage()->text() == QStringLiteral("Hi Dan"));
  QTRY_VERIFY(conversation->messages()->size() == 2 && !conversation->messages()->at(1).isPending());
  harness.savePng(QStringLiteral("chat_in_home_ru"));
  AppLanguage::instance()->setEnglish();
  QTRY_VERIFY(harness.visibleTexts().contains(QStringLiteral("Message...")));
  harness.savePng(QStringLiteral("chat_in_home_en"));

  // Escape closes it: the pane shows its placeholder again.
  QTest::keyClick(harness.view(), Qt::Key_Escape);
  QTRY_VERIFY(!chats->conversation());
  QVERIFY2(harness.warnings().isEmpty(), qPrintable(harness.warnings().join("\n")));
}

QTEST_MAIN(ChatEndToEndTest)
#include "tst_chat_end_to_end.moc"
