// A signed-in user on the home screen against the real server: a message another user sends
// through the server's HTTP API shows in the dialog list at once, with its badge and preview.

#include "app_language.h"
#include "auth_api.h"
#include "chat_api.h"
#include "chat_realtime_service.h"
#include "chats_list_state.h"
#include "chats_realtime_handler.h"
#include "chats_screen_state.h"
#include "conversation_client.h"
#include "dialog_ordering.h"
#include "home_screen_state.h"
#include "reference_server.h"
#include "routes.h"
#include "secure_storage_service.h"
#include "task_outcome.h"
#include "test_context.h"
#include "view_harness.h"
#include "zentrel_app.h"

#include <QQuickItem>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QTest>

namespace {

QString newAccountKey() {
  QString key;
  for (int i = 0; i < 64; ++i)
    key += QString::number(QRandomGenerator::global()->bounded(16), 16);
  return key;
}

struct Account {
  qint64 id = 0;
  QString key;
};

std::optional<Account> newUser(const AppContext &context, const QString &firstName) {
  const AuthApi api(context);
  const QString key = newAccountKey();
  if (!awaitValue(api.ensureUser(key)))
    return std::nullopt;
  const std::optional<UserProfile> user = awaitValue(api.completeProfile(key, firstName, std::nullopt));
  return user ? std::optional<Account>({user->userId(), key}) : std::nullopt;
}

// Another user's client sending through the server's HTTP API, signed with that user's key.
bool sendAs(TestContext &client, const Account &sender, qint64 receiver, const QString &text) {
  client.credentials.setAccountKey(sender.key);
  return awaitDone(ChatApi(client.context).sendMessage(ChatMessageType::text, receiver, sender.id, text));
}

} // namespace

class TestChatsEndToEnd : public QObject {
  Q_OBJECT

private slots:
  void aMessageShowsAtOnceWithItsBadgeAndPreview() {
    AppLanguage::instance()->setRussian();
    ReferenceServer server;
    QVERIFY2(server.start(), qPrintable(server.error()));
    TestContext t(server.baseUrl());
    ChatRealtimeService realtime(&t.clock, t.context.api, &t.credentials);
    t.context.realtime = &realtime;
    // The screens outlive this function's connection object: they must not reach it any more.
    const auto detach = qScopeGuard([&] { t.context.realtime = nullptr; });

    TestContext others(server.baseUrl());
    const std::optional<Account> me = newUser(t.context, QStringLiteral("Алиса"));
    const std::optional<Account> boris = newUser(others.context, QStringLiteral("Борис"));
    const std::optional<Account> vera = newUser(others.context, QStringLiteral("Вера"));
    QVERIFY(me && boris && vera);
    QVERIFY(awaitDone(SecureStorageService(t.context).saveAccountKey(me->key)));
    QVERIFY(awaitDone(ChatApi(t.context).sendMessage(ChatMessageType::text, vera->id, me->id, QStringLiteral("Как дела?"))));
    QVERIFY(awaitDone(SecureStorageService(t.context).saveUserId(me->id)));

    registerRoutes(t.router, t.context);
    ZentrelApp app(&t.router);
    ViewHarness harness(QSize(1280, 720));
    t.router.go(QStringLiteral("/home"));
    QVERIFY(
        harness.loadWithProperties(appViewUrl("App", "Main"), {{QStringLiteral("app"), QVariant::fromValue(&app)}}));
    auto *home = qobject_cast<HomeScreenState *>(t.router.currentState());
    QVERIFY(home);
    QTRY_VERIFY(dialogListOf(*home));
    auto *chats = dialogListOf(*home);
    QTRY_COMPARE(chats->list()->dialogs().size(), 1);
    QTRY_COMPARE(realtime.state(), ChatRealtimeService::State::Open);
    QTRY_VERIFY(harness.visibleTexts().contains(QStringLiteral("Вы: Как дела?")));

    // Boris writes for the first time: his row comes with the event, before any reload.
    QVERIFY(sendAs(others, *boris, me->id, QStringLiteral("Привет, Алиса!")));
    QTRY_COMPARE(chats->list()->dialogs().size(), 2);
    QVERIFY(chats->realtime()->syncPending()); // the reload has not run: virtual time stands still
    const DialogRow row = chats->list()->dialogs()[0];
    QCOMPARE(row.userId(), boris->id);
    QCOMPARE(row->firstName(), QStringLiteral("Борис"));
    QCOMPARE(row->unreadCount(), 1);
    QTRY_VERIFY(harness.visibleTexts().contains(QStringLiteral("Привет, Алиса!")));
    QVERIFY(harness.visibleTexts().contains(QStringLiteral("Борис")));
    QVERIFY(harness.visibleTexts().contains(QStringLiteral("1")));
    harness.savePng(QStringLiteral("chats_end_to_end_ru"));

    // A second one raises the badge; then the debounced reload agrees with the server.
    QVERIFY(sendAs(others, *boris, me->id, QStringLiteral("Ты тут?")));
    QTRY_COMPARE(chats->list()->dialogs()[0]->unreadCount(), 2);
    QTRY_VERIFY(harness.visibleTexts().contains(QStringLiteral("Ты тут?")));
    t.clock.advance(std::chrono::milliseconds(900));
    QTRY_VERIFY(!chats->list()->reloadInFlight() && !chats->realtime()->syncPending());
    QCOMPARE(chats->list()->dialogs()[0]->unreadCount(), 2);
    QCOMPARE(chats->list()->dialogs()[0]->lastMessageText(), QStringLiteral("Ты тут?"));

    AppLanguage::instance()->setEnglish();
    QTRY_VERIFY(harness.visibleTexts().contains(QStringLiteral("You: Как дела?")));
    harness.savePng(QStringLiteral("chats_end_to_end_en"));

    // Opening it clears the badge; the next reload keeps it cleared.
    harness.click(harness.find(QStringLiteral("dialog-item-%1").arg(boris->id)));
    QCOMPARE(chats->list()->dialogs()[0]->unreadCount(), 0);
    QVERIFY(chats->hasSelection());
    chats->list()->reloadDialogs();
    QTRY_VERIFY(!chats->list()->reloadInFlight());
    QCOMPARE(chats->list()->dialogs()[0]->unreadCount(), 0);
    QVERIFY2(harness.warnings().isEmpty(), qPrintable(harness.warnings().join("\n")));
  }
};

QTEST_MAIN(TestChatsEndToEnd)
#include "tst_chats_end_to_end.moc"
