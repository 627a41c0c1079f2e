#pragma once

#include <QHostAddress>
#include <QString>
#include <QStringList>
#include <optional>

// The command line of zentrel-server.
struct ServerOptions {
  QHostAddress host = QHostAddress(QHostAddress::LocalHost);
  quint16 port = 8000;
  QString databasePath; // an SQLite file
  QString mediaDir;
  QString minVersion = QStringLiteral("0.1.0");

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
