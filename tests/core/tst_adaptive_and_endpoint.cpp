/*
 * Table-driven checks of three pure pieces of start-up logic: the width at which the layout turns
 * mobile, the HTTP and WebSocket addresses built from a server URL, and the settings read from
 * arguments and environment. Inputs are passed in directly, so the tests need no window, no server
 * and no particular shell environment.
 */
#include "adaptive_layout.h"
#include "api_config.h"
#include "app_settings.h"

#include <QTest>

#include <limits>

class TestAdaptiveAndEndpoint : public QObject {
  Q_OBJECT

private slots:
  void mobileBelow900_data() {
    QTest::addColumn<double>("width");
    QTest::addColumn<bool>("mobile");
    QTest::newRow("900") << 900.0 << false;
    QTest::newRow("899.5") << 899.5 << true;
    QTest::newRow("1280") << 1280.0 << false;
    QTest::newRow("0") << 0.0 << true;
    // Comparisons with NaN are false, so NaN is not mobile. The test also wants isDesktop() to be
    // the exact opposite, which a separate width >= 900 check would fail here.
    QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN() << false;
  }
  void mobileBelow900() {
    QFETCH(double, width);
    QFETCH(bool, mobile);
    QCOMPARE(AdaptiveLayout::isMobile(width), mobile);
    QCOMPARE(AdaptiveLayout::isDesktop(width), !mobile);
  }

  void addresses() {
    const ApiConfig builtIn;
    QCOMPARE(builtIn.baseUrl(), QStringLiteral("http://127.0.0.1:8000"));
    QCOMPARE(builtIn.endpoint(QStringLiteral("/auth/ensure")).toString(), QStringLiteral("http://127.0.0.1:8000/auth/ensure"));
    QCOMPARE(builtIn.wsUriForUser(42).toString(), QStringLiteral("ws://127.0.0.1:8000/ws/42"));
    QCOMPARE(ApiConfig::buildUri(QStringLiteral("h")).toString(), QStringLiteral("http://h:8000"));

    // The trailing slash has to go, or joining a path that starts with one would give a double
    // slash. The https scheme carries over to the socket address as wss.
    const ApiConfig secure = ApiConfig::resolve(QStringLiteral("https://chat.example.org/"));
    QCOMPARE(secure.baseUrl(), QStringLiteral("https://chat.example.org"));
    QCOMPARE(secure.wsUriForUser(7).toString(), QStringLiteral("wss://chat.example.org/ws/7"));
    // A null string stands for "no server given" and falls back to the built-in address.
    QCOMPARE(ApiConfig::resolve(QString()).baseUrl(), builtIn.baseUrl());
  }

  void settingsFromArgumentsAndEnvironment_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("envServer");
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("profile");
    QTest::addColumn<bool>("failed");
    // The argument lists start at the first flag, without a program name.
    QTest::newRow("defaults") << QStringList() << "" << "" << "" << false;
    QTest::newRow("env") << QStringList() << "http://10.0.0.2:8000" << "http://10.0.0.2:8000" << "" << false;
    QTest::newRow("flag beats env") << QStringList{"--server", "http://a:1"} << "http://b:2" << "http://a:1" << "" << false;
    QTest::newRow("equals form") << QStringList{"--server=http://a:1", "--profile=bob"} << "" << "http://a:1" << "bob" << false;
    QTest::newRow("toolkit args ignored") << QStringList{"-platform", "xcb", "--profile", "bob"} << "" << "" << "bob" << false;
    // In rows that expect failure the server and profile columns are not compared; only the
    // presence of an error is.
    QTest::newRow("file scheme refused") << QStringList{"--server", "file:///etc"} << "" << "file:///etc" << "" << true;
    QTest::newRow("missing value") << QStringList{"--server"} << "" << "" << "" << true;
    QTest::newRow("profile with a path") << QStringList{"--profile", "../x"} << "" << "" << "../x" << true;
  }
  void settingsFromArgumentsAndEnvironment() {
    QFETCH(QStringList, args);
    QFETCH(QString, envServer);
    QFETCH(QString, server);
    QFETCH(QString, profile);
    QFETCH(bool, failed);
    // Starts empty instead of copying the system environment, so a ZENTREL_SERVER set on the
    // machine cannot change a row. The variable is left out, not set to empty, when a row has no
    // value for it.
    QProcessEnvironment env;
    if (!envServer.isEmpty())
      env.insert(QStringLiteral("ZENTREL_SERVER"), envServer);
    QList<QByteArray> utf8;
    for (const QString &a : args)
      utf8 << a.toUtf8();
    const AppSettings settings = AppSettings::parse(utf8, env);
    QCOMPARE(!settings.error.isEmpty(), failed);
    if (!failed) {
      QCOMPARE(settings.serverUrl, server);
      QCOMPARE(settings.profile, profile);
      QCOMPARE(settings.updateUrl, QString::fromLatin1(AppSettings::kDefaultUpdateUrl));
    }
  }
};

QTEST_GUILESS_MAIN(TestAdaptiveAndEndpoint)
#include "tst_adaptive_and_endpoint.moc"
