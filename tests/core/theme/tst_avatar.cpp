/*
 * Follows an avatar from its address to the pixels on screen. Addresses are first resolved against
 * the server, with schemes other than http and https giving an empty URL. The circular cut is
 * checked on a plain image, then the whole path runs in a QML scene fed by a scripted local
 * server. The last case swaps in a provider with a cache folder and listens for Qt warnings about
 * threads.
 */
#include "api_config.h"
#include "avatar_image_provider.h"
#include "scripted_http_server.h"
#include "view_harness.h"

#include <QBuffer>
#include <QDir>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>

namespace {
// Encodes a one-colour image in memory, so the scripted server has a real PNG to send without a
// file on disk.
QByteArray pngOf(QColor colour, QSize size) {
  QImage image(size, QImage::Format_ARGB32);
  image.fill(colour);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

// The black background shows wherever an avatar is transparent. Each avatar is 46 px wide and the
// first sits at the origin, so its centre is at (23, 23).
const char *kScene = "import QtQuick\n"
                     "import Zentrel.Core\n"
                     "Rectangle {\n"
                     "  width: 120; height: 60; color: \"black\"\n"
                     "  property url first\n"
                     "  property url second\n"
                     "  Avatar { objectName: \"loaded\"; size: 46; source: parent.first }\n"
                     "  Avatar { objectName: \"refused\"; x: 60; size: 46; source: parent.second }\n"
                     "}\n";
} // namespace

class TestAvatar : public QObject {
  Q_OBJECT

private slots:
  void mediaAddresses_data() {
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("expected");
    QTest::newRow("https") << "https://cdn.example.org/a.png" << "https://cdn.example.org/a.png";
    QTest::newRow("http") << "http://10.0.0.5:8000/media/a.png" << "http://10.0.0.5:8000/media/a.png";
    // Addresses without a scheme are completed with the server address of a default ApiConfig,
    // with or without a leading slash.
    QTest::newRow("server-relative") << "/media/avatars/x.png" << "http://127.0.0.1:8000/media/avatars/x.png";
    QTest::newRow("relative path") << "media/x.png" << "http://127.0.0.1:8000/media/x.png";
    QTest::newRow("spaces trimmed") << "  /media/x.png " << "http://127.0.0.1:8000/media/x.png";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("file") << "file:///etc/passwd" << "";
    QTest::newRow("qrc") << "qrc:/qt/qml/Zentrel/App/Main.qml" << "";
    QTest::newRow("data") << "data:image/png;base64,AAAA" << "";
    QTest::newRow("javascript") << "javascript:alert(1)" << "";
    // The scheme alone is not enough: an http address with no host is refused too.
    QTest::newRow("http without host") << "http:///x.png" << "";
  }
  void mediaAddresses() {
    QFETCH(QString, address);
    QFETCH(QString, expected);
    QCOMPARE(ApiConfig().resolveMediaUrl(address).toString(), expected);
  }

  void theImageIsCutToACircle() {
    // The source is deliberately not square; the result must be 46 by 46 all the same.
    QImage square(80, 40, QImage::Format_ARGB32);
    square.fill(Qt::red);
    const QImage round = AvatarImageProvider::toCircle(square, 46);
    QCOMPARE(round.size(), QSize(46, 46));
    // The middle of pixel (1, 1) is about 30 px from the centre, outside the radius of 23, so it
    // must be fully transparent.
    QCOMPARE(qAlpha(round.pixel(1, 1)), 0);
    QCOMPARE(qAlpha(round.pixel(44, 44)), 0);
    QCOMPARE(QColor(round.pixel(23, 23)), QColor(Qt::red));
  }

