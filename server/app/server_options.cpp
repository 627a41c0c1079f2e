#include "server_options.h"

#include "sql_dialect.h"

#include <QDir>
#include <algorithm>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

namespace {
bool parseCount(const QString &text, qint64 min, qint64 max, qint64 &out) {
  bool ok = false;
  const qint64 value = text.toLongLong(&ok);
  if (!ok || value < min || value > max)
    return false;
  out = value;
  return true;
}

bool parseSeconds(const QString &text, int &outMs) {
  bool ok = false;
  const double seconds = text.toDouble(&ok);
  if (!ok || !(seconds > 0) || seconds > 86'400)
    return false;
  outMs = std::max(1, int(seconds * 1000));
  return true;
}

bool parseListen(const QString &text, ServerOptions &options) {
  const int colon = text.lastIndexOf(QLatin1Char(':'));
  if (colon <= 0)
    return false;
  QString host = text.left(colon);
  bool ok = false;
  const uint port = text.mid(colon + 1).toUInt(&ok);
  if (!ok || port > 65535)
    return false;
  if (host.startsWith(QLatin1Char('[')) && host.endsWith(QLatin1Char(']')))
    host = host.mid(1, host.size() - 2);
  QHostAddress address;
  if (host == QLatin1String("localhost"))
    address = QHostAddress(QHostAddress::LocalHost);
  else if (!address.setAddress(host))
    return false;
  options.host = address;
  options.port = quint16(port);
  return true;
}
} // namespace

ServerOptions ServerOptions::defaults() {
  ServerOptions options;
  QString dataDir = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  if (dataDir.isEmpty())
    dataDir = QDir::homePath() + QStringLiteral("/.local/share");
  dataDir += QStringLiteral("/zentrel-server");
  options.databasePath = dataDir + QStringLiteral("/zentrel.sqlite3");
  options.mediaDir = dataDir + QStringLiteral("/media");
  return options;
}

QString serverUsage() {
  return QStringLiteral(
      "Usage: zentrel-server [--listen HOST:PORT] [--database sqlite:PATH | postgresql://USER@HOST:PORT/DB]\n"
      "                      [--media-dir DIR] [--min-version X.Y.Z]\n"
      "                      [--tls-cert FILE --tls-key FILE] [--allow-unauthenticated] [limits]\n"
      "\n"
      "The reference Zentrel messaging server. Every request that acts for a user must carry that\n"
      "user's account key (Authorization: Bearer <account key>).\n"
      "\n"
      "  --listen HOST:PORT        address to listen on (default 127.0.0.1:8000; port 0 picks a free one)\n"
      "  --database sqlite:PATH    SQLite database file (default: zentrel.sqlite3 in the user's data folder)\n"
      "  --database postgresql://USER[:PASSWORD]@HOST:PORT/DB[?sslmode=…]\n"
      "                            a PostgreSQL database; several instances may share it (libpq keywords\n"
      "                            go in the query, for example host=/run/postgresql for a socket folder;\n"
      "                            PGPASSWORD and ~/.pgpass work as with psql)\n"
      "  --media-dir DIR           folder for uploaded avatars (default: media next to an SQLite database,\n"
      "                            otherwise in the user's data folder; instances sharing a database must\n"
      "                            share this folder too)\n"
      "  --min-version X.Y.Z       lowest client version accepted (default 0.1.0)\n"
      "  --tls-cert FILE           PEM certificate (chain): serve https and wss instead of http and ws\n"
      "  --tls-key FILE            PEM private key of that certificate\n"
      "  --allow-unauthenticated   also take requests without a key, naming users by id alone; anyone who\n"
      "                            can reach the server can then act as any user: trusted network only\n"
      "  --socket-queue-bytes N    close a WebSocket with more than N bytes waiting to be sent (default 4194304)\n"
      "  --sockets-per-user N      open WebSockets per user; the oldest goes (default 10)\n"
      "  --header-timeout SECONDS  time for a request head to arrive (default 10)\n"
      "  --idle-timeout SECONDS    idle time before a kept-alive connection is closed (default 60)\n"
      "  --accounts-per-minute N   new accounts per client address and minute, 0 for no limit (default 30)\n"
      "  --instance-expiry SECONDS with PostgreSQL: an instance whose heartbeat is older than this is\n"
      "                            taken for gone and its users for offline (default 30; beats 3 times as often)\n"
      "  --version                 print the version and exit\n"
      "  --help                    show this text\n");
}

ParsedOptions parseServerOptions(const QStringList &arguments) {
  ServerOptions options = ServerOptions::defaults();
  bool mediaGiven = false;
  auto fail = [](const QString &why) { return ParsedOptions{std::nullopt, why, true}; };
  for (int i = 1; i < arguments.size(); ++i) {
    const QString arg = arguments.at(i);
    if (arg == QLatin1String("--help") || arg == QLatin1String("-h"))
      return {std::nullopt, serverUsage(), false};
    if (arg == QLatin1String("--version"))
      return {std::nullopt, QStringLiteral("zentrel-server " ZENTREL_SERVER_VERSION "\n"), false};
    if (arg == QLatin1String("--allow-unauthenticated")) {
      options.allowUnauthenticated = true;
      continue;
    }
    QString name = arg;
    QString value;
    const int eq = arg.indexOf(QLatin1Char('='));
    if (arg.startsWith(QLatin1String("--")) && eq > 0) {
      name = arg.left(eq);
      value = arg.mid(eq + 1);
    } else if (i + 1 < arguments.size()) {
      value = arguments.at(i + 1);
      if (name.startsWith(QLatin1String("--")))
        ++i;
    }
    if (name == QLatin1String("--listen")) {
      if (!parseListen(value, options))
        return fail(QStringLiteral("--listen needs HOST:PORT, for example 127.0.0.1:8000"));
    } else if (name == QLatin1String("--database")) {
      if (isPostgresUrl(value)) {
        QString why;
        if (!parsePostgresUrl(value, why))
          return fail(QStringLiteral("--database: ") + why);
        options.databasePath = value;
        continue;
      }
      if (!value.startsWith(QLatin1String("sqlite:")) || value.size() <= 7)
        return fail(QStringLiteral("--database needs sqlite:PATH or postgresql://USER@HOST:PORT/DB"));
      options.databasePath = QDir::cleanPath(QDir::current().absoluteFilePath(value.mid(7)));
    } else if (name == QLatin1String("--media-dir")) {
      if (value.isEmpty())
        return fail(QStringLiteral("--media-dir needs a folder"));
      options.mediaDir = QDir::cleanPath(QDir::current().absoluteFilePath(value));
      mediaGiven = true;
    } else if (name == QLatin1String("--min-version")) {
      static const QRegularExpression version(QStringLiteral("\\A[0-9]{1,9}\\.[0-9]{1,9}\\.[0-9]{1,9}\\z"));
      if (!version.match(value).hasMatch())
        return fail(QStringLiteral("--min-version needs X.Y.Z, for example 0.1.0"));
      options.minVersion = value;
    } else if (name == QLatin1String("--tls-cert") || name == QLatin1String("--tls-key")) {
      if (value.isEmpty())
        return fail(name + QStringLiteral(" needs a file"));
      (name == QLatin1String("--tls-cert") ? options.tlsCertFile : options.tlsKeyFile) =
          QDir::current().absoluteFilePath(value);
    } else if (name == QLatin1String("--socket-queue-bytes")) {
      if (!parseCount(value, 64 * 1024, qint64(1) << 40, options.socketQueueBytes))
        return fail(QStringLiteral("--socket-queue-bytes needs a number of bytes, at least 65536"));
    } else if (name == QLatin1String("--sockets-per-user") || name == QLatin1String("--accounts-per-minute")) {
      const bool sockets = name == QLatin1String("--sockets-per-user");
      qint64 count = 0;
      if (!parseCount(value, sockets ? 1 : 0, 1'000'000, count))
        return fail(name + QStringLiteral(" needs a whole number"));
      (sockets ? options.socketsPerUser : options.accountsPerMinute) = int(count);
    } else if (name == QLatin1String("--header-timeout") || name == QLatin1String("--idle-timeout") ||
               name == QLatin1String("--instance-expiry")) {
      int &target = name == QLatin1String("--header-timeout")  ? options.headerTimeoutMs
                    : name == QLatin1String("--idle-timeout") ? options.idleTimeoutMs
                                                              : options.instanceExpiryMs;
      if (!parseSeconds(value, target))
        return fail(name + QStringLiteral(" needs a number of seconds"));
    } else {
      return fail(QStringLiteral("unknown option %1 (see --help)").arg(arg));
    }
  }
  if (options.tlsCertFile.isEmpty() != options.tlsKeyFile.isEmpty())
    return fail(QStringLiteral("--tls-cert and --tls-key go together"));
  // With PostgreSQL the media stay in the data folder; instances behind one address must be
  // given one shared --media-dir.
  if (!mediaGiven && !isPostgresUrl(options.databasePath))
    options.mediaDir = QFileInfo(options.databasePath).absolutePath() + QStringLiteral("/media");
  return {options, QString(), false};
}
