// Message actions between real clients and the real server: what one user does from a message's
// menu (edit, pin for both, unpin, delete for both or only for oneself, forward to the open
// dialog and to someone found by search) shows on the other side.

#include "app_language.h"
#include "auth_api.h"
#include "chat_api.h"
#include "chat_composer.h"
#include "chat_message_store.h"
#include "chat_realtime_service.h"
#include "chat_screen_state.h"
#include "chats_list_state.h"
#include "chats_screen_state.h"
#include "conversation_client.h"
#include "forward_target_dialog_state.h"
#include "home_screen_state.h"
#include "message_actions.h"
#include "message_forwarding.h"
#include "message_list_model.h"
#include "message_markup.h"
#include "reference_server.h"
#include "routes.h"
#include "secure_storage_service.h"
#include "task_outcome.h"
#include "test_context.h"
#include "ui_request_slot.h"
#include "view_harness.h"
#include "zentrel_app.h"

#include <QQuickItem>
#include <QQuickView>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QTest>

using namespace std::chrono_literals;

namespace {
// Round trips through the real server, which a loaded machine can slow well past QTest's 5 s;
// each wait still ends as soon as its condition holds.
constexpr int kLiveWaitMs = 20000;

struct Client : ConversationClient {
  using ConversationClient::ConversationClient;

  bool open(qint64 peer, const QString &title) {
    return ConversationClient::open(peer, title, [this](const UserProfile &user) { opened.append(user.userId()); });
  }

  MessageActions &actions() { return *state->actions(); }
  UiRequest *request() { return actions().requests()->activeRequest(); }
  std::optional<ChatMessage> withBody(const QString &body) const {
    for (qsizetype i = 0; i < model().size(); ++i)
      if (model().payloadAt(i).text == body)
        return model().at(i);
    return std::nullopt;
  }
  // Opens the message's menu and picks an entry.
  bool choose(const ChatMessage &message, const QString &value) {
    actions().handleSecondaryClick(message.id(), 10, 10);
    if (!request() || request()->kind() != QLatin1String("messageMenu"))
      return false;
    request()->resolve(value);
    return true;
  }

  QList<qint64> opened;
};

void collect(QQuickItem *item, const QString &name, QList<QQuickItem *> &out) {
  if (item->objectName() == name)
    out.append(item);
  for (QQuickItem *child : item->childItems())
    collect(child, name, out);
}

QQuickItem *visibleItem(ViewHarness &h, const QString &name) {
  QList<QQuickItem *> all;
  collect(h.view()->contentItem(), name, all);
  for (QQuickItem *item : all)
    if (item->isVisible())
      return item;
  return nullptr;
}

QPoint bubbleCentre(ViewHarness &h, qint64 messageId) {
  QList<QQuickItem *> rows;
  collect(h.view()->contentItem(), QStringLiteral("messageRow"), rows);
  for (QQuickItem *row : rows) {
    if (!row->isVisible() || row->property("messageId").toLongLong() != messageId)
      continue;
    QQuickItem *bubble = findItem(row, QStringLiteral("messageBubble"));
    return bubble->mapToScene(QPointF(bubble->width() / 2, bubble->height() / 2)).toPoint();
  }
  return {};
}

const QVariantMap kForBoth{{"confirmed", true}, {"forBoth", true}};
const QVariantMap kForMe{{"confirmed", true}, {"forBoth", false}};

} // namespace

class MessageActionsEndToEndTest : public QObject {
  Q_OBJECT

private slots:
  void initTestCase() { QVERIFY2(m_server.start(), qPrintable(m_server.error())); }
  void everyActionShowsOnTheOtherSide();
  void fromTheApplicationWithTheMouse();

private:
  ReferenceServer m_server;
};

