// The dialog list on the desktop against the real server and a real notification server: which
// messages notify, what the notification says, its click, and the unread count in the window
// title and on the launcher.

#include "app_language.h"
#include "app_window.h"
#include "chat_api.h"
#include "chats_desktop_alerts.h"
#include "chats_list_state.h"
#include "chats_realtime_handler.h"
#include "chats_screen_state.h"
#include "conversation_client.h"
#include "desktop_notifications.h"
#include "device_preferences.h"
#include "dialog_ordering.h"
#include "launcher_badge.h"
#include "message_markup.h"
#include "notification_daemon.h"
#include "reference_server.h"

#include <QTest>

#include <memory>

namespace {

// Waits on the server and the desktop: generous, for a machine busy with other builds.
constexpr int kWaitMs = 20000;

// The window is the edge here: the test says whether the user is in it.
class TestWindow final : public AppWindow {
public:
  bool isActive() const override { return active; }
  QString title() const override { return shownTitle; }
  void setTitle(const QString &title) override { shownTitle = title; }
  // Counted, not flagged, so that a test can compare with the number before its own click.
  void bringToFront() override { ++broughtToFront; }

  bool active = false;
  QString shownTitle = QStringLiteral("Zentrel");
  int broughtToFront = 0;
};

class RecordingBadge final : public LauncherBadge {
public:
  void setCount(qint64 count) override { counts.append(count); }
  QList<qint64> counts;
};

} // namespace

// One server, one notification server and Bob's running app serve all tests in this class. Alice
// and Vera only send, Bob receives, and what his app shows is checked. Unread counts and the open
// dialog carry over from test to test, so each test first sets the selection and the window state
// it needs.
class TestChatsDesktopAlerts : public QObject {
  Q_OBJECT

private:
  ReferenceServer m_server;
  NotificationDaemon m_daemon;
  std::unique_ptr<ConversationClient> m_alice;
  std::unique_ptr<ConversationClient> m_vera;
  std::unique_ptr<ConversationClient> m_bob;
  std::unique_ptr<SignedInApp> m_app;
  // These three point into objects owned by Bob's platform and are valid until cleanupTestCase
  // drops m_bob.
  TestWindow *m_window = nullptr;
  RecordingBadge *m_badge = nullptr;
  FreedesktopNotifications *m_notifier = nullptr;

  ChatsScreenState *chats() const { return m_app->chats(); }

