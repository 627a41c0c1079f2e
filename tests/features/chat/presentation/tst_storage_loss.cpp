// The keyring goes away while the application runs (its daemon ends): the conversation and the
// dialog list say that the secure storage is unavailable and offer a retry, which works once the
// keyring is back. The test runs its own D-Bus session with its own keyring, so stopping it
// touches nothing the rest of the suite shares; that session starts no services on demand, so a
// stopped keyring stays stopped.
#include "app_language.h"
#include "chats_screen/chats_screen_fixture.h"
#include "conversation_fixture.h"
#include "view_harness.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QQuickItem>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace {

// Owns a temporary directory, a bus daemon and a keyring daemon on that bus. start() must succeed
// first, as it sets the bus address that startKeyring() needs; after that the keyring can be
// stopped and started repeatedly on the same bus.
class PrivateKeyring {
public:
  // The keyring goes first, because stopKeyring() asks the bus whether the name is gone and so
  // needs the bus alive.
  ~PrivateKeyring() {
    stopKeyring();
    if (m_bus.state() != QProcess::NotRunning) {
      m_bus.kill();
      m_bus.waitForFinished(5000);
    }
  }

  // Starts the session bus (and points this process at it) and the keyring.
  bool start() {
    // This becomes the keyring's XDG_RUNTIME_DIR, which by the XDG rules must be accessible to its
    // owner alone.
    const QString runtime = m_dir.filePath(QStringLiteral("runtime"));
    if (!m_dir.isValid() || !QDir().mkpath(runtime) ||
        !QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
      return false;
    const QString config = m_dir.filePath(QStringLiteral("bus.conf"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly))
      return false;
    // No service directory is named, so the bus has nothing it could start on demand. The socket
    // gets a name picked by the daemon inside the temporary directory, which is why the address
    // has to be read back below.
    file.write("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\" "
               "\"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
               "<busconfig><type>session</type><listen>unix:tmpdir=" +
               m_dir.path().toUtf8() +
               "</listen><auth>EXTERNAL</auth><policy context=\"default\"><allow send_destination=\"*\" "
               "eavesdrop=\"true\"/><allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n");
    file.close();
    m_bus.setProcessChannelMode(QProcess::SeparateChannels);
    // With --nofork the daemon stays a child of this process, so kill() in the destructor reaches
    // it. It prints its address to standard output, file descriptor 1.
    m_bus.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"),
                                                QStringLiteral("--print-address=1")});
    if (!m_bus.waitForStarted(5000) || !m_bus.waitForReadyRead(5000))
      return false;
    m_address = QString::fromUtf8(m_bus.readLine().trimmed());
    if (m_address.isEmpty())
      return false;
    // Qt opens the session bus connection on first use and keeps it, so the variable has to be set
    // before sessionBus() is called.
    qputenv("DBUS_SESSION_BUS_ADDRESS", m_address.toUtf8());
    return startKeyring();
  }

  // Returns true at once when the keyring is already running, so cleanup() can call it whatever
  // state a test left.
  bool startKeyring() {
    if (m_keyring && m_keyring->state() != QProcess::NotRunning)
      return true;
    m_keyring = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_address);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_dir.filePath(QStringLiteral("runtime")));
    // The data directory is the same at each start, so a restarted keyring finds what was stored
    // before it was stopped.
    env.insert(QStringLiteral("XDG_DATA_HOME"), m_dir.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("HOME"), m_dir.path());
    m_keyring->setProcessEnvironment(env);
    m_keyring->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // --unlock reads the password from standard input, and --foreground keeps the daemon a child
    // that stopKeyring() can kill.
    m_keyring->start(
        QStringLiteral("gnome-keyring-daemon"),
        {QStringLiteral("--unlock"), QStringLiteral("--components=secrets"), QStringLiteral("--foreground")});
    if (!m_keyring->waitForStarted(5000))
      return false;
    // An empty password unlocks (and on first use creates) the login keyring.
    m_keyring->write("\n");
    // Closing the channel marks the end of the password.
    m_keyring->closeWriteChannel();
    // A started process is not yet usable: the keyring is ready once its name is on the bus, for
    // which it gets ten seconds.
    return QTest::qWaitFor(
        [] {
          return QDBusConnection::sessionBus().interface()->isServiceRegistered(
              QStringLiteral("org.freedesktop.secrets"));
        },
        10000);
  }

  // The daemon ends, as one that crashed or was stopped.
  void stopKeyring() {
    if (!m_keyring || m_keyring->state() == QProcess::NotRunning)
      return;
    m_keyring->kill();
    m_keyring->waitForFinished(5000);
    (void)QTest::qWaitFor(
        [] {
          // The bus drops the name when it notices the closed connection, which can be after the
          // process has ended. A timeout here is not reported.
          return !QDBusConnection::sessionBus().interface()->isServiceRegistered(
              QStringLiteral("org.freedesktop.secrets"));
        },
        5000);
  }

