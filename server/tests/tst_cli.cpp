// The zentrel-server executable: its command line, its start-up line and its refusals.

#include "test_database.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

class TestCli : public QObject {
  Q_OBJECT

private slots:
  void printsHelp();
  void printsVersionWithoutOpeningTheDatabase();
  void refusesBadArguments_data();
  void refusesBadArguments();
  void listensOnAPickedPortAndKeepsDataAcrossRestarts();
  void failsClearlyWhenThePortIsTaken();
  void failsClearlyWhenTheDatabaseCannotBeOpened();
  void neverShowsTheDatabasePassword();
  void instancesStartedTogetherOnANewDatabaseAllStart();
  void healthFollowsTheDatabase();

private:
  // Starts the server and returns its port, or 0.
  quint16 startServer(QProcess &process, const QStringList &arguments);
  int httpStatus(quint16 port, const QString &path, const QByteArray &body = {}, const QByteArray &authorization = {});
};

quint16 TestCli::startServer(QProcess &process, const QStringList &arguments) {
  if (process.state() == QProcess::NotRunning)
    process.start(QStringLiteral(ZENTREL_SERVER_BINARY), arguments);
  if (!process.waitForStarted(5000))
    return 0;
  QByteArray out;
  static const QRegularExpression line(QStringLiteral("zentrel-server listening on http://127\\.0\\.0\\.1:(\\d+)\\n"));
  QRegularExpressionMatch match;
  for (int i = 0; i < 100 && !match.hasMatch(); ++i) {
    process.waitForReadyRead(100);
    out += process.readAllStandardOutput();
    match = line.match(QString::fromUtf8(out));
  }
  return match.hasMatch() ? quint16(match.captured(1).toUInt()) : 0;
}

int TestCli::httpStatus(quint16 port, const QString &path, const QByteArray &body, const QByteArray &authorization) {
  QNetworkAccessManager network;
  QNetworkRequest request(QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(port).arg(path)));
  request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
  if (!authorization.isEmpty())
    request.setRawHeader("Authorization", authorization);
  QNetworkReply *reply = body.isNull() ? network.get(request) : network.post(request, body);
  QElapsedTimer timer;
  timer.start();
  while (!reply->isFinished() && timer.elapsed() < 10000)
    QTest::qWait(5);
  const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  delete reply;
  return status;
}

void TestCli::printsHelp() {
  QProcess process;
  process.start(QStringLiteral(ZENTREL_SERVER_BINARY), {QStringLiteral("--help")});
  QVERIFY(process.waitForFinished(5000));
  QCOMPARE(process.exitCode(), 0);
  const QString out = QString::fromUtf8(process.readAllStandardOutput());
  for (const char *flag :
       {"--listen", "--database", "postgresql://", "--media-dir", "--min-version", "trusted network"})
    QVERIFY2(out.contains(QLatin1String(flag)), flag);
}

void TestCli::printsVersionWithoutOpeningTheDatabase() {
  QTemporaryDir dir;
  QProcess process;
  process.start(QStringLiteral(ZENTREL_SERVER_BINARY),
                {QStringLiteral("--database"), QStringLiteral("sqlite:") + dir.filePath(QStringLiteral("db.sqlite3")),
                 QStringLiteral("--version")});
  QVERIFY(process.waitForFinished(5000));
  QCOMPARE(process.exitCode(), 0);
  QCOMPARE(process.readAllStandardOutput(), QByteArray("zentrel-server " ZENTREL_SERVER_VERSION "\n"));
  QVERIFY(QDir(dir.path()).isEmpty());
}