  // Sends as `from` to Bob and waits until Bob's list shows it and every notification call ended.
  bool deliver(ConversationClient &from, const QString &text, ChatMessageType type = ChatMessageType::text) {
    const ChatApi api(from.t.context);
    std::optional<QString> voice;
    std::optional<qint64> duration;
    if (type == ChatMessageType::voice) {
      voice = QStringLiteral("UklGRgAAAABXQVZF");
      duration = 1200;
    }
    if (!awaitDone(api.sendMessage(type, m_bob->userId, from.userId, text, voice, duration)))
      return false;
    return QTest::qWaitFor(
        [&] {
          // The row is looked up on each poll, since a new message can move it or the list may not
          // hold it yet.
          const qsizetype at = DialogOrdering::indexOfUser(chats()->list()->dialogs(), from.userId);
          // A voice message leaves the last text empty. The wait tells old from new by the text
          // alone, so a sender's texts in a row have to differ.
          return at >= 0 && chats()->list()->dialogs()[at]->lastMessageText().value_or(QString()) ==
                                (type == ChatMessageType::voice ? QString() : text) &&
                 !m_notifier->busy();
        },
        kWaitMs);
  }

private slots:
  void initTestCase() {
    // The voice label expected below is Russian, so the language is set before anything is built.
    AppLanguage::instance()->setRussian();
    QVERIFY2(m_server.start(), qPrintable(m_server.error()));
    QVERIFY2(m_daemon.start(), qPrintable(m_daemon.error()));
    m_alice = std::make_unique<ConversationClient>(m_server.baseUrl(), QStringLiteral("Алиса"));
    m_vera = std::make_unique<ConversationClient>(m_server.baseUrl(), QStringLiteral("Вера"));
    // The callback fills in Bob's platform before his app is made. Each raw pointer is taken
    // before the move, as the unique_ptr is empty afterwards.
    m_bob = std::make_unique<ConversationClient>(m_server.baseUrl(), QStringLiteral("Борис"), [this](TestContext &t) {
      auto window = std::make_unique<TestWindow>();
      m_window = window.get();
      t.platform.window = std::move(window);
      auto badge = std::make_unique<RecordingBadge>();
      m_badge = badge.get();
      t.platform.launcherBadge = std::move(badge);
      // The notifier is the real one, so its calls go over the desktop bus to m_daemon, which was
      // started above.
      auto notifier = std::make_unique<FreedesktopNotifications>(
          QStringLiteral("Zentrel"), QStringLiteral("app.zentrel.Zentrel"), QStringLiteral("app.zentrel.Zentrel"));
      m_notifier = notifier.get();
      t.platform.notifications = std::move(notifier);
    });
    QVERIFY(m_alice->userId && m_vera->userId && m_bob->userId);
    // Both peers have written once, so both rows exist before the rules are tried.
    const ChatApi api(m_alice->t.context);
    QVERIFY(awaitDone(api.sendMessage(ChatMessageType::text, m_bob->userId, m_alice->userId, QStringLiteral("Привет"))));
    QVERIFY(awaitDone(ChatApi(m_vera->t.context)
                          .sendMessage(ChatMessageType::text, m_bob->userId, m_vera->userId, QStringLiteral("Привет"))));
    m_app = std::make_unique<SignedInApp>(*m_bob);
    QVERIFY(m_app->start());
    m_bob->realtime.connect(m_bob->userId);
    // Later tests rely on messages being pushed, so setup ends only with an open connection and
    // both rows in the list.
    QTRY_COMPARE_WITH_TIMEOUT(m_bob->realtime.state(), ChatRealtimeService::State::Open, kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(chats()->list()->dialogs().size(), 2, kWaitMs);
  }

  void cleanupTestCase() {
    // The app goes before the client it was built on. The reset can leave objects marked for
    // deleteLater, so those are deleted in between, while Bob still exists.
    m_app.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // the home screen goes first
    m_bob.reset();
  }

  // Runs before each test and each table row, so displayedCount starts from zero whatever the last
  // one left open.
  void init() { m_daemon.closeAllAndReadHistory(); }

  void notifiesUnlessTheDialogIsInUse_data() {
    QTest::addColumn<bool>("windowActive");
    QTest::addColumn<QString>("open"); // "", "alice" or "vera"
    QTest::addColumn<bool>("notifies");
    // A message stays silent only when the window is active and either its own dialog or no dialog
    // is open. An inactive window notifies in both of its rows.
    QTest::newRow("background, list") << false << QString() << true;
    QTest::newRow("background, its dialog open") << false << QStringLiteral("alice") << true;
    QTest::newRow("in use, another dialog open") << true << QStringLiteral("vera") << true;
    QTest::newRow("in use, its dialog open") << true << QStringLiteral("alice") << false;
    QTest::newRow("in use, only the list") << true << QString() << false;
  }
  void notifiesUnlessTheDialogIsInUse() {
    QFETCH(bool, windowActive);
    QFETCH(QString, open);
    QFETCH(bool, notifies);
    if (open.isEmpty())
      chats()->clearSelection();
    else
      chats()->openDialog(open == QLatin1String("alice") ? m_alice->userId : m_vera->userId);
    m_window->active = windowActive;
    // The row's tag makes the text unique, so deliver cannot take the previous row's message for
    // this one.
    const QString text = QStringLiteral("Сообщение: ") + QString::fromLatin1(QTest::currentDataTag());
    QVERIFY(deliver(*m_alice, text));
    QTRY_VERIFY_WITH_TIMEOUT(!m_notifier->busy(), kWaitMs);
    QCOMPARE(m_daemon.displayedCount(), notifies ? 1 : 0);
    if (notifies) {
      const QList<QVariantMap> history = m_daemon.closeAllAndReadHistory();
      QCOMPARE(history.value(0).value(QStringLiteral("summary")).toString(), QStringLiteral("Алиса"));
      QCOMPARE(history.value(0).value(QStringLiteral("body")).toString(), text);
    }
  }

  void ownMessagesFromAnotherDeviceNeverNotify() {
    chats()->clearSelection();
    m_window->active = false;
    // Bob on another device writes to Alice: his list moves, nothing pops up.
    const QString text = QStringLiteral("Пишу с телефона");
    // Sent through the bare API, past Bob's screen, so the list learns of it from the server.
    // deliver does not fit here, as it sends to Bob and looks for the sender's row.
    QVERIFY(awaitDone(
        ChatApi(m_bob->t.context).sendMessage(ChatMessageType::text, m_alice->userId, m_bob->userId, text)));
    // The list has to move first: a count of zero before that would prove nothing.
    QTRY_VERIFY_WITH_TIMEOUT(chats()->list()->dialogs()[0]->lastMessageText() == text, kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!m_notifier->busy(), kWaitMs);
    QCOMPARE(m_daemon.displayedCount(), 0);
  }

  void theSettingTurnsThemOffAndOnAgain() {
    chats()->clearSelection();
    m_window->active = false;
    DevicePreferences &preferences = *m_bob->t.preferences;
    preferences.setNotificationsEnabled(false);
    // deliver waits for the row to change, so zero means suppressed and not merely late.
    QVERIFY(deliver(*m_alice, QStringLiteral("Не видно")));
    QCOMPARE(m_daemon.displayedCount(), 0);
    preferences.setNotificationsEnabled(true);
    QVERIFY(deliver(*m_alice, QStringLiteral("Снова видно")));
    QTRY_COMPARE_WITH_TIMEOUT(m_daemon.displayedCount(), 1, kWaitMs);
  }

  void theBodyIsThePreviewWithoutMarkersAndOneNotificationPerDialog() {
    chats()->clearSelection();
    m_window->active = false;
    ReplySnapshot quoted;
    quoted.messageId = 1;
    quoted.senderUserId = m_bob->userId;
    quoted.senderLabel = QStringLiteral("Борис");
    quoted.previewText = QStringLiteral("Привет");
    QVERIFY(deliver(*m_alice, MessageMarkup::forwardMarker(QStringLiteral("Вера")) + MessageMarkup::replyMarker(quoted) +
                                  QStringLiteral("Смотри, что пишут")));
    QCOMPARE(m_daemon.closeAllAndReadHistory().value(0).value(QStringLiteral("body")).toString(),
             QStringLiteral("Смотри, что пишут"));
    // There is no text to show, so the body is the label for the type, in the interface language.
    QVERIFY(deliver(*m_alice, QString(), ChatMessageType::voice));
    QCOMPARE(m_daemon.closeAllAndReadHistory().value(0).value(QStringLiteral("body")).toString(),
             QStringLiteral("Голосовое сообщение"));

    // A dialog's newer message replaces its notification; another dialog has its own.
    QVERIFY(deliver(*m_alice, QStringLiteral("Первое")));
    QVERIFY(deliver(*m_alice, QStringLiteral("Второе")));
    QCOMPARE(m_daemon.displayedCount(), 1);
    QVERIFY(deliver(*m_vera, QStringLiteral("И от меня")));
    QCOMPARE(m_daemon.displayedCount(), 2);
    const QList<QVariantMap> history = m_daemon.closeAllAndReadHistory();
    QStringList newest;
    // The history may also hold notifications that were replaced or closed earlier, so only its
    // first two are read; the size check keeps a short history from being indexed past its end.
    for (qsizetype i = 0; i < 2 && i < history.size(); ++i)
      newest << history[i].value(QStringLiteral("summary")).toString() + QLatin1Char(':') +
                    history[i].value(QStringLiteral("body")).toString();
    newest.sort();
    QCOMPARE(newest, (QStringList{QStringLiteral("Алиса:Второе"), QStringLiteral("Вера:И от меня")}));
  }

  void aClickBringsTheWindowForwardAndOpensTheDialog() {
    chats()->clearSelection();
    m_window->active = false;
    const int before = m_window->broughtToFront;
    QVERIFY(deliver(*m_vera, QStringLiteral("Открой меня")));
    QCOMPARE(m_daemon.displayedCount(), 1);
    QVERIFY(m_daemon.clickNewest());
    QTRY_COMPARE_WITH_TIMEOUT(chats()->selectedUserIdOrZero(), m_vera->userId, kWaitMs);
    // Not waited for: by the time the dialog is selected, the window must already have come
    // forward, and exactly once.
    QCOMPARE(m_window->broughtToFront, before + 1);
    // Opening the dialog took its notification away.
    QTRY_VERIFY_WITH_TIMEOUT(!m_notifier->busy(), kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(m_daemon.displayedCount(), 0, kWaitMs);
  }

  void theTitleAndTheLauncherCountWhatIsUnread() {
    m_window->active = true;
    // Earlier tests leave unread messages behind. Opening both dialogs in turn reads them, and a
    // title without a number means that none is left.
    chats()->openDialog(m_alice->userId);
    chats()->openDialog(m_vera->userId);
    QTRY_COMPARE_WITH_TIMEOUT(m_window->shownTitle, QStringLiteral("Zentrel"), kWaitMs);
    chats()->clearSelection();

    QVERIFY(deliver(*m_alice, QStringLiteral("Раз")));
    QTRY_COMPARE_WITH_TIMEOUT(m_window->shownTitle, QStringLiteral("Zentrel (1)"), kWaitMs);
    QVERIFY(deliver(*m_alice, QStringLiteral("Два")));
    QVERIFY(deliver(*m_vera, QStringLiteral("Три")));
    // Messages are counted, not dialogs: two from Alice and one from Vera make 3.
    QTRY_COMPARE_WITH_TIMEOUT(m_window->shownTitle, QStringLiteral("Zentrel (3)"), kWaitMs);
    QCOMPARE(m_badge->counts.last(), 3);

    chats()->openDialog(m_alice->userId); // reading Alice's two
    QTRY_COMPARE_WITH_TIMEOUT(m_window->shownTitle, QStringLiteral("Zentrel (1)"), kWaitMs);
    // A message to the open dialog is read as it comes.
    QVERIFY(deliver(*m_alice, QStringLiteral("Четыре")));
    QCOMPARE(m_window->shownTitle, QStringLiteral("Zentrel (1)"));
    chats()->openDialog(m_vera->userId);
    QTRY_COMPARE_WITH_TIMEOUT(m_window->shownTitle, QStringLiteral("Zentrel"), kWaitMs);
    QCOMPARE(m_badge->counts.last(), 0);
    // The reloads that follow agree with the server.
    QVERIFY(QTest::qWaitFor(
        [&] {
          // Each poll moves Bob's clock on by 300 ms, so syncs delayed on that clock fall due and
          // the wait can end.
          m_bob->t.clock.advance(std::chrono::milliseconds(300));
          return !chats()->list()->reloadInFlight() && !chats()->realtime()->syncPending();
        },
        kWaitMs));
    // The reload brings the server's own counts; a dialog not marked read there would put a number
    // back in the title.
    QCOMPARE(m_window->shownTitle, QStringLiteral("Zentrel"));
  }

};

QTEST_MAIN(TestChatsDesktopAlerts)
#include "tst_chats_desktop_alerts.moc"
