// The client against the real server speaking TLS with a certificate of its own making: trusted
// through the CA file, refused without it, never retried as plain http; the realtime socket over
// wss with the account key.

#include "account_credentials.h"
#include "app_settings.h"
#include "chat_realtime_service.h"
#include "http_client.h"
#include "reference_server.h"
#include "request_error.h"
#include "task_outcome.h"
#include "test_certificate.h"
#include "test_context.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestTls : public QObject {
  Q_OBJECT

private slots:
  // Runs once before the tests, which all share this one server. The certificate and key must be
  // on disk first, because the server receives only their paths on its command line.
  void initTestCase() {
    const TestCertificate made = TestCertificate::create();
    QVERIFY(writeFile(m_certFile, made.certificatePem) && writeFile(m_keyFile, made.privateKeyPem));
    QVERIFY2(m_server.start({QStringLiteral("--tls-cert"), m_certFile, QStringLiteral("--tls-key"), m_keyFile}),
             qPrintable(m_server.error()));
    // The tests below take this URL as it is, so without https here they would pass over an
    // unencrypted connection and prove nothing.
    QVERIFY(m_server.baseUrl().startsWith(QLatin1String("https://")));
  }

  void theCaFileMakesTheServerTrusted() {
    TestContext test(m_server.baseUrl());
    // The trust is set on this context alone. The next test makes a fresh context and so starts
    // without it.
    test.context.api.setExtraCaCertificates(ApiConfig::readCaFile(m_certFile));
    auto outcome = startTask(HttpClient(test.context).get(QStringLiteral("/version")));
    QTRY_VERIFY_WITH_TIMEOUT(outcome->done, 10000);
    outcome->rethrow();
    QVERIFY(outcome->value->is_object());
  }

  void anUntrustedServerFailsAndNothingGoesOutInPlain() {
    TestContext test(m_server.baseUrl());
    auto outcome = startTask(HttpClient(test.context).get(QStringLiteral("/version")));
    QTRY_VERIFY_WITH_TIMEOUT(outcome->done, 10000);
    // Checked before the rethrow, because rethrow() throws nothing when there is no error and the
    // comparisons in the catch block would then be skipped silently.
    QVERIFY(outcome->error);
    try {
      outcome->rethrow();
    } catch (const RequestError &e) {
      QCOMPARE(e.kind(), RequestError::Kind::Connection);
      // Zero stands for no HTTP answer at all: the handshake fails before a status line could
      // arrive.
      QCOMPARE(e.statusCode(), 0);
    }
    // Plain http to the TLS port gets no answer either: there is no silent downgrade.
    QString plain = m_server.baseUrl();
    // Only the scheme changes. Host and port stay, so the request reaches the same TLS listener.
    plain.replace(QLatin1String("https://"), QLatin1String("http://"));
    TestContext clear(plain);
    auto refused = startTask(HttpClient(clear.context).get(QStringLiteral("/version")));
    QTRY_VERIFY_WITH_TIMEOUT(refused->done, 10000);
    QVERIFY(refused->error);
  }

  void theRealtimeSocketRunsOverWssWithTheKey() {
    TestContext test(m_server.baseUrl());
    test.context.api.setExtraCaCertificates(ApiConfig::readCaFile(m_certFile));
    const QString key(64, QLatin1Char('e'));
    test.credentials.setAccountKey(key);
    boost::json::object body{{"accountKey", key.toStdString()}};
    // The account comes first, since the realtime connection needs the userId from this answer and
    // uses the same key.
    auto created = startTask(HttpClient(test.context).post(QStringLiteral("/auth/ensure"), body));
    QTRY_VERIFY_WITH_TIMEOUT(created->done, 10000);
    created->rethrow();
    const qint64 userId = created->value->as_object().at("userId").as_int64();

    // Built after the CA certificates and the key are set, so the api settings it is handed
    // already carry the trust.
    ChatRealtimeService realtime(&test.clock, test.context.api, &test.credentials);
    startTask(realtime.connect(userId));
    QTRY_COMPARE_WITH_TIMEOUT(realtime.state(), ChatRealtimeService::State::Open, 10000);
  }

  void aCaFileWithoutCertificatesIsRefusedAtStart() {
    const QString junk = m_dir.filePath(QStringLiteral("junk.pem"));
    QVERIFY(writeFile(junk, "not a certificate"));
    const AppSettings settings = AppSettings::parse({"zentrel", "--ca-file", junk.toUtf8()}, {});
    QVERIFY(settings.error.startsWith(QLatin1String("--ca-file: ")));
    // The same option with a real certificate parses without error, which shows that the refusal
    // above is about the content and not the option.
    QVERIFY(AppSettings::parse({"zentrel", "--ca-file", m_certFile.toUtf8()}, {}).error.isEmpty());
  }

private:
  static bool writeFile(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
  }

  // The order matters: the two paths below are initialized from this directory, and the server,
  // declared last, is destroyed before the directory is removed.
  QTemporaryDir m_dir;
  QString m_certFile = m_dir.filePath(QStringLiteral("cert.pem"));
  QString m_keyFile = m_dir.filePath(QStringLiteral("key.pem"));
  ReferenceServer m_server;
};

QTEST_GUILESS_MAIN(TestTls)
#include "tst_tls.moc"
