// Drafts in the signed-in application, through its real views against the real server: what
// was typed and not sent stays with its dialog across a switch and a restart, the list row
// says so in place of the last message, and sending clears it.

#include "app_language.h"
#include "chat_api.h"
#include "chat_composer.h"
#include "chat_drafts.h"
#include "chat_message_store.h"
#include "chat_screen_state.h"
#include "chats_list_state.h"
#include "chats_screen_state.h"
#include "conversation_client.h"
#include "message_list_model.h"
#include "reference_server.h"
#include "view_harness.h"

#include <QFile>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>

#include <memory>

// Waits on the server and the views: generous, for a machine busy with other builds.
constexpr int kWaitMs = 20000;

class TestChatsDrafts : public QObject {
  Q_OBJECT

private:
  ReferenceServer m_server;
  std::unique_ptr<ConversationClient> m_me;
  std::unique_ptr<ConversationClient> m_anna;
  std::unique_ptr<ConversationClient> m_boris;
  std::unique_ptr<SignedInApp> m_app;

  ChatsScreenState *chats() const { return m_app->chats(); }
  QQuickView *window() const { return m_app->harness().view(); }
  ChatScreenState *conversation() const { return qobject_cast<ChatScreenState *>(chats()->conversation()); }
  QQuickItem *find(const QString &name) const { return m_app->harness().find(name); }

  bool startApp() {
    m_app = std::make_unique<SignedInApp>(*m_me);
    if (!m_app->start() || !QTest::qWaitFor([&] { return chats()->list()->dialogs().size() == 2; }, kWaitMs) ||
        !QTest::qWaitForWindowExposed(window()))
      return false;
    window()->requestActivate();
    return true;
  }
  void stopApp() {
    m_app.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // the home screen goes first
  }

  // Typed key by key into whatever has the focus.
  void type(const QString &text) {
    for (const QChar c : text)
      QTest::keyClick(window(), c.toLatin1());
  }

  // Opens the dialog and puts the focus in its composer field, once it has loaded.
  QQuickItem *openWithFocus(qint64 peer) {
    chats()->openDialog(peer);
    if (!QTest::qWaitFor([&] { return conversation() && conversation()->peerUserId() == peer &&
                                      !conversation()->store()->isLoading(); },
                         kWaitMs))
      return nullptr;
    QQuickItem *field = find(QStringLiteral("composerField"));
    if (!field)
      return nullptr;
    field->forceActiveFocus();
    return QTest::qWaitFor([&] { return field->hasActiveFocus(); }, kWaitMs) ? field : nullptr;
  }

  // The row's draft line: its label and text, or nothing while the row shows its last message.
  std::optional<QString> rowDraft(qint64 peer) const {
    QQuickItem *row = find(QStringLiteral("dialog-item-%1").arg(peer));
    QQuickItem *draft = row ? findItem(row, QStringLiteral("dialogDraft")) : nullptr;
    if (!draft || !draft->isVisible())
      return std::nullopt;
    QString shown;
    for (QQuickItem *part : draft->childItems())
      shown += part->property("text").toString();
    return shown;
  }

private slots:
  void initTestCase() {
    AppLanguage::instance()->setEnglish();
    QVERIFY2(m_server.start(), qPrintable(m_server.error()));
    m_me = std::make_unique<ConversationClient>(m_server.baseUrl(), QStringLiteral("Me"));
    m_anna = std::make_unique<ConversationClient>(m_server.baseUrl(), QStringLiteral("Anna"));
    m_boris = std::make_unique<ConversationClient>(m_server.baseUrl(), QStringLiteral("Boris"));
    for (ConversationClient *peer : {m_anna.get(), m_boris.get()})
      QVERIFY(awaitDone(ChatApi(peer->t.context)
                            .sendMessage(ChatMessageType::text, m_me->userId, peer->userId,
                                         QStringLiteral("Hello from ") + QString::number(peer->userId))));
    // An own message to edit later.
    QVERIFY(awaitDone(ChatApi(m_me->t.context)
                          .sendMessage(ChatMessageType::text, m_anna->userId, m_me->userId, QStringLiteral("Sent earlier"))));
    QVERIFY(startApp());
  }

  void cleanupTestCase() {
    stopApp();
    m_me.reset();
  }

