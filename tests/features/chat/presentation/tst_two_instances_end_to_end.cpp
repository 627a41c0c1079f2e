// Two server instances on one PostgreSQL database behind one address: Alice's client is served by
// one, Bob's by the other, and everything between them crosses instances, also after the database
// drops the connections the instances listen on. Then Bob's instance is killed: he goes offline
// for Alice, his client reconnects through the same address to the instance that is left, and
// nothing that was acknowledged is lost.

#include "auth_api.h"
#include "chat_api.h"
#include "chat_composer.h"
#include "chat_header_state.h"
#include "chat_message_store.h"
#include "chat_screen_state.h"
#include "conversation_client.h"
#include "message_list_model.h"
#include "reference_server.h"
#include "test_database.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

using namespace std::chrono_literals;

namespace {
// Round trips through two real servers and their database, which a loaded machine can slow well
// past QTest's 5 s; each wait still ends as soon as its condition holds.
constexpr int kLiveWaitMs = 20000;

// A loopback TCP forwarder in front of the instances: a new connection goes to the preferred
// instance, or to the next one that takes it when that one is down.
class Forwarder : public QObject {
public:
  explicit Forwarder(QList<quint16> backends) : m_backends(std::move(backends)) {
    m_server.listen(QHostAddress::LocalHost, 0);
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
      while (QTcpSocket *client = m_server.nextPendingConnection())
        route(client, m_preferred, 0);
    });
  }
  QString baseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()); }
  void prefer(int index) { m_preferred = index; }

private:
  void route(QTcpSocket *client, int index, int tried) {
    auto *backend = new QTcpSocket(this);
    auto piped = std::make_shared<bool>(false);
    connect(backend, &QTcpSocket::connected, this, [client, backend, piped] {
      *piped = true;
      backend->write(client->readAll());
      connect(client, &QTcpSocket::readyRead, backend, [client, backend] { backend->write(client->readAll()); });
      connect(backend, &QTcpSocket::readyRead, client, [client, backend] { client->write(backend->readAll()); });
      connect(client, &QTcpSocket::disconnected, backend, &QTcpSocket::disconnectFromHost);
      connect(backend, &QTcpSocket::disconnected, client, &QTcpSocket::disconnectFromHost);
      connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
      connect(backend, &QTcpSocket::disconnected, backend, &QObject::deleteLater);
    });
    connect(backend, &QTcpSocket::errorOccurred, this, [this, client, backend, piped, index, tried] {
      if (*piped)
        return;
      backend->deleteLater();
      if (tried + 1 < m_backends.size())
        route(client, int((index + 1) % m_backends.size()), tried + 1);
      else
        client->abort();
    });
    backend->connectToHost(QHostAddress::LocalHost, m_backends.at(index));
  }

  QTcpServer m_server;
  QList<quint16> m_backends;
  int m_preferred = 0;
};

} // namespace

class TwoInstancesEndToEndTest : public QObject {
  Q_OBJECT

private slots:
  void initTestCase();
  void chatAcrossInstancesAndOutliveOne();

private:
  ReferenceServer m_first;
  ReferenceServer m_second;
};

void TwoInstancesEndToEndTest::initTestCase() {
  // A short expiry, so the killed instance's users go offline within the test's patience; not so
  // short that a loaded machine stalls an instance past it.
  const QStringList expiry{QStringLiteral("--instance-expiry"), QStringLiteral("3")};
  QVERIFY2(m_first.start(expiry), qPrintable(m_first.error()));
  m_second.shareDatabaseOf(m_first);
  QVERIFY2(m_second.start(expiry), qPrintable(m_second.error()));
}