void TestCli::refusesBadArguments_data() {
  QTest::addColumn<QStringList>("arguments");
  QTest::newRow("unknown flag") << QStringList{QStringLiteral("--verbose")};
  QTest::newRow("listen without port") << QStringList{QStringLiteral("--listen"), QStringLiteral("127.0.0.1")};
  QTest::newRow("listen bad port") << QStringList{QStringLiteral("--listen"), QStringLiteral("127.0.0.1:70000")};
  QTest::newRow("database without scheme") << QStringList{QStringLiteral("--database"), QStringLiteral("/tmp/x.db")};
  QTest::newRow("postgres without database")
      << QStringList{QStringLiteral("--database"), QStringLiteral("postgresql://me@localhost:5432")};
  QTest::newRow("postgres bad option") << QStringList{QStringLiteral("--database"),
                                                      QStringLiteral("postgresql://me@localhost/db?ssl-mode=x")};
  QTest::newRow("postgres option with ;")
      << QStringList{QStringLiteral("--database"), QStringLiteral("postgresql://me@localhost/db?sslmode=a%3Bb")};
  QTest::newRow("bad version") << QStringList{QStringLiteral("--min-version"), QStringLiteral("1.0")};
}

void TestCli::refusesBadArguments() {
  QFETCH(QStringList, arguments);
  QProcess process;
  process.start(QStringLiteral(ZENTREL_SERVER_BINARY), arguments);
  QVERIFY(process.waitForFinished(5000));
  QVERIFY(process.exitCode() != 0);
  const QByteArray err = process.readAllStandardError();
  QVERIFY2(err.startsWith("zentrel-server: ") && err.count('\n') == 1, err.constData());
}

void TestCli::listensOnAPickedPortAndKeepsDataAcrossRestarts() {
  QTemporaryDir dir;
  // An SQLite file's folder is made when missing.
  const TestDatabase database(dir.path(), QStringLiteral("data/db.sqlite3"));
  const QStringList arguments{QStringLiteral("--listen"),      QStringLiteral("127.0.0.1:0"),
                              QStringLiteral("--database"),    database.argument(),
                              QStringLiteral("--media-dir"),   dir.filePath(QStringLiteral("media")),
                              QStringLiteral("--min-version"), QStringLiteral("0.2.5")};
  const QByteArray key = "{\"accountKey\":\"" + QByteArray(64, 'a') + "\"}";
  {
    QProcess process;
    const quint16 port = startServer(process, arguments);
    QVERIFY(port != 0);
    QCOMPARE(httpStatus(port, QStringLiteral("/version")), 200);
    QCOMPARE(httpStatus(port, QStringLiteral("/auth/ensure"), key), 200);
    process.terminate();
    QVERIFY(process.waitForFinished(5000));
  }
  QProcess again;
  const quint16 port = startServer(again, arguments);
  QVERIFY(port != 0);
  // The account (and its key) outlived the restart.
  const QByteArray bearer = "Bearer " + QByteArray(64, 'a');
  QCOMPARE(httpStatus(port, QStringLiteral("/users/by-id/1"), {}, bearer), 200);
  QCOMPARE(httpStatus(port, QStringLiteral("/users/by-id/2"), {}, bearer), 404);
  QCOMPARE(httpStatus(port, QStringLiteral("/users/by-id/1")), 401);
  again.kill();
  again.waitForFinished(5000);
}

void TestCli::failsClearlyWhenThePortIsTaken() {
  QTcpServer taken;
  QVERIFY(taken.listen(QHostAddress::LocalHost, 0));
  QTemporaryDir dir;
  QProcess process;
  process.start(QStringLiteral(ZENTREL_SERVER_BINARY),
                {QStringLiteral("--listen"), QStringLiteral("127.0.0.1:%1").arg(taken.serverPort()),
                 QStringLiteral("--database"), QStringLiteral("sqlite:") + dir.filePath(QStringLiteral("db.sqlite3"))});
  QVERIFY(process.waitForFinished(5000));
  QCOMPARE(process.exitCode(), 1);
  const QByteArray err = process.readAllStandardError();
  QVERIFY2(err.contains("cannot listen on 127.0.0.1:"), err.constData());
}

void TestCli::failsClearlyWhenTheDatabaseCannotBeOpened() {
  QTemporaryDir dir;
  QFile junk(dir.filePath(QStringLiteral("junk.sqlite3")));
  QVERIFY(junk.open(QIODevice::WriteOnly));
  junk.write(QByteArray(4096, 'j'));
  junk.close();
  for (const QString &path : {dir.path(), junk.fileName()}) {
    QProcess process;
    process.start(QStringLiteral(ZENTREL_SERVER_BINARY),
                  {QStringLiteral("--listen"), QStringLiteral("127.0.0.1:0"), QStringLiteral("--database"),
                   QStringLiteral("sqlite:") + path});
    QVERIFY(process.waitForFinished(5000));
    QCOMPARE(process.exitCode(), 1);
    const QByteArray err = process.readAllStandardError();
    QVERIFY2(err.contains("cannot open the database"), err.constData());
  }
}

