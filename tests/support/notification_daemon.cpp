/*
 * Runs dunst on a private Xvfb display and talks to it over the session bus. start brings up the
 * display first, because its number goes into the daemon's environment, and then waits until the
 * notification name is registered. The query methods need that running daemon and make blocking
 * calls to it. stop ends both processes and waits for the name to be released, so that a later
 * start does not mistake the old registration for its own.
 */
#include "notification_daemon.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QFile>
#include <QTest>

namespace {
const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kControl = QStringLiteral("org.dunstproject.cmd0");

QDBusMessage callDaemon(const QString &method, const QVariantList &arguments = {}) {
  QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kControl, method);
  call.setArguments(arguments);
  // A failure or a timeout after 5 s comes back as a message of another type than ReplyMessage,
  // which is what callers test.
  return QDBusConnection::sessionBus().call(call, QDBus::Block, 5000);
}
} // namespace

NotificationDaemon::~NotificationDaemon() {
  stop();
}

bool NotificationDaemon::start() {
  QFile config(m_dir.filePath(QStringLiteral("dunstrc")));
  if (!config.open(QIODevice::WriteOnly)) {
    m_error = QStringLiteral("cannot write the dunst configuration");
    return false;
  }
  config.write("[global]\n idle_threshold = 0\n stack_duplicates = false\n notification_limit = 0\n"
               " history_length = 100\n sticky_history = yes\n"
               "[urgency_low]\n timeout = 0\n[urgency_normal]\n timeout = 0\n[urgency_critical]\n timeout = 0\n");
  // Closing flushes the buffered text to disk before dunst reads the file by name.
  config.close();

  // -displayfd 1: the server writes the display number it took to its standard output.
  m_display.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                                           QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                                           QStringLiteral("640x480x24")});
  QByteArray number;
  if (!QTest::qWaitFor(
          [&] {
            // Output can arrive in pieces, so it is collected up to the newline; otherwise the "1"
            // of "12" could pass for the whole number.
            number += m_display.readAllStandardOutput();
            return number.contains('\n') || m_display.state() == QProcess::NotRunning;
          },
          10000) ||
      !number.contains('\n')) {
    m_error = QStringLiteral("Xvfb did not start: ") + QString::fromUtf8(m_display.readAllStandardError());
    return false;
  }
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  // The output "99" with its newline becomes the display ":99".
  environment.insert(QStringLiteral("DISPLAY"), QLatin1Char(':') + QString::fromLatin1(number.trimmed()));
  m_daemon.setProcessEnvironment(environment);
  m_daemon.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  m_daemon.start(QStringLiteral("dunst"), {QStringLiteral("-config"), config.fileName()});
  QDBusConnectionInterface *bus = QDBusConnection::sessionBus().interface();
  if (!QTest::qWaitFor([&] { return bus->isServiceRegistered(kService).value() || m_daemon.state() == QProcess::NotRunning; },
                       10000) ||
      !bus->isServiceRegistered(kService).value()) {
    // The wait also ends when the process exits, so the registration is asked for once more to
    // tell the two outcomes apart.
    m_error = QStringLiteral("dunst did not take the notification service");
    return false;
  }
  return true;
}

void NotificationDaemon::stop() {
  // The daemon goes first because it is a client of the display. Processes that are not running
  // are skipped, which lets the destructor call this after an explicit stop or a failed start.
  for (QProcess *process : {&m_daemon, &m_display}) {
    if (process->state() == QProcess::NotRunning)
      continue;
    process->terminate();
    if (!process->waitForFinished(3000)) {
      process->kill();
      process->waitForFinished(3000);
    }
  }
  // The bus lets go of the name once the process is gone.
  QDBusConnectionInterface *bus = QDBusConnection::sessionBus().interface();
  (void)QTest::qWaitFor([&] { return !bus->isServiceRegistered(kService).value(); }, 5000);
}

int NotificationDaemon::displayedCount() const {
  QDBusMessage get = QDBusMessage::createMethodCall(kService, kPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                    QStringLiteral("Get"));
  get << kControl << QStringLiteral("displayedLength");
  const QDBusMessage reply = QDBusConnection::sessionBus().call(get, QDBus::Block, 5000);
  // A failed query yields -1, so it cannot be mistaken for an empty screen.
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
    return -1;
  // Properties.Get wraps its result in a variant, which has to be opened before the number can be
  // read.
  return reply.arguments().at(0).value<QDBusVariant>().variant().toInt();
}

QList<QVariantMap> NotificationDaemon::closeAllAndReadHistory() const {
  // Closed notifications move to the history, so the list is requested after the count reaches 0.
  // A failed count of -1 does not end that wait early.
  callDaemon(QStringLiteral("NotificationCloseAll"));
  (void)QTest::qWaitFor([&] { return displayedCount() == 0; }, 5000);
  const QDBusMessage reply = callDaemon(QStringLiteral("NotificationListHistory"));
  QList<QVariantMap> history;
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
    return history;
  const QDBusArgument list = reply.arguments().at(0).value<QDBusArgument>();
  list.beginArray();
  while (!list.atEnd()) {
    QVariantMap entry;
    list >> entry;
    QVariantMap plain;
    // Values may still sit in a D-Bus variant wrapper; unwrapping them lets tests compare plain
    // strings and numbers.
    for (auto it = entry.cbegin(); it != entry.cend(); ++it)
      plain.insert(it.key(), it.value().canConvert<QDBusVariant>() ? it.value().value<QDBusVariant>().variant()
                                                                   : it.value());
    history.append(plain);
  }
  list.endArray();
  return history;
}

bool NotificationDaemon::clickNewest() const {
  // The argument must be a uint because D-Bus matches calls by exact type. True means that the
  // daemon accepted the call, not that the application reacted.
  return callDaemon(QStringLiteral("NotificationAction"), {QVariant::fromValue(uint(0))}).type() ==
         QDBusMessage::ReplyMessage;
}