  void aDraftStaysWithItsDialogAcrossASwitch() {
    const qint64 anna = m_anna->userId;
    QQuickItem *field = openWithFocus(anna);
    QVERIFY(field);
    type(QStringLiteral("half a reply"));
    QTRY_COMPARE_WITH_TIMEOUT(conversation()->composer()->text(), QStringLiteral("half a reply"), kWaitMs);

    QVERIFY(openWithFocus(m_boris->userId));
    QTRY_COMPARE_WITH_TIMEOUT(find(QStringLiteral("composerField"))->property("text").toString(), QString(), kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(rowDraft(anna), std::optional<QString>(QStringLiteral("Draft: half a reply")), kWaitMs);
    QCOMPARE(rowDraft(m_boris->userId), std::nullopt);
    m_app->harness().savePng(QStringLiteral("dialog_list_draft"));

    field = openWithFocus(anna);
    QVERIFY(field);
    QTRY_COMPARE_WITH_TIMEOUT(field->property("text").toString(), QStringLiteral("half a reply"), kWaitMs);
    QCOMPARE(field->property("cursorPosition").toInt(), QStringLiteral("half a reply").size());
    // Typing on goes on from the end.
    type(QStringLiteral("!"));
    QTRY_COMPARE_WITH_TIMEOUT(rowDraft(anna), std::optional<QString>(QStringLiteral("Draft: half a reply!")), kWaitMs);
  }

  void editingAMessageLeavesTheDraftAlone() {
    const qint64 anna = m_anna->userId;
    QVERIFY(openWithFocus(anna));
    ChatScreenState *state = conversation();
    QTRY_VERIFY_WITH_TIMEOUT(state->messages()->size() >= 2, kWaitMs);
    const ChatMessage own = state->messages()->at(state->messages()->size() - 1);
    QCOMPARE(own.text(), QStringLiteral("Sent earlier"));
    state->composer()->beginEdit(own);
    QCOMPARE(state->composer()->text(), QStringLiteral("Sent earlier"));
    type(QStringLiteral(" and edited"));
    QCOMPARE(m_me->t.drafts->text(m_me->userId, anna), QStringLiteral("half a reply!"));
    // Leaving mid-edit drops the edit; the draft is what comes back.
    QVERIFY(openWithFocus(m_boris->userId));
    QVERIFY(openWithFocus(anna));
    QTRY_COMPARE_WITH_TIMEOUT(conversation()->composer()->text(), QStringLiteral("half a reply!"), kWaitMs);
    QCOMPARE(conversation()->composer()->mode(), ChatComposer::Mode::Plain);
  }

  void aDraftSurvivesARestart() {
    const qint64 boris = m_boris->userId;
    QVERIFY(openWithFocus(boris));
    type(QStringLiteral("for later"));
    QTRY_COMPARE_WITH_TIMEOUT(conversation()->composer()->text(), QStringLiteral("for later"), kWaitMs);
    stopApp();
    // A new process: the drafts come from the file alone.
    TestContext &t = m_me->t;
    const std::optional<QString> path = t.drafts->filePath(m_me->userId);
    t.drafts.reset();
    t.drafts = std::make_unique<ChatDrafts>(t.clock, t.platform.appDirectories.get());
    t.context.drafts = t.drafts.get();
    const bool started = startApp();
    QVERIFY(path && QFile::exists(*path));
    QCOMPARE(QFile::permissions(*path) & 0x0077, QFileDevice::Permissions());
    QVERIFY(started);
    QTRY_COMPARE_WITH_TIMEOUT(rowDraft(boris), std::optional<QString>(QStringLiteral("Draft: for later")), kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(rowDraft(m_anna->userId), std::optional<QString>(QStringLiteral("Draft: half a reply!")), kWaitMs);
    QQuickItem *field = openWithFocus(boris);
    QVERIFY(field);
    QTRY_COMPARE_WITH_TIMEOUT(field->property("text").toString(), QStringLiteral("for later"), kWaitMs);
    QCOMPARE(field->property("cursorPosition").toInt(), QStringLiteral("for later").size());
  }

  void sendingClearsTheDraft() {
    QVERIFY(m_app);
    const qint64 boris = m_boris->userId;
    QVERIFY(openWithFocus(boris));
    QTRY_COMPARE_WITH_TIMEOUT(conversation()->composer()->text(), QStringLiteral("for later"), kWaitMs);
    QTest::keyClick(window(), Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(rowDraft(boris), std::nullopt, kWaitMs);
    QCOMPARE(m_me->t.drafts->text(m_me->userId, boris), QString());
    // The row shows the sent message again.
    QQuickItem *row = find(QStringLiteral("dialog-item-%1").arg(boris));
    QVERIFY(row);
    QTRY_COMPARE_WITH_TIMEOUT(findItem(row, QStringLiteral("dialogPreview"))->property("text").toString(),
                              QStringLiteral("You: for later"), kWaitMs);
    QVERIFY(findItem(row, QStringLiteral("dialogPreview"))->isVisible());
    // Switching away and back brings nothing back.
    QVERIFY(openWithFocus(m_anna->userId));
    QVERIFY(openWithFocus(boris));
    QCOMPARE(conversation()->composer()->text(), QString());
  }
};

QTEST_MAIN(TestChatsDrafts)
#include "tst_chats_drafts.moc"