void TestCli::neverShowsTheDatabasePassword() {
  QTemporaryDir dir;
  QProcess process;
  // Nothing listens on port 1: the connection is refused at once.
  process.start(QStringLiteral(ZENTREL_SERVER_BINARY),
                {QStringLiteral("--listen"), QStringLiteral("127.0.0.1:0"), QStringLiteral("--media-dir"), dir.path(),
                 QStringLiteral("--database"), QStringLiteral("postgresql://zentrel:s3cret-pw@127.0.0.1:1/chat")});
  QVERIFY(process.waitForFinished(15000));
  QCOMPARE(process.exitCode(), 1);
  const QByteArray err = process.readAllStandardError();
  QVERIFY2(err.contains("cannot open the database") && err.contains("127.0.0.1:1/chat"), err.constData());
  QVERIFY2(!err.contains("s3cret-pw"), err.constData());
}

void TestCli::instancesStartedTogetherOnANewDatabaseAllStart() {
  // The first one migrates; the others wait for it instead of failing on half-made tables.
  constexpr int kRounds = 3;
  constexpr int kInstances = 4;
  for (int round = 0; round < kRounds; ++round) {
    QTemporaryDir dir;
    const TestDatabase database(dir.path());
    std::vector<std::unique_ptr<QProcess>> processes;
    for (int i = 0; i < kInstances; ++i) {
      processes.push_back(std::make_unique<QProcess>());
      processes.back()->start(QStringLiteral(ZENTREL_SERVER_BINARY),
                              {QStringLiteral("--listen"), QStringLiteral("127.0.0.1:0"), QStringLiteral("--database"),
                               database.argument(), QStringLiteral("--media-dir"),
                               dir.filePath(QStringLiteral("media"))});
    }
    for (auto &process : processes) {
      const quint16 port = startServer(*process, {});
      QVERIFY2(port != 0, process->readAllStandardError().constData());
      QCOMPARE(httpStatus(port, QStringLiteral("/health")), 200);
      process->kill();
      process->waitForFinished(5000);
    }
  }
}

void TestCli::healthFollowsTheDatabase() {
  QTemporaryDir dir;
  const TestDatabase database(dir.path());
  if (!database.isPostgres())
    QSKIP("an SQLite file cannot be taken away from a running server");
  QProcess process;
  const quint16 port =
      startServer(process, {QStringLiteral("--listen"), QStringLiteral("127.0.0.1:0"), QStringLiteral("--database"),
                            database.argument(), QStringLiteral("--media-dir"), dir.filePath(QStringLiteral("media"))});
  QVERIFY(port != 0);
  QCOMPARE(httpStatus(port, QStringLiteral("/health")), 200);
  const QString kick = QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = '%1'");
  // The server's connection dropped (as when the database server restarts): it connects again.
  QVERIFY(TestDatabase::administer(kick.arg(database.name())));
  QCOMPARE(httpStatus(port, QStringLiteral("/health")), 200);
  // The database gone: the proxy is told, and told again when it is back.
  // The backend ends a moment after it was told to.
  bool renamed = false;
  for (int i = 0; i < 50 && !renamed; ++i) {
    QVERIFY(TestDatabase::administer(kick.arg(database.name())));
    renamed = TestDatabase::administer(QStringLiteral("ALTER DATABASE %1 RENAME TO %1_away").arg(database.name()));
    if (!renamed)
      QTest::qWait(100);
  }
  QVERIFY(renamed);
  QCOMPARE(httpStatus(port, QStringLiteral("/health")), 503);
  QVERIFY(TestDatabase::administer(QStringLiteral("ALTER DATABASE %1_away RENAME TO %1").arg(database.name())));
  QCOMPARE(httpStatus(port, QStringLiteral("/health")), 200);
  process.kill();
  process.waitForFinished(5000);
}

QTEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"