  void loadsFromTheNetworkAndNeverFromFiles() {
    ScriptedHttpServer server;
    ScriptedReply png;
    png.body = pngOf(Qt::green, QSize(64, 64));
    png.contentType = "image/png";
    server.script(QStringLiteral("/media/a.png"), png);

    ViewHarness harness(QSize(120, 60));
    QTemporaryFile file(QDir::tempPath() + QStringLiteral("/avatarXXXXXX.qml"));
    QVERIFY(file.open());
    file.write(kScene);
    // Closing flushes the scene to disk; the temporary file itself stays until the object is
    // destroyed.
    file.close();
    QVERIFY(harness.loadWithProperties(
        QUrl::fromLocalFile(file.fileName()),
        {{QStringLiteral("first"), QUrl(server.baseUrl() + QStringLiteral("/media/a.png"))},
         // Even if a caller forgot to resolve the address, the provider refuses local files.
         {QStringLiteral("second"), QUrl::fromLocalFile(file.fileName())}}));
    QQuickItem *loaded = findItem(harness.find(QStringLiteral("loaded")), QStringLiteral("avatarImage"));
    QQuickItem *refused = findItem(harness.find(QStringLiteral("refused")), QStringLiteral("avatarImage"));
    QTRY_COMPARE(loaded->property("status").toInt(), 1 /* Image.Ready */);
    QTRY_COMPARE(refused->property("status").toInt(), 3 /* Image.Error */);
    // Just the first avatar's address reached the server, and it was asked for once.
    QCOMPARE(server.requestCount(), 1);
    const QImage frame = harness.grab();
    // The centre shows the image, while (2, 2) lies outside the circle and shows the scene's
    // background.
    QCOMPARE(QColor(frame.pixel(23, 23)), QColor(Qt::green));
    QCOMPARE(QColor(frame.pixel(2, 2)), QColor(Qt::black));
  }

  void diskCacheLivesOnItsOwnThread() {
    ScriptedHttpServer server;
    ScriptedReply png;
    png.body = pngOf(Qt::blue, QSize(32, 32));
    png.contentType = "image/png";
    // The header gives the answer an hour of freshness, so that a disk cache may keep it.
    png.headers = {{"Cache-Control", "max-age=3600"}};
    server.script(QStringLiteral("/media/b.png"), png);
    QTemporaryDir cache;

    // Static because a message handler is a plain function pointer, and its lambda therefore
    // cannot capture a local list.
    static QStringList threadWarnings;
    threadWarnings.clear();
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &message) {
          if (message.contains(QLatin1String("thread")))
            threadWarnings << message;
        });
    {
      // The inner scope destroys the engine and its provider while the handler is still installed,
      // so warnings from the teardown are caught as well.
      ViewHarness harness(QSize(120, 60));
      harness.engine()->removeImageProvider(QStringLiteral("avatar"));
      // The provider takes the place of the one under the same name, and the engine owns it from
      // here on.
      harness.engine()->addImageProvider(QStringLiteral("avatar"), new AvatarImageProvider(cache.path()));
      QTemporaryFile file(QDir::tempPath() + QStringLiteral("/avatarXXXXXX.qml"));
      QVERIFY(file.open());
      file.write(kScene);
      file.close();
      QVERIFY(harness.loadWithProperties(
          QUrl::fromLocalFile(file.fileName()),
          {{QStringLiteral("first"), QUrl(server.baseUrl() + QStringLiteral("/media/b.png"))}}));
      QQuickItem *loaded = findItem(harness.find(QStringLiteral("loaded")), QStringLiteral("avatarImage"));
      QTRY_COMPARE(loaded->property("status").toInt(), 1 /* Image.Ready */);
    }
    qInstallMessageHandler(previous);
    QVERIFY2(threadWarnings.isEmpty(), qPrintable(threadWarnings.join('\n')));
    // The answer went into the cache folder.
    QTRY_VERIFY(!QDir(cache.path()).entryList(QDir::AllDirs | QDir::NoDotAndDotDot).isEmpty());
  }
};

QTEST_MAIN(TestAvatar)
#include "tst_avatar.moc"
