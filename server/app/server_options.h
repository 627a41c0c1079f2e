#pragma once

#include <QHostAddress>
#include <QString>
#include <QStringList>
#include <optional>

// The command line of zentrel-server.
struct ServerOptions {
  QHostAddress host = QHostAddress(QHostAddress::LocalHost);
  quint16 port = 8000;
  QString databasePath; // an SQLite file, or a postgresql:// address shared by several instances
  QString mediaDir;
  QString minVersion = QStringLiteral("0.1.0");
  // The bare protocol (users named by id alone) for requests without a key: trusted networks only.
  bool allowUnauthenticated = false;
  QString tlsCertFile; // with tlsKeyFile: https and wss on the same port
  QString tlsKeyFile;
  qint64 socketQueueBytes = 4 * 1024 * 1024; // a socket that lets more pile up is closed
  int socketsPerUser = 10;
  int headerTimeoutMs = 10'000;
  int idleTimeoutMs = 60'000;
  int accountsPerMinute = 30; // account creations per client address; 0: no limit
  // With PostgreSQL: an instance silent this long is taken for gone, its users offline.
  int instanceExpiryMs = 30'000;

  // Fills the defaults that depend on the machine: the user's data folder.
  static ServerOptions defaults();
};

struct ParsedOptions {
  std::optional<ServerOptions> options; // absent when the run should stop
  QString message;                      // help text, or the reason the command line was refused
  bool failed = false;
};

ParsedOptions parseServerOptions(const QStringList &arguments);
QString serverUsage();
