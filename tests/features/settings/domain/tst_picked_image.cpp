#include "picked_image.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QTest>

namespace {

QByteArray encode(const QImage &image, const char *format) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format, 95);
  return bytes;
}

// A JPEG with an EXIF block whose only entry is the orientation tag, the way a phone writes a
// photo taken sideways.
QByteArray jpegWithOrientation(const QImage &image, quint16 orientation) {
  const QByteArray jpeg = encode(image, "JPG");
  QByteArray tiff("MM\x00\x2A\x00\x00\x00\x08", 8);          // big-endian header, first IFD at 8
  tiff += QByteArray("\x00\x01", 2);                          // one entry
  tiff += QByteArray("\x01\x12\x00\x03\x00\x00\x00\x01", 8);  // Orientation, SHORT, count 1
  tiff += char(orientation >> 8);
  tiff += char(orientation & 0xFF);
  tiff += QByteArray("\x00\x00", 2);                          // value padding
  tiff += QByteArray("\x00\x00\x00\x00", 4);                  // no next IFD
  const QByteArray payload = QByteArray("Exif\x00\x00", 6) + tiff;
  const int length = int(payload.size()) + 2;
  QByteArray app1("\xFF\xE1", 2);
  app1 += char(length >> 8);
  app1 += char(length & 0xFF);
  app1 += payload;
  return jpeg.left(2) + app1 + jpeg.mid(2);
}

} // namespace

class TestPickedImage : public QObject {
  Q_OBJECT

private slots:
  void limits_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("problem");
    const QImage line8192(8192, 1, QImage::Format_RGB32);
    QTest::newRow("8192 wide") << encode(line8192, "PNG") << int(PickedImage::Problem::none);
    QTest::newRow("8193 wide") << encode(QImage(8193, 1, QImage::Format_RGB32), "PNG")
                               << int(PickedImage::Problem::tooManyPixels);
    QTest::newRow("8193 high") << encode(QImage(2, 8193, QImage::Format_RGB32), "PNG")
                               << int(PickedImage::Problem::tooManyPixels);
    QByteArray big = encode(QImage(4, 4, QImage::Format_RGB32), "PNG");
    big.append(QByteArray(PickedImage::kMaxFileBytes + 1 - big.size(), '\0'));
    QTest::newRow("one byte over 20 MB") << big << int(PickedImage::Problem::fileTooLarge);
    QTest::newRow("text") << QByteArray("just some text, not a picture") << int(PickedImage::Problem::unreadable);
    QTest::newRow("empty") << QByteArray() << int(PickedImage::Problem::unreadable);
  }

  void limits() {
    QFETCH(QByteArray, bytes);
    QFETCH(int, problem);
    QCOMPARE(int(PickedImage::inspect(bytes)), problem);
    QCOMPARE(PickedImage::decode(bytes).isNull(), problem != int(PickedImage::Problem::none));
  }

  void aTruncatedPictureDoesNotDecode() {
    QImage image(200, 200, QImage::Format_RGB32);
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 200; ++x)
        image.setPixel(x, y, qRgb(x * 7 % 256, y * 13 % 256, (x * y) % 256));
    const QByteArray half = encode(image, "PNG").left(4000);
    // The header is fine, so it passes the check; the data then runs out.
    QCOMPARE(int(PickedImage::inspect(half)), int(PickedImage::Problem::none));
    QVERIFY(PickedImage::decode(half).isNull());
  }

  void aSidewaysPhotoIsTurnedUpright() {
    // 60 × 30 stored, left half red and right half blue; orientation 6 means "turn 90° clockwise".
    QImage stored(60, 30, QImage::Format_RGB32);
    QPainter p(&stored);
    p.fillRect(0, 0, 30, 30, Qt::red);
    p.fillRect(30, 0, 30, 30, Qt::blue);
    p.end();
    const QImage upright = PickedImage::decode(jpegWithOrientation(stored, 6));
    QCOMPARE(upright.size(), QSize(30, 60));
    // Turned clockwise, the red left half is now the top.
    QVERIFY(qRed(upright.pixel(15, 10)) > 200 && qBlue(upright.pixel(15, 10)) < 60);
    QVERIFY(qBlue(upright.pixel(15, 50)) > 200 && qRed(upright.pixel(15, 50)) < 60);
    QCOMPARE(PickedImage::decode(jpegWithOrientation(stored, 1)).size(), QSize(60, 30));
  }

  void largePicturesAreDecodedAtMost2048OnTheirLongerSide() {
    QImage stored(4096, 1024, QImage::Format_RGB32);
    stored.fill(Qt::green);
    QCOMPARE(PickedImage::decode(encode(stored, "JPG")).size(), QSize(2048, 512));
    QCOMPARE(PickedImage::decode(encode(stored, "PNG")).size(), QSize(2048, 512));
    // A turned photo keeps its upright shape after scaling.
    QCOMPARE(PickedImage::decode(jpegWithOrientation(stored, 6)).size(), QSize(512, 2048));
  }
};

QTEST_MAIN(TestPickedImage)
#include "tst_picked_image.moc"
