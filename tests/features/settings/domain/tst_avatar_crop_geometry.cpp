/*
 * Pins the geometry of choosing a square avatar with exact numbers, from fitting a picture into a
 * 320 px view to cutting out the 512 px result. The picture's rectangle in the view comes first;
 * the starting square, its moves and its resizes are all bounded by it, and rendering maps the
 * square back to picture pixels through it. The awkward case is a picture thinner than the 96 px
 * minimum square, where the square has to overhang the picture yet stay in the view.
 */
#include "avatar_crop_geometry.h"

#include <QPainter>
#include <QTest>

namespace G = AvatarCropGeometry;
using Handle = G::CropHandle;

// Lets the handle type serve as a test data column. The macro has to stand at global scope and
// before the first use of the type in a column.
Q_DECLARE_METATYPE(AvatarCropGeometry::CropHandle)

namespace {

// Edges count as inside. QRectF's right and bottom are left + width and top + height, without the
// one pixel offset of QRect, so a square may touch the view's side exactly.
bool insideView(const QRectF &r) {
  return r.left() >= 0 && r.top() >= 0 && r.right() <= G::kViewSide && r.bottom() <= G::kViewSide;
}

// Four quadrants of distinct colours, to see which part of the picture an avatar was cut from.
QImage quadrants(int width, int height) {
  QImage image(width, height, QImage::Format_ARGB32);
  QPainter p(&image);
  // The image starts uninitialised, so the four rectangles must cover it fully. Subtracting the
  // half keeps that true for odd sizes: width 5 splits into 2 and 3.
  p.fillRect(0, 0, width / 2, height / 2, Qt::red);
  p.fillRect(width / 2, 0, width - width / 2, height / 2, Qt::green);
  p.fillRect(0, height / 2, width / 2, height - height / 2, Qt::blue);
  p.fillRect(width / 2, height / 2, width - width / 2, height - height / 2, Qt::yellow);
  return image;
}

} // namespace

class TestAvatarCropGeometry : public QObject {
  Q_OBJECT

private slots:
  void fitsAndStartsCentred_data() {
    QTest::addColumn<QSizeF>("picture");
    QTest::addColumn<QRectF>("imageRect");
    QTest::addColumn<QRectF>("crop");
    // The longer side fills the view: 320 / 1000 = 0.32 gives 320 x 160, centred at top (320 -
    // 160) / 2 = 80. The square is 12 px smaller than the shorter side, 148, so it starts at 160 -
    // 74 = 86.
    QTest::newRow("1000 x 500") << QSizeF(1000, 500) << QRectF(0, 80, 320, 160) << QRectF(86, 86, 148, 148);
    QTest::newRow("4000 x 4000") << QSizeF(4000, 4000) << QRectF(0, 0, 320, 320) << QRectF(40, 40, 240, 240);
    // Small pictures are enlarged to fit: 100 px becomes 320, a factor of 3.2, and the width 50
    // becomes 160.
    QTest::newRow("small portrait") << QSizeF(50, 100) << QRectF(80, 0, 160, 320) << QRectF(86, 86, 148, 148);
    // Shorter than 108 px once fitted: the square starts at its minimum, larger than the picture.
    QTest::newRow("wide panorama") << QSizeF(1600, 100) << QRectF(0, 150, 320, 20) << QRectF(112, 112, 96, 96);
  }

  void fitsAndStartsCentred() {
    QFETCH(QSizeF, picture);
    QFETCH(QRectF, imageRect);
    QFETCH(QRectF, crop);
    QCOMPARE(G::imageRectFor(picture), imageRect);
    QCOMPARE(G::buildInitialCropRect(imageRect), crop);
    QCOMPARE(G::buildInitialCropRect(imageRect).center(), QPointF(160, 160));
  }

  void movingKeepsTheSquareOnThePicture() {
    const QRectF image(0, 80, 320, 160);
    const QRectF crop(86, 86, 148, 148);
    // The left edge may range over 0..172 (320 - 148) and the top over 80..92 (240 - 148). The
    // first move fits as it is; the next two stop at the far and near ends of both ranges.
    QCOMPARE(G::translateCropRect(crop, image, QPointF(10, -3)), QRectF(96, 83, 148, 148));
    QCOMPARE(G::translateCropRect(crop, image, QPointF(500, 500)), QRectF(172, 92, 148, 148));
    QCOMPARE(G::translateCropRect(crop, image, QPointF(-500, -500)), QRectF(0, 80, 148, 148));
  }

  void aPictureThinnerThanTheSquareStillMovesInsideTheView() {
    const QRectF image = G::imageRectFor(QSizeF(1600, 100)); // 320 x 20 at top 150
    QRectF crop = G::buildInitialCropRect(image);
    // The moves add up, since each starts from the square the previous one left. The last pushes
    // right, which is why the left edge ends at 320 - 96 = 224.
    for (const QPointF delta : {QPointF(0, 400), QPointF(0, -400), QPointF(-400, 7), QPointF(400, -7)}) {
      crop = G::translateCropRect(crop, image, delta);
      QVERIFY2(insideView(crop), qPrintable(QStringLiteral("%1,%2").arg(crop.left()).arg(crop.top())));
      QCOMPARE(crop.width(), 96.0);
      // It keeps covering the whole band of the picture.
      QVERIFY(crop.top() <= image.top() && crop.bottom() >= image.bottom());
    }
    QCOMPARE(crop.left(), 224.0);
    // With a picture only 20 px high the minimum size wins over the picture's bounds, so no handle
    // can change the 96 px width.
    for (Handle handle : {Handle::topLeft, Handle::bottomRight, Handle::topRight, Handle::bottomLeft}) {
      crop = G::resizeCropRect(crop, image, handle, QPointF(-300, 300));
      QVERIFY(insideView(crop));
      QCOMPARE(crop.width(), 96.0);
    }
  }