private:
  // Declared first and so destroyed last, after the processes that use it.
  QTemporaryDir m_dir;
  QProcess m_bus;
  QString m_address;
  std::unique_ptr<QProcess> m_keyring;
};

// Set by main() before the tests run. It points to an object on main()'s stack and owns nothing.
PrivateKeyring *g_keyring = nullptr;

} // namespace

class TestStorageLoss : public QObject {
  Q_OBJECT

private slots:
  // The panel's text is compared in Russian.
  void init() { AppLanguage::instance()->setRussian(); }
  // Runs after a failed test too, so the next one starts with a working keyring.
  void cleanup() { QVERIFY(g_keyring->startKeyring()); }

  void aConversationSaysSoAndRecovers() {
    using namespace conversation;
    // The counterpart: with the keyring running, the same conversation opens without the warning.
    Fixture before;
    QVERIFY(before.openSettled(page(messages(1, 3), false)));
    QVERIFY(!before.state->storageUnavailable());
    Fixture after;
    // Done while the keyring still runs; this conversation is opened after it has gone.
    QVERIFY(after.seed());

    g_keyring->stopKeyring();
    // A conversation opened now.
    after.scriptOpen(page(messages(1, 3), false));
    after.open();
    QTRY_VERIFY(after.state->storageUnavailable());
    QVERIFY(!after.store().isLoading());
    // A reply was scripted, so zero requests means that opening stopped before it reached the
    // network.
    QCOMPARE(after.requestsTo(QStringLiteral("/messages/dialog")), 0);
    ViewHarness view(QSize(900, 640));
    QVERIFY(view.load("Chat", "ChatScreen", after.state.get()));
    QVERIFY(view.find("storageUnavailablePanel")->isVisible());
    QVERIFY(!view.find("messageHistory")->isVisible());
    QVERIFY(view.visibleTexts().contains(QStringLiteral("Защищённое хранилище недоступно")));
    view.savePng(QStringLiteral("conversation_storage_unavailable"));

    // Retrying while it is still gone says so again; once it is back the conversation loads.
    view.click(view.find("retryButton"));
    QTRY_VERIFY(after.state->storageUnavailable());
    QVERIFY(g_keyring->startKeyring());
    view.click(view.find("retryButton"));
    // The page scripted before the first attempt is what the retry loads.
    QTRY_COMPARE(ids(after.model()), range(1, 3));
    QVERIFY(!after.state->storageUnavailable());
    QVERIFY(view.find("messageHistory")->isVisible());
    QVERIFY2(view.warnings().isEmpty(), qPrintable(view.warnings().join('\n')));
  }

  void theDialogListSaysSoAndRecovers() {
    ChatsFixture f;
    // The user id has to be stored while the keyring can still take it.
    QVERIFY(f.storeUserId(1));
    g_keyring->stopKeyring();
    f.server.script(QStringLiteral("/dialogs"), ChatsFixture::dialogs({RowBuilder(2).names(QStringLiteral("Vera"))}));
    f.screen = std::make_unique<ChatsScreenState>(f.t.context);
    f.screen->setWindowWidth(1280);
    QTRY_VERIFY(f.screen->storageUnavailable());
    QVERIFY(!f.screen->isLoading());
    // As in the conversation, the list gives up before asking the server.
    QCOMPARE(f.requestsTo(QStringLiteral("/dialogs")), 0);
    ViewHarness view(QSize(1280, 720));
    QVERIFY(view.load("Chat", "ChatsScreen", f.screen.get()));
    QTRY_VERIFY(view.find("storageUnavailablePanel") && view.find("storageUnavailablePanel")->isVisible());
    view.savePng(QStringLiteral("chats_storage_unavailable"));

    QVERIFY(g_keyring->startKeyring());
    view.click(view.find("retryButton"));
    // Dialog 2 is the one row scripted above.
    QTRY_COMPARE(idsOf(f.list()->dialogs()), QList<qint64>{2});
    QVERIFY(!f.screen->storageUnavailable());
    QVERIFY(!view.find("storageUnavailablePanel")->isVisible());
    QVERIFY2(view.warnings().isEmpty(), qPrintable(view.warnings().join('\n')));
  }
};

// Written out instead of a Qt Test macro, because the bus and keyring must be up before the tests
// and outlive them. The keyring is declared after the application, so it is destroyed first, while
// the event loop its destructor waits with still has an application.
int main(int argc, char **argv) {
  QGuiApplication app(argc, argv);
  PrivateKeyring keyring;
  if (!keyring.start()) {
    std::fputs("a private D-Bus session with a keyring could not be started\n", stderr);
    return 1;
  }
  g_keyring = &keyring;
  TestStorageLoss test;
  return QTest::qExec(&test, argc, argv);
}

#include "tst_storage_loss.moc"
