// The keyboard of the signed-in application, driven through its real views against the real
// server: Ctrl+F to the search, Alt+Up/Down and Ctrl+(Shift+)Tab through the dialogs in list
// order, Up in the empty composer to edit one's own newest message.

#include "app_language.h"
#include "chat_api.h"
#include "chat_composer.h"
#include "chat_message_store.h"
#include "chat_screen_state.h"
#include "chats_list_state.h"
#include "message_list_model.h"
#include "chats_screen_state.h"
#include "conversation_client.h"
#include "reference_server.h"
#include "view_harness.h"

#include <QQuickItem>
#include <QQuickView>
#include <QTest>

#include <memory>

// Waits on the server and the views: generous, for a machine busy with other builds.
constexpr int kWaitMs = 20000;

// The slots share one server, one signed-in window and three peers, and Qt Test runs them in
// declaration order, so selection, focus and messages left by one slot are still there for the
// next. A slot that needs a certain start, such as no open dialog, has to set it up itself.
class TestChatsKeyboard : public QObject {
  Q_OBJECT

private:
  ReferenceServer m_server;
  // Declared before m_app, which is built from *m_me, so member destruction in reverse order also
  // takes the application down before its client.
  std::unique_ptr<ConversationClient> m_me;
  // Shared pointers because QList needs elements it can copy.
  QList<std::shared_ptr<ConversationClient>> m_peers;
  std::unique_ptr<SignedInApp> m_app;

  ChatsScreenState *chats() const { return m_app->chats(); }
  QQuickView *window() const { return m_app->harness().view(); }
  // The list's peers in list order.
  QList<qint64> order() const {
    QList<qint64> ids;
    for (const DialogRow &row : chats()->list()->dialogs())
      ids << row.userId();
    return ids;
  }
  // Null while no conversation is open, since qobject_cast passes null through; the composer test
  // waits on exactly that.
  ChatScreenState *conversation() const { return qobject_cast<ChatScreenState *>(chats()->conversation()); }

private slots:
  void initTestCase() {
    AppLanguage::instance()->setEnglish();
    QVERIFY2(m_server.start(), qPrintable(m_server.error()));
    m_me = std::make_unique<ConversationClient>(m_server.baseUrl(), QStringLiteral("Me"));
    for (const char *name : {"Anna", "Boris", "Vera"}) {
      auto peer = std::make_shared<ConversationClient>(m_server.baseUrl(), QString::fromLatin1(name));
      QVERIFY(peer->userId);
      // The receiver comes before the sender in sendMessage(): each peer writes one message to me,
      // which gives the account three dialogs on the server before the application starts.
      QVERIFY(awaitDone(ChatApi(peer->t.context)
                            .sendMessage(ChatMessageType::text, m_me->userId, peer->userId,
                                         QStringLiteral("Hello from ") + QString::fromLatin1(name))));
      m_peers << peer;
    }
    m_app = std::make_unique<SignedInApp>(*m_me);
    QVERIFY(m_app->start());
    QTRY_COMPARE_WITH_TIMEOUT(chats()->list()->dialogs().size(), 3, kWaitMs);
    QVERIFY(QTest::qWaitForWindowExposed(window()));
    // Items get active focus only in a window that has the focus itself, and activation is
    // asynchronous; the waits in the slots allow for it.
    window()->requestActivate();
  }

  void cleanupTestCase() {
    // The screens may be released through deleteLater(), and no event loop runs here to carry that
    // out. The posted deletions are therefore flushed by hand, while the client behind the
    // application still exists.
    m_app.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // the home screen goes first
    m_me.reset();
  }

  void ctrlFFocusesTheSearch() {
    QQuickItem *search = m_app->harness().find(QStringLiteral("searchField"));
    QVERIFY(search);
    // Without this check the slot would also pass if the field had the focus from the start.
    QVERIFY(!search->hasActiveFocus());
    QTest::keyClick(window(), Qt::Key_F, Qt::ControlModifier);
    QTRY_VERIFY_WITH_TIMEOUT(search->hasActiveFocus(), kWaitMs);
  }

