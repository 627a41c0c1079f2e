/*
 * Checks the colour drawn from an avatar's encoded bytes for a header, and the three gradient
 * stops made from such a colour. Small pictures are painted, encoded as PNG and passed in as
 * bytes, so decoding is tested along with the colour choice. Lightness and saturation are compared
 * within a tolerance, since 8-bit channels move in steps of about 0.004.
 */
#include "header_color.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QTest>

namespace {

// PNG is lossless and keeps alpha, so the extractor sees exactly the painted pixels; a lossy
// format would blur the limits tested below.
QByteArray png(const QImage &image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

QImage filled(QColor colour, QSize size = QSize(64, 64)) {
  QImage image(size, QImage::Format_ARGB32);
  image.fill(colour);
  return image;
}

} // namespace

class TestHeaderColor : public QObject {
  Q_OBJECT

private slots:
  void picturesWithoutUsablePixelsGiveTheDefault_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("fully transparent") << png(filled(Qt::transparent));
    // Alpha 25 of 255 is 9.8 %, just under the limit, so even a strong red is ignored.
    QTest::newRow("all below 10 % alpha") << png(filled(QColor(255, 0, 0, 25)));
    QTest::newRow("not a picture") << QByteArray("not a picture at all");
    QTest::newRow("no bytes") << QByteArray();
  }

  void picturesWithoutUsablePixelsGiveTheDefault() {
    QFETCH(QByteArray, bytes);
    QCOMPARE(HeaderColor::extractHeaderColor(bytes), QColor(0x4A, 0x44, 0x4B));
  }

  void pureRedKeepsItsHueAndIsDarkened() {
    const QColor c = HeaderColor::extractHeaderColor(png(filled(Qt::red)));
    QCOMPARE(c.hslHue(), 0);
    QVERIFY(qAbs(c.hslSaturationF() - 1.0) < 0.005);
    // Lightness is scaled by 0.68: pure red has 0.5, which gives 0.34.
    QVERIFY2(qAbs(c.lightnessF() - 0.34) < 0.005, qPrintable(QString::number(c.lightnessF())));
    QCOMPARE(c.alpha(), 255);
  }

  void brightSaturatedPixelsOutweighDullOnes() {
    // Three quarters mid grey, one quarter pure blue: the blue pulls the hue entirely.
    QImage image = filled(QColor(128, 128, 128));
    // The temporary painter is destroyed at the end of this statement, so painting is finished
    // before the image is encoded. 32 x 32 of 64 x 64 is the quarter.
    QPainter(&image).fillRect(0, 0, 32, 32, Qt::blue);
    const QColor c = HeaderColor::extractHeaderColor(png(image));
    QCOMPARE(c.hslHue(), 240);
    // A grey picture stays nearly grey: saturation only gets its 0.05 floor.
    const QColor grey = HeaderColor::extractHeaderColor(png(filled(QColor(128, 128, 128))));
    QVERIFY(grey.hslSaturationF() < 0.06);
    QVERIFY(qAbs(grey.lightnessF() - 0.68 * 128 / 255.0) < 0.005);
    // Black is lifted to the lightness floor.
    QVERIFY(qAbs(HeaderColor::extractHeaderColor(png(filled(Qt::black))).lightnessF() - 0.16) < 0.005);
  }

  void gradientStops() {
    const auto stops = HeaderColor::gradientStops(QColor::fromHslF(0.5, 0.5, 0.3));
    // The stops shift lightness by +0.08, -0.02 and -0.11 from 0.3, and the middle one is shown to
    // keep the hue.
    QVERIFY(qAbs(stops[0].lightnessF() - 0.38) < 0.005);
    QVERIFY(qAbs(stops[1].lightnessF() - 0.28) < 0.005);
    QVERIFY(qAbs(stops[2].lightnessF() - 0.19) < 0.005);
    QVERIFY(qAbs(stops[1].hslHueF() - 0.5) < 0.005);
    const auto light = HeaderColor::gradientStops(QColor::fromHslF(0.1, 0.5, 0.97));
    // 0.97 + 0.08 would be 1.05, so the result is capped at 1.
    QCOMPARE(light[0].lightnessF(), 1.0);
  }
};

QTEST_MAIN(TestHeaderColor)
#include "tst_header_color.moc"