  void handles_data() {
    QTest::addColumn<Handle>("handle");
    QTest::addColumn<QPointF>("delta");
    QTest::addColumn<QRectF>("result");
    const QRectF start(86, 86, 148, 148); // on the 320 x 160 picture at top 80
    // The corner opposite the handle stays put. From (86, 86) there are 234 px to the right but
    // only 240 - 86 = 154 downwards, and the smaller room limits the square.
    QTest::newRow("bottom-right outward stops at the bottom edge")
        << Handle::bottomRight << QPointF(200, 200) << QRectF(86, 86, 154, 154);
    QTest::newRow("bottom-right inward stops at 96") << Handle::bottomRight << QPointF(-200, -200)
                                                     << QRectF(86, 86, 96, 96);
    // The moves are compared with their signs: 4 beats -10 although it is the shorter one, so the
    // side grows to 148 + 4 = 152.
    QTest::newRow("bottom-right by the larger of the two moves")
        << Handle::bottomRight << QPointF(-10, 4) << QRectF(86, 86, 152, 152);
    QTest::newRow("top-left outward keeps the bottom-right corner")
        << Handle::topLeft << QPointF(-300, -300) << QRectF(80, 80, 154, 154);
    // Inward moves count as negative growth here: -20 is larger than -30, so the side is 148 - 20
    // = 128 and the fixed corner at 234 puts the origin at 234 - 128 = 106.
    QTest::newRow("top-left inward") << Handle::topLeft << QPointF(20, 30) << QRectF(106, 106, 128, 128);
    // The bottom-left corner (86, 234) is fixed, so the smallest square has its top at 234 - 96 =
    // 138.
    QTest::newRow("top-right inward stops at 96") << Handle::topRight << QPointF(-300, 300)
                                                  << QRectF(86, 138, 96, 96);
    QTest::newRow("bottom-left outward") << Handle::bottomLeft << QPointF(-300, 300) << QRectF(80, 86, 154, 154);
  }

  void handles() {
    QFETCH(Handle, handle);
    QFETCH(QPointF, delta);
    QFETCH(QRectF, result);
    const QRectF image(0, 80, 320, 160);
    QCOMPARE(G::resizeCropRect(QRectF(86, 86, 148, 148), image, handle, delta), result);
  }

  void theAvatarIsTheCroppedPartAt512() {
    const QImage picture = quadrants(1000, 500);
    const QRectF image = G::imageRectFor(picture.size());
    // The right half's top quarter, in view pixels: x 160..240, y 80..160.
    const QImage avatar = G::renderAvatar(picture, QRectF(160, 80, 80, 80), image);
    QCOMPARE(avatar.size(), QSize(512, 512));
    // View pixels are divided by the scale 0.32 after taking off the picture's origin: x is 160 /
    // 0.32 = 500, y is 80 - 80 = 0 and the side is 80 / 0.32 = 250.
    QCOMPARE(G::sourceRectFor(QRectF(160, 80, 80, 80), image, picture.size()), QRectF(500, 0, 250, 250));
    QCOMPARE(QColor(avatar.pixel(10, 10)), QColor(Qt::green));
    QCOMPARE(QColor(avatar.pixel(500, 500)), QColor(Qt::green));
    // Across the middle: both colours, split at the same place as in the picture.
    const QImage middle = G::renderAvatar(picture, QRectF(120, 120, 80, 80), image);
    // This square covers x 375..625 and y 125..375 of the picture, whose colours meet at 500 and
    // 250. That is the avatar's middle, 256, so 100 and 400 fall on either side of it.
    QCOMPARE(QColor(middle.pixel(100, 100)), QColor(Qt::red));
    QCOMPARE(QColor(middle.pixel(400, 100)), QColor(Qt::green));
    QCOMPARE(QColor(middle.pixel(100, 400)), QColor(Qt::blue));
    QCOMPARE(QColor(middle.pixel(400, 400)), QColor(Qt::yellow));
  }

  void aSquareLargerThanThePictureLeavesTheRestTransparent() {
    const QImage picture = quadrants(1600, 100);
    const QRectF image = G::imageRectFor(picture.size()); // 320 x 20 at top 150
    const QImage avatar = G::renderAvatar(picture, QRectF(0, 112, 96, 96), image);
    // The picture fills only y 150..170 of the square's 112..208, which is about rows 203..309 of
    // the avatar. Rows 10 and 500 lie outside that band, while row 210 is in its upper, red half.
    QCOMPARE(qAlpha(avatar.pixel(256, 10)), 0);
    QCOMPARE(qAlpha(avatar.pixel(256, 500)), 0);
    QCOMPARE(QColor(avatar.pixel(100, 210)).rgb(), QColor(Qt::red).rgb());
  }
};

QTEST_MAIN(TestAvatarCropGeometry)
#include "tst_avatar_crop_geometry.moc"