  void altArrowsAndCtrlTabWalkTheList() {
    // Taken once, before the first key: the expected ids below hold as long as walking the list
    // does not reorder it.
    const QList<qint64> ids = order();
    QCOMPARE(ids.size(), 3);
    chats()->clearSelection();
    struct Step {
      Qt::Key key;
      Qt::KeyboardModifiers modifiers;
      qint64 expected;
    };
    // One walk in which each step starts where the previous one ended: 0, 1, 2, 2, 1, 0, 0 as
    // indexes into ids. Qt reports Shift+Tab as Key_Backtab, hence that key for the backward step.
    const QList<Step> steps = {
        {Qt::Key_Down, Qt::AltModifier, ids[0]},                         // none open: the first
        {Qt::Key_Down, Qt::AltModifier, ids[1]},
        {Qt::Key_Tab, Qt::ControlModifier, ids[2]},
        {Qt::Key_Tab, Qt::ControlModifier, ids[2]},                      // the end: it stays
        {Qt::Key_Up, Qt::AltModifier, ids[1]},
        {Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, ids[0]},
        {Qt::Key_Up, Qt::AltModifier, ids[0]},
    };
    for (const Step &step : steps) {
      QTest::keyClick(window(), step.key, step.modifiers);
      // A step that expects no change can pass at once. A late wrap from the end to ids[0] would
      // still show in the next step, where Alt+Up could not reach ids[1].
      QTRY_COMPARE_WITH_TIMEOUT(chats()->selectedUserIdOrZero(), step.expected, kWaitMs);
    }
    chats()->clearSelection();
    QTest::keyClick(window(), Qt::Key_Up, Qt::AltModifier); // none open: the last
    QTRY_COMPARE_WITH_TIMEOUT(chats()->selectedUserIdOrZero(), ids[2], kWaitMs);
  }

  void upInTheEmptyComposerEditsTheNewestOwnMessage() {
    const qint64 peer = m_peers[0]->userId;
    const ChatApi api(m_me->t.context);
    QVERIFY(awaitDone(api.sendMessage(ChatMessageType::text, peer, m_me->userId, QStringLiteral("First of mine"))));
    QVERIFY(awaitDone(api.sendMessage(ChatMessageType::text, peer, m_me->userId, QStringLiteral("Newest of mine"))));
    // The peer's reply goes out last, so the newest message of the conversation is not one of mine
    // and the edit has to look past it.
    QVERIFY(awaitDone(
        ChatApi(m_peers[0]->t.context).sendMessage(ChatMessageType::text, m_me->userId, peer, QStringLiteral("A reply"))));
    chats()->openDialog(peer);
    QTRY_VERIFY_WITH_TIMEOUT(conversation(), kWaitMs);
    ChatScreenState *state = conversation();
    // Four messages: the peer's greeting from initTestCase, my two and the reply. Pressing Up
    // before they are loaded would find no message to edit.
    QTRY_VERIFY_WITH_TIMEOUT(!state->store()->isLoading() && state->messages()->size() >= 4, kWaitMs);
    QQuickItem *field = m_app->harness().find(QStringLiteral("composerField"));
    QVERIFY(field);
    field->forceActiveFocus();
    QTRY_VERIFY_WITH_TIMEOUT(field->hasActiveFocus(), kWaitMs);

    // With text in the field, Up is the field's.
    QTest::keyClick(window(), Qt::Key_X);
    QTRY_COMPARE_WITH_TIMEOUT(state->composer()->text(), QStringLiteral("x"), kWaitMs);
    QTest::keyClick(window(), Qt::Key_Up);
    QCOMPARE(state->composer()->mode(), ChatComposer::Mode::Plain);
    QTest::keyClick(window(), Qt::Key_Backspace);
    // The field has to be empty again before the next Up, or the key would still belong to the
    // field.
    QTRY_COMPARE_WITH_TIMEOUT(state->composer()->text(), QString(), kWaitMs);

    // Empty: the newest own message is edited, the peer's newer reply skipped.
    QTest::keyClick(window(), Qt::Key_Up);
    // The target is read only after the mode has changed; before that there is no message being
    // edited.
    QTRY_COMPARE_WITH_TIMEOUT(state->composer()->mode(), ChatComposer::Mode::Editing, kWaitMs);
    QCOMPARE(state->composer()->editTarget()->text(), QStringLiteral("Newest of mine"));
    QTRY_COMPARE_WITH_TIMEOUT(field->property("text").toString(), QStringLiteral("Newest of mine"), kWaitMs);
    // The cursor stands behind the last character, at 14 for this text, ready to type on.
    QCOMPARE(field->property("cursorPosition").toInt(), QStringLiteral("Newest of mine").size());
  }
};

// The views need a GUI application object, unlike the state tests of this folder, which run
// without one.
QTEST_MAIN(TestChatsKeyboard)
#include "tst_chats_keyboard.moc"
