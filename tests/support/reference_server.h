#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <memory>

class TestDatabase;

// The real zentrel-server as a child process on a free loopback port with a fresh database (SQLite,
// or PostgreSQL when the run asks for it), for end-to-end flows. Stopped when this object goes away.
class ReferenceServer {
public:
  ReferenceServer();
  ~ReferenceServer();

  // False when the server did not start; `error()` says why. Started again after `stop`, it keeps
  // its port and its database.
  bool start(const QStringList &extraArguments = {});
  // Ends the server, as a crash or a restart would.
  void stop();
  // Stops it at once, as SIGKILL would.
  void kill();
  // Runs on the database another server runs on (before start): instances of one service.
  void shareDatabaseOf(const ReferenceServer &other);
  QString error() const { return m_error; }
  QString baseUrl() const; // http://127.0.0.1:<port>, https:// with --tls-cert
  quint16 port() const { return m_port; }
  // Its database (a shared one stays with the server that made it); null before the first start.
  const TestDatabase *database() const { return m_database.get(); }

private:
  QTemporaryDir m_dir;
  std::unique_ptr<TestDatabase> m_database;
  QString m_databaseArgument;
  QProcess m_process;
  quint16 m_port = 0;
  QString m_scheme = QStringLiteral("http");
  QString m_error;
};