void MessageActionsEndToEndTest::everyActionShowsOnTheOtherSide() {
  AppLanguage::instance()->setEnglish();
  const auto russian = qScopeGuard([] { AppLanguage::instance()->setRussian(); });
  Client alice(m_server.baseUrl(), QStringLiteral("Alice"));
  Client bob(m_server.baseUrl(), QStringLiteral("Bob"));
  Client carl(m_server.baseUrl(), QStringLiteral("Carlotta"));
  QVERIFY(alice.userId && bob.userId && carl.userId);
  const ChatApi api(bob.t.context);
  QVERIFY(awaitDone(api.sendMessage(ChatMessageType::text, alice.userId, bob.userId, QStringLiteral("Lunch at one?"))));
  QVERIFY(awaitDone(
      ChatApi(alice.t.context)
          .sendMessage(ChatMessageType::text, bob.userId, alice.userId, QStringLiteral("Sure, the usual place"))));
  QVERIFY(awaitDone(ChatApi(alice.t.context)
                        .sendMessage(ChatMessageType::text, bob.userId, alice.userId, QStringLiteral("typo here"))));
  QVERIFY(alice.open(bob.userId, QStringLiteral("Bob")));
  QVERIFY(bob.open(alice.userId, QStringLiteral("Alice")));
  QCOMPARE(bob.model().size(), 3);

  // Edit from the menu: the composer takes the body, Enter saves it, Bob sees it edited.
  QVERIFY(alice.choose(*alice.withBody("Sure, the usual place"), "edit"));
  QCOMPARE(alice.state->composer()->text(), QStringLiteral("Sure, the usual place"));
  alice.state->composer()->setText(QStringLiteral("Sure, the new place on the corner"));
  alice.state->composer()->send();
  QTRY_VERIFY_WITH_TIMEOUT(bob.withBody("Sure, the new place on the corner"), kLiveWaitMs);
  QVERIFY(bob.withBody("Sure, the new place on the corner")->editedAt().has_value());

  // Pin for both: Bob's pinned bar shows it; unpinning from the menu clears it on both sides.
  const ChatMessage lunch = *alice.withBody("Lunch at one?");
  QVERIFY(alice.choose(lunch, "pin"));
  QCOMPARE(alice.request()->kind(), QStringLiteral("pinConfirmation"));
  alice.request()->resolve(kForBoth);
  QCOMPARE(alice.state->store()->pinnedMessageId(), std::optional<qint64>(lunch.id()));
  QTRY_COMPARE_WITH_TIMEOUT(bob.state->store()->pinnedMessageId(), std::optional<qint64>(lunch.id()), kLiveWaitMs);
  QVERIFY(bob.state->store()->hasPinnedMessage());
  QVERIFY(bob.choose(*bob.withBody("Lunch at one?"), "pin"));
  QVERIFY(!bob.request());
  QTRY_VERIFY_WITH_TIMEOUT(!alice.state->store()->pinnedMessageId(), kLiveWaitMs);

  // Delete for both: gone from Bob's list too.
  QVERIFY(alice.choose(*alice.withBody("typo here"), "delete"));
  QCOMPARE(alice.request()->kind(), QStringLiteral("deleteConfirmation"));
  alice.request()->resolve(kForBoth);
  QVERIFY(!alice.withBody("typo here"));
  QTRY_VERIFY_WITH_TIMEOUT(!bob.withBody("typo here"), kLiveWaitMs);
  QVERIFY(alice.settle());
  QVERIFY(!alice.withBody("typo here"));

  // Forward to the open dialog: her own message, labelled "You" as she wrote it.
  QVERIFY(alice.choose(*alice.withBody("Sure, the new place on the corner"), "forward"));
  QCOMPARE(alice.request()->kind(), QStringLiteral("forwardTarget"));
  ForwardTargetDialogState *dialog = alice.state->forwarding()->targetDialog();
  QTRY_VERIFY_WITH_TIMEOUT(!dialog->dialogsLoading(), kLiveWaitMs);
  QVERIFY(dialog->profileFor(bob.userId));
  alice.request()->resolve(bob.userId);
  QTRY_COMPARE_WITH_TIMEOUT(bob.model().size(), 3, kLiveWaitMs);
  const ParsedMessagePayload forwarded = MessageMarkup::parseMessagePayload(bob.model().at(2).text());
  QVERIFY(forwarded.forward);
  QCOMPARE(forwarded.forward->senderLabel, QStringLiteral("You"));
  QCOMPARE(forwarded.text, QStringLiteral("Sure, the new place on the corner"));
  QVERIFY(alice.opened.isEmpty());

  // Forward two selected messages to someone found by search: she sees them, oldest first,
  // and Alice's host is asked to open that dialog.
  QVERIFY(alice.settle());
  alice.state->setSelectedMessageIds({alice.withBody("Lunch at one?")->id(), alice.model().at(2).id()});
  alice.actions().forwardSelectedMessages();
  dialog = alice.state->forwarding()->targetDialog();
  dialog->setSearchText(QStringLiteral("carlot"));
  alice.t.clock.advance(260ms);
  QTRY_VERIFY_WITH_TIMEOUT(dialog->profileFor(carl.userId), kLiveWaitMs);
  alice.request()->resolve(carl.userId);
  QTRY_COMPARE_WITH_TIMEOUT(alice.opened, QList<qint64>{carl.userId}, kLiveWaitMs);
  QVERIFY(!alice.state->selectionMode());
  QVERIFY(carl.open(alice.userId, QStringLiteral("Alice")));
  QCOMPARE(carl.model().size(), 2);
  const ParsedMessagePayload first = MessageMarkup::parseMessagePayload(carl.model().at(0).text());
  QCOMPARE(first.forward->senderLabel, QStringLiteral("Bob"));
  QCOMPARE(first.text, QStringLiteral("Lunch at one?"));
  // A forward forwarded again carries one marker, the new one: Alice's own message, "You".
  const ParsedMessagePayload second = MessageMarkup::parseMessagePayload(carl.model().at(1).text());
  QCOMPARE(second.forward->senderLabel, QStringLiteral("You"));
  QCOMPARE(second.text, QStringLiteral("Sure, the new place on the corner"));

  // Delete only for oneself: Bob's copy goes, Alice keeps hers.
  QVERIFY(bob.settle());
  QVERIFY(bob.choose(*bob.withBody("Lunch at one?"), "delete"));
  bob.request()->resolve(kForMe);
  QVERIFY(!bob.withBody("Lunch at one?"));
  QVERIFY(bob.settle());
  QVERIFY(!bob.withBody("Lunch at one?"));
  QVERIFY(alice.settle());
  QVERIFY(alice.withBody("Lunch at one?"));
}

