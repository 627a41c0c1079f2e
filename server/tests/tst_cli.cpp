// The zentrel-server executable: its command line, its start-up line and its refusals.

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

private:
  // Starts the server and returns its port, or 0.
  quint16 startServer(QProcess &process, const QStringList &arguments);
  int httpStatus(quint16 port, const QString &path, const QByteArray &body = {}, const QByteArray &authorization = {});
};

quint16 TestCli::startServer(QProcess &process, const QStringList &arguments) {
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
  for (const char *flag : {"--listen", "--database", "--media-dir", "--min-version", "trusted network"})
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
  QTest::newRow("postgres") << QStringList{QStringLiteral("--database"), QStringLiteral("postgres://localhost/db")};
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
  const QStringList arguments{
      QStringLiteral("--listen"),      QStringLiteral("127.0.0.1:0"),
      QStringLiteral("--database"),    QStringLiteral("sqlite:") + dir.filePath(QStringLiteral("data/db.sqlite3")),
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

QTEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"
