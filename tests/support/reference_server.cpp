/*
 * Launches the server binary and learns its address from the line it prints once it listens. The
 * port, the database argument and the media directory stay in the object, so start after stop or
 * kill resumes at the same address with the same data.
 */
#include "reference_server.h"

#include "test_database.h"

#include <QRegularExpression>

ReferenceServer::ReferenceServer() = default;

ReferenceServer::~ReferenceServer() {
  stop();
}

void ReferenceServer::stop() {
  if (m_process.state() == QProcess::NotRunning)
    return;
  m_process.terminate();
  // The process gets 5 s to end by itself before it is killed.
  if (!m_process.waitForFinished(5000)) {
    m_process.kill();
    m_process.waitForFinished(5000);
  }
}

bool ReferenceServer::start(const QStringList &extraArguments) {
#ifndef ZENTREL_SERVER_BINARY
  m_error = QStringLiteral("this build has no zentrel-server");
  return false;
#else
  if (!m_dir.isValid()) {
    m_error = QStringLiteral("no temporary directory");
    return false;
  }
  // Empty only when no earlier start and no shareDatabaseOf has set it, so a restart or a shared
  // database creates nothing new.
  if (m_databaseArgument.isEmpty()) {
    m_database = std::make_unique<TestDatabase>(m_dir.path());
    m_databaseArgument = m_database->argument();
  }
  // The first start passes port 0, meaning any free port; later ones pass the port learned then.
  QStringList arguments{QStringLiteral("--listen"),    QStringLiteral("127.0.0.1:%1").arg(m_port),
                        QStringLiteral("--database"),  m_databaseArgument,
                        QStringLiteral("--media-dir"), m_dir.filePath(QStringLiteral("media"))};
  arguments << extraArguments;
  m_process.setProgram(QStringLiteral(ZENTREL_SERVER_BINARY));
  m_process.setArguments(arguments);
  m_process.setProcessChannelMode(QProcess::SeparateChannels);
  m_process.start();
  if (!m_process.waitForStarted(10000)) {
    m_error = m_process.errorString();
    return false;
  }
  // The one start-up line names the port it got.
  static const QRegularExpression line(QStringLiteral("listening on (https?)://127\\.0\\.0\\.1:(\\d+)"));
  QByteArray output;
  // The 10 s limit applies to each wait for output, not to the whole start-up. An exit of the
  // process ends the loop as well.
  while (m_process.state() == QProcess::Running && m_process.waitForReadyRead(10000)) {
    output += m_process.readAllStandardOutput();
    const QRegularExpressionMatch match = line.match(QString::fromUtf8(output));
    if (match.hasMatch()) {
      m_scheme = match.captured(1);
      m_port = quint16(match.captured(2).toUInt());
      return true;
    }
  }
  m_error = QStringLiteral("no start-up line: ") + QString::fromUtf8(output + m_process.readAllStandardError());
  return false;
#endif
}

void ReferenceServer::kill() {
  m_process.kill();
  m_process.waitForFinished(5000);
}

void ReferenceServer::shareDatabaseOf(const ReferenceServer &other) {
  // Copies what the other server has now, so that one must have been started first; an empty
  // argument would make start create a separate database.
  m_databaseArgument = other.m_databaseArgument;
}

QString ReferenceServer::baseUrl() const {
  return QStringLiteral("%1://127.0.0.1:%2").arg(m_scheme).arg(m_port);
}