void TwoInstancesEndToEndTest::chatAcrossInstancesAndOutliveOne() {
  Forwarder forwarder({m_first.port(), m_second.port()});
  forwarder.prefer(0);
  ConversationClient alice(forwarder.baseUrl(), QStringLiteral("Alice"));
  forwarder.prefer(1);
  ConversationClient bob(forwarder.baseUrl(), QStringLiteral("Bob"));
  QVERIFY(alice.userId && bob.userId);
  QList<ChatRealtimeEvent> aliceHeard;
  // Gone before the list: the clients' teardown still runs the event loop, and Alice's socket
  // still hears Bob leave after the list is destroyed.
  QObject listener;
  connect(&alice.realtime, &ChatRealtimeService::events, &listener,
          [&](const ChatRealtimeEvent &event) { aliceHeard.append(event); });
  forwarder.prefer(0);
  QVERIFY(alice.open(bob.userId, QStringLiteral("Bob")));
  forwarder.prefer(1);
  QVERIFY(bob.open(alice.userId, QStringLiteral("Alice")));

  // Presence: each instance answers that the other user is online, whichever holds the socket.
  for (ConversationClient *viewer : {&alice, &bob}) {
    const qint64 other = viewer == &alice ? bob.userId : alice.userId;
    const auto seen = awaitValue(ChatApi(viewer->t.context).findUserById(other));
    QVERIFY(seen && *seen && (*seen)->isOnline());
  }

  // Typing and a message from Alice (instance one) reach Bob (instance two); the ticks come back.
  alice.state->composer()->setText(QStringLiteral("Hi"));
  QTRY_VERIFY_WITH_TIMEOUT(bob.state->header()->peerTyping(), kLiveWaitMs);
  alice.state->composer()->setText(QStringLiteral("Hi Bob"));
  alice.state->composer()->send();
  QTRY_VERIFY_WITH_TIMEOUT(bob.lastServerMessage().has_value(), kLiveWaitMs);
  QCOMPARE(bob.lastServerMessage()->text(), QStringLiteral("Hi Bob"));
  QTRY_VERIFY_WITH_TIMEOUT(alice.model().size() == 1 && !alice.model().at(0).isPending(), kLiveWaitMs);
  QCOMPARE(alice.model().at(0).status(), ChatMessageStatus::delivered);
  QVERIFY(bob.settle());
  QTRY_COMPARE_WITH_TIMEOUT(alice.model().at(0).status(), ChatMessageStatus::read, kLiveWaitMs);

  // An event too large for a notification (4,500 Cyrillic letters: 9 KB) crosses through the table.
  const QString longText = QString(4500, QChar(0x0436));
  alice.state->composer()->setText(longText);
  alice.state->composer()->send();
  QTRY_VERIFY_WITH_TIMEOUT(bob.lastServerMessage() && bob.lastServerMessage()->text() == longText, kLiveWaitMs);

  // And back: typing and a message from Bob.
  bob.state->composer()->setText(QStringLiteral("Hello"));
  QTRY_VERIFY_WITH_TIMEOUT(alice.state->header()->peerTyping(), kLiveWaitMs);
  bob.state->composer()->setText(QStringLiteral("Hello Alice"));
  bob.state->composer()->send();
  QTRY_COMPARE_WITH_TIMEOUT(alice.model().size(), 3, kLiveWaitMs);
  QTRY_COMPARE_WITH_TIMEOUT(alice.lastServerMessage()->text(), QStringLiteral("Hello Alice"), kLiveWaitMs);

  // A profile change on Bob's instance is announced to Alice on hers.
  QVERIFY(awaitValue(
      AuthApi(bob.t.context).updateProfile(QStringLiteral("Robert"), std::nullopt, bob.userId, std::nullopt)));
  QTRY_VERIFY_WITH_TIMEOUT(std::any_of(aliceHeard.begin(), aliceHeard.end(),
                                       [](const ChatRealtimeEvent &e) {
                                         const auto *user = e.payload.if_contains("user");
                                         const auto *name = user && user->is_object()
                                                                ? user->get_object().if_contains("firstName")
                                                                : nullptr;
                                         return e.type == QLatin1String("profile_updated") && name &&
                                                name->is_string() && name->get_string() == "Robert";
                                       }),
                           kLiveWaitMs);

  // The database drops the connections both instances listen on and, for a while, takes no new
  // ones. Each keeps trying, listens again and has its clients connect again, so they reload what
  // crossed meanwhile; after that events cross live.
  const QString database = m_first.database()->name();
  const auto allowConnections = [&](bool allow) {
    return TestDatabase::administer(
        QStringLiteral("ALTER DATABASE \"%1\" ALLOW_CONNECTIONS %2").arg(database, allow ? "true" : "false"));
  };
  QVERIFY(allowConnections(false));
  QVERIFY(TestDatabase::administer(
      QStringLiteral("SELECT 1 / (count(*) = 2)::int FROM (SELECT pg_terminate_backend(pid) FROM pg_stat_activity"
                     " WHERE application_name = 'zentrel-listener' AND datname = '%1') AS dropped")
          .arg(database)));
  alice.state->composer()->setText(QStringLiteral("While you were away"));
  alice.state->composer()->send();
  QTRY_VERIFY_WITH_TIMEOUT(alice.model().size() == 4 && !alice.model().at(3).isPending(), kLiveWaitMs);
  QTest::qWait(1000); // several heartbeats that find no way back
  QVERIFY(allowConnections(true));
  QTRY_VERIFY_WITH_TIMEOUT(alice.realtime.state() != ChatRealtimeService::State::Open &&
                               bob.realtime.state() != ChatRealtimeService::State::Open,
                           10000);
  // Each back to the instance it was on.
  for (ConversationClient *client : {&alice, &bob}) {
    forwarder.prefer(client == &alice ? 0 : 1);
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
          client->t.clock.advance(500ms);
          return client->realtime.state() == ChatRealtimeService::State::Open;
        }(),
        10000);
  }
  QTRY_VERIFY_WITH_TIMEOUT(
      [&] {
        bob.settle();
        return bob.model().size() == 4;
      }(),
      10000);
  QCOMPARE(bob.lastServerMessage()->text(), QStringLiteral("While you were away"));
  alice.state->composer()->setText(QStringLiteral("Live again"));
  alice.state->composer()->send();
  QTRY_VERIFY_WITH_TIMEOUT(bob.lastServerMessage() && bob.lastServerMessage()->text() == QLatin1String("Live again"),
                           kLiveWaitMs);
  bob.state->composer()->setText(QStringLiteral("Yes"));
  QTRY_VERIFY_WITH_TIMEOUT(alice.state->header()->peerTyping(), kLiveWaitMs);
  bob.state->composer()->setText({});

  // Bob's instance dies. Alice's instance takes him for offline once the heartbeat expires.
  m_second.kill();
  QTRY_VERIFY_WITH_TIMEOUT(!alice.state->header()->peerOnline(), 15000);
  // What Alice sends meanwhile is acknowledged and kept for him.
  alice.state->composer()->setText(QStringLiteral("Are you there?"));
  alice.state->composer()->send();
  QTRY_VERIFY_WITH_TIMEOUT(alice.model().size() == 6 && !alice.model().at(5).isPending(), kLiveWaitMs);
  QCOMPARE(alice.model().at(5).status(), ChatMessageStatus::sent);

  // His client reconnects through the same address, to the instance that is left: he is online
  // again, the message reaches him, and the conversation goes on live.
  QTRY_VERIFY_WITH_TIMEOUT(
      [&] {
        bob.t.clock.advance(500ms);
        return bob.realtime.state() == ChatRealtimeService::State::Open;
      }(),
      15000);
  QTRY_VERIFY_WITH_TIMEOUT(alice.state->header()->peerOnline(), kLiveWaitMs);
  QTRY_VERIFY_WITH_TIMEOUT(
      [&] {
        bob.settle();
        return bob.model().size() == 6;
      }(),
      15000);
  QCOMPARE(bob.lastServerMessage()->text(), QStringLiteral("Are you there?"));
  // His open conversation read it (delivered on the way).
  // What each side sees, should the read mark not arrive.
  const bool read =
      QTest::qWaitFor([&] { return alice.model().at(5).status() == ChatMessageStatus::read; }, kLiveWaitMs);
  QVERIFY2(read, qPrintable(QStringLiteral("Alice sees status %1 (socket %2), Bob sees %3 (socket %4)")
                                .arg(int(alice.model().at(5).status()))
                                .arg(int(alice.realtime.state()))
                                .arg(int(bob.model().at(5).status()))
                                .arg(int(bob.realtime.state()))));
  bob.state->composer()->setText(QStringLiteral("Here now"));
  bob.state->composer()->send();
  QTRY_VERIFY_WITH_TIMEOUT(alice.model().size() == 7 && alice.lastServerMessage()->text() == QLatin1String("Here now"),
                           kLiveWaitMs);
}

QTEST_MAIN(TwoInstancesEndToEndTest)
#include "tst_two_instances_end_to_end.moc"