void MessageActionsEndToEndTest::fromTheApplicationWithTheMouse() {
  Client vera(m_server.baseUrl(), QStringLiteral("Vera"));
  Client dan(m_server.baseUrl(), QStringLiteral("Dan"));
  Client eva(m_server.baseUrl(), QStringLiteral("Eva"));
  QVERIFY(vera.userId && dan.userId && eva.userId);
  QVERIFY(awaitDone(
      ChatApi(dan.t.context)
          .sendMessage(ChatMessageType::text, vera.userId, dan.userId, QStringLiteral("Встречаемся в семь"))));
  QVERIFY(awaitDone(
      ChatApi(eva.t.context).sendMessage(ChatMessageType::text, vera.userId, eva.userId, QStringLiteral("Привет!"))));
  QVERIFY(dan.open(vera.userId, QStringLiteral("Vera")));

  // Vera's application, signed in, on its home screen; she opens Dan's dialog.
  SignedInApp veraApp(vera);
  QVERIFY(veraApp.start());
  ViewHarness &harness = veraApp.harness();
  ChatsScreenState *chats = veraApp.chats();
  QTRY_COMPARE_WITH_TIMEOUT(chats->list()->dialogs().size(), 2, kLiveWaitMs);
  harness.click(harness.find(QStringLiteral("dialog-item-%1").arg(dan.userId)));
  QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<ChatScreenState *>(chats->conversation()), kLiveWaitMs);
  auto *conversation = qobject_cast<ChatScreenState *>(chats->conversation());
  QTRY_VERIFY_WITH_TIMEOUT(!conversation->store()->isLoading(), kLiveWaitMs);
  const qint64 meeting = conversation->messages()->at(0).id();
  QTRY_VERIFY_WITH_TIMEOUT(!bubbleCentre(harness, meeting).isNull(), kLiveWaitMs);

  // Right click, Pin, "Also pin for Dan", Pin: Dan's conversation shows it pinned.
  QTest::mouseClick(harness.view(), Qt::RightButton, Qt::NoModifier, bubbleCentre(harness, meeting));
  QTRY_VERIFY_WITH_TIMEOUT(visibleItem(harness, "menuEntry-pin"), kLiveWaitMs);
  harness.click(visibleItem(harness, "menuEntry-pin"));
  QTRY_VERIFY_WITH_TIMEOUT(visibleItem(harness, "alsoForPeer"), kLiveWaitMs);
  harness.click(visibleItem(harness, "alsoForPeer"));
  harness.click(visibleItem(harness, "confirmAccept"));
  QTRY_VERIFY_WITH_TIMEOUT(harness.find("pinnedBar") && harness.find("pinnedBar")->isVisible(), kLiveWaitMs);
  QTRY_COMPARE_WITH_TIMEOUT(dan.state->store()->pinnedMessageId(), std::optional<qint64>(meeting), kLiveWaitMs);

  // Right click, Select, Forward 1 in the selection bar, Eva in the dialog: the pane opens
  // Eva's dialog, where the forwarded message names Dan.
  QTest::mouseClick(harness.view(), Qt::RightButton, Qt::NoModifier, bubbleCentre(harness, meeting));
  QTRY_VERIFY_WITH_TIMEOUT(visibleItem(harness, "menuEntry-select"), kLiveWaitMs);
  harness.click(visibleItem(harness, "menuEntry-select"));
  QTRY_VERIFY_WITH_TIMEOUT(visibleItem(harness, "selectionForward"), kLiveWaitMs);
  harness.grab();
  QVERIFY(harness.savePng(QStringLiteral("message_actions_in_home_ru")));
  harness.click(visibleItem(harness, "selectionForward"));
  QTRY_VERIFY_WITH_TIMEOUT(visibleItem(harness, QStringLiteral("forwardTarget-%1").arg(eva.userId)), kLiveWaitMs);
  harness.grab();
  QVERIFY(harness.savePng(QStringLiteral("message_forward_in_home_ru")));
  harness.click(visibleItem(harness, QStringLiteral("forwardTarget-%1").arg(eva.userId)));
  QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<ChatScreenState *>(chats->conversation()) &&
                               qobject_cast<ChatScreenState *>(chats->conversation())->peerUserId() == eva.userId,
                           kLiveWaitMs);
  QVERIFY(eva.open(vera.userId, QStringLiteral("Vera")));
  QTRY_COMPARE_WITH_TIMEOUT(eva.model().size(), 2, kLiveWaitMs);
  const ParsedMessagePayload forwarded = MessageMarkup::parseMessagePayload(eva.model().at(1).text());
  QVERIFY(forwarded.forward);
  QCOMPARE(forwarded.forward->senderLabel, QStringLiteral("Dan"));
  QCOMPARE(forwarded.text, QStringLiteral("Встречаемся в семь"));
  QTRY_VERIFY_WITH_TIMEOUT(harness.visibleTexts().contains(QStringLiteral("Переслано от Dan")), kLiveWaitMs);
  harness.grab();
  QVERIFY(harness.savePng(QStringLiteral("message_forwarded_in_home_ru")));
  QVERIFY2(harness.warnings().isEmpty(), qPrintable(harness.warnings().join("\n")));
}

QTEST_MAIN(MessageActionsEndToEndTest)
#include "tst_message_actions_end_to_end.moc"
