// Messages typed while the server is down, against the real server: they stay in the
// conversation through a dialog switch and a restart of the application, and go out by
// themselves, in order and once each, when the server is back.
#include "chat_api.h"
#include "chat_composer.h"
#include "chat_message_store.h"
#include "conversation_client.h"
#include "message_list_model.h"
#include "message_outbox.h"
#include "outbox_file.h"
#include "reference_server.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

using namespace std::chrono_literals;

namespace {

QStringList pendingTexts(const MessageListModel &model) {
  QStringList texts;
  for (qsizetype i = 0; i < model.size(); ++i)
    if (model.at(i).isPending())
      texts << model.at(i).text();
  return texts;
}

std::unique_ptr<ChatScreenState> openDialog(ConversationClient &client, qint64 peer) {
  ChatScreenParams params;
  params.peerUserId = peer;
  params.title = QStringLiteral("Bob");
  params.desktopMode = true;
  return std::make_unique<ChatScreenState>(client.t.context, params);
}

} // namespace

class TestOutboxEndToEnd : public QObject {
  Q_OBJECT

private slots:
  void initTestCase() { QVERIFY2(m_server.start(), qPrintable(m_server.error())); }

  void unsentMessagesSurviveASwitchAndARestartAndGoOutInOrder() {
    ConversationClient alice(m_server.baseUrl(), QStringLiteral("Alice"));
    ConversationClient bob(m_server.baseUrl(), QStringLiteral("Bob"));
    QVERIFY(alice.userId && bob.userId);
    QVERIFY(alice.open(bob.userId, QStringLiteral("Bob")));

    m_server.stop();
    for (const char *text : {"one", "two", "three"}) {
      alice.state->composer()->setText(QString::fromLatin1(text));
      alice.state->composer()->send();
    }
    QTRY_COMPARE_WITH_TIMEOUT(alice.state->composer()->failedMessageIds().size(), 3, 15000);
    QCOMPARE(pendingTexts(alice.model()), (QStringList{"one", "two", "three"}));

    // Another dialog and back: they are still there, marked.
    alice.state = openDialog(alice, alice.userId);
    QTRY_VERIFY(pendingTexts(alice.model()).isEmpty() && !alice.state->store()->isLoading());
    alice.state = openDialog(alice, bob.userId);
    QTRY_COMPARE(pendingTexts(alice.model()), (QStringList{"one", "two", "three"}));
    QCOMPARE(alice.state->composer()->failedMessageIds().size(), 3);

    // Quit: what the application wrote is the user's alone.
    alice.state.reset();
    const QDir data(alice.t.dataDir.path());
    QCOMPARE(QFile::permissions(data.path()) & 0x0777, QFileDevice::Permissions(0x0700));
    const QFileInfoList files = data.entryInfoList(QDir::Files);
    QVERIFY(!files.isEmpty());
    for (const QFileInfo &file : files)
      QVERIFY2((QFile::permissions(file.filePath()) & 0x0077) == 0, qPrintable(file.fileName()));
    QVERIFY(data.exists(OutboxFile::fileName(alice.userId)));

    // A new start, with the server still down: the new process reads what waits.
    QObject::disconnect(&alice.realtime, nullptr, &alice.t.outbox, nullptr);
    MessageOutbox restarted(alice.t.context);
    restarted.watch(&alice.realtime);
    alice.t.context.outbox = &restarted;
    alice.state = openDialog(alice, bob.userId);
    QTRY_COMPARE(pendingTexts(alice.model()), (QStringList{"one", "two", "three"}));

    // The server is back: the connection reopens and the three go out by themselves.
    QVERIFY2(m_server.start(), qPrintable(m_server.error()));
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
          alice.t.clock.advance(500ms);
          return pendingTexts(alice.model()).isEmpty();
        }(),
        30000);
    const std::optional<DialogPage> seen = awaitValue(ChatApi(bob.t.context).getDialog(alice.userId, bob.userId));
    QVERIFY(seen);
    QStringList texts;
    for (const ChatMessage &m : seen->messages)
      texts << m.text();
    QCOMPARE(texts, (QStringList{"one", "two", "three"}));
    QVERIFY(restarted.entries(alice.userId, bob.userId).isEmpty());
    QVERIFY(!data.exists(OutboxFile::fileName(alice.userId)));
    alice.state.reset();
    alice.t.context.outbox = &alice.t.outbox;
  }

private:
  ReferenceServer m_server;
};

QTEST_MAIN(TestOutboxEndToEnd)
#include "tst_outbox_end_to_end.moc"
