/*
 * Paints a wallpaper by walking a grid of cells and drawing in each a motif, a small dot and, in
 * some, a star. The row and column are hashed to one number, and a cell's offsets, tilt, scale and
 * opacity are taken from that number by division and remainder. The motif index and the star
 * follow from the row and column directly. Paths are built around the origin and shared, so the
 * painter's transform places them.
 */
#include "sky.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

#include <array>

namespace {

constexpr double kColumnStep = 86;
constexpr double kRowStep = 66;

// Non-negative remainder, for the motif index of column -1.
int positiveMod(int value, int modulus) {
  // C++ gives the remainder the sign of the dividend: -3 % 8 is -3, and adding 8 before the second
  // remainder gives 5. The modulus must be positive.
  return ((value % modulus) + modulus) % modulus;
}

QPainterPath starPath() {
  QPainterPath p;
  p.moveTo(0, -9);
  p.quadTo(1, -1, 7, 0);
  p.quadTo(1, 1, 0, 9);
  p.quadTo(-1, 1, -7, 0);
  p.quadTo(-1, -1, 0, -9);
  p.closeSubpath();
  return p;
}

void addOval(QPainterPath &p, double cx, double cy, double w, double h) {
  p.addEllipse(QPointF(cx, cy), w / 2, h / 2);
}

std::array<QPainterPath, Sky::kMotifCount> motifPaths() {
  std::array<QPainterPath, Sky::kMotifCount> m;

  QPainterPath &planet = m[0];
  addOval(planet, 0, 0, 20, 20);
  planet.moveTo(-8, -5);
  planet.cubicTo(-27, -4, -15, 5, 0, 4);
  planet.cubicTo(19, 5, 25, -4, 8, -5);

  QPainterPath &plane = m[1];
  plane.moveTo(-14, -2);
  plane.lineTo(14, -12);
  plane.lineTo(7, 12);
  plane.lineTo(-2, 5);
  plane.lineTo(-6, 10);
  plane.lineTo(-6, 2);
  plane.closeSubpath();
  plane.moveTo(-6, 2);
  plane.lineTo(14, -12);
  plane.lineTo(-2, 5);

  QPainterPath &crescent = m[2];
  crescent.moveTo(5, -12);
  crescent.cubicTo(-17, -14, -15, 17, 5, 12);
  crescent.quadTo(10, 11, 12, 6);
  crescent.cubicTo(1, 8, -4, -6, 5, -12);
  crescent.closeSubpath();

  QPainterPath &bubble = m[3];
  bubble.moveTo(-5, 9);
  bubble.cubicTo(-22, 3, -12, -12, 1, -11);
  bubble.cubicTo(19, -11, 20, 10, 2, 10);
  bubble.lineTo(-8, 14);
  bubble.closeSubpath();
  bubble.moveTo(-6, -2);
  bubble.lineTo(7, -2);
  bubble.moveTo(-6, 3);
  bubble.lineTo(1, 3);

  QPainterPath &squiggle = m[4];
  squiggle.moveTo(9, -9);
  squiggle.cubicTo(1, -17, -13, -9, -6, -3);
  squiggle.cubicTo(-3, 0, 9, -1, 8, 6);
  squiggle.cubicTo(7, 14, -4, 15, -10, 9);
  squiggle.moveTo(-10, 0);
  squiggle.lineTo(-6, 0);
  squiggle.moveTo(6, 0);
  squiggle.lineTo(10, 0);

  QPainterPath &wave = m[5];
  // Each entry is an x, then the two y ends of one vertical stroke.
  const std::array<std::array<int, 3>, 5> bars{{{-13, 3, -3}, {-7, -7, 7}, {0, -12, 12}, {7, -5, 5}, {13, -2, 2}}};
  for (const auto &bar : bars) {
    wave.moveTo(bar[0], bar[1]);
    wave.lineTo(bar[0], bar[2]);
  }

  QPainterPath &sparkle = m[6];
  sparkle.addPath(starPath());
  addOval(sparkle, 10, -8, 4, 4);

  QPainterPath &balloon = m[7];
  balloon.moveTo(-10, 6);
  balloon.quadTo(-10, -8, 10, -14);
  balloon.quadTo(14, 6, 0, 11);
  balloon.closeSubpath();
  addOval(balloon, 3, -3, 6, 6);
  balloon.moveTo(-8, 10);
  balloon.lineTo(-13, 15);
  balloon.moveTo(-3, 13);
  balloon.lineTo(-5, 16);

  return m;
}

// Built once for the whole program and shared by every cell and paint.
const std::array<QPainterPath, Sky::kMotifCount> &motifs() {
  static const std::array<QPainterPath, Sky::kMotifCount> paths = motifPaths();
  return paths;
}

const QPainterPath &star() {
  static const QPainterPath path = starPath();
  return path;
}

QPen doodlePen(const QColor &color, double width) {
  QPen pen(color, width);
  pen.setCapStyle(Qt::RoundCap);
  pen.setJoinStyle(Qt::RoundJoin);
  return pen;
}

} // namespace

// For row 0, column -1 the seed is -104628 and the product -1758482796; the mask turns it into
// 389000852.
quint32 Sky::cellHash(int row, int column) {
  // The low 31 bits of the two's complement product, so column -1 hashes like any other.
  const qint64 seed = 104729LL * column + 7919LL * row + 101;
  return quint32(quint64(seed * 16807LL) & 0x7FFFFFFFULL);
}

Sky::Cell Sky::cell(int row, int column) {
  Cell c;
  const quint32 e = cellHash(row, column);
  c.hash = e;
  // Odd rows move right by 43, half a column step, which staggers the grid; the hash adds 0 to 18
  // more.
  const double x = kColumnStep * column + 20 + (row % 2 == 1 ? 43 : 0) + double(e % 19);
  const double y = kRowStep * row + 20 + double((e / 37) % 17);
  c.point = QPointF(x, y);
  // The remainder 0 to 12 is centred on zero, so the tilt stays within 0.54 radians either way.
  c.rotation = (int((e / 137) % 13) - 6) * 0.09;
  c.scale = 0.78 + 0.052 * double((e / 31) % 8);
  c.alpha = 18 + int(e % 10);
  // One column adds 3, which shares no factor with 8, so a row goes through all eight motifs
  // before repeating. Row 0, column -1 gives -3, hence motif 5.
  c.motif = positiveMod(5 * row + 3 * column + row / 2, kMotifCount);
  c.hasStar = positiveMod(row + column, 3) == 0;
  c.starPoint = QPointF(x + 39, y + 18);
  c.dotPoint = QPointF(x + 36, y - 19);
  return c;
}

void Sky::paint(QPainter &painter, const QSizeF &size) {
  const double w = size.width();
  const double h = size.height();
  // Written as a negated comparison so that a NaN side is refused too.
  if (!(w > 0) || !(h > 0))
    return;

  painter.save();
  painter.setClipRect(QRectF(0, 0, w, h));
  painter.setRenderHint(QPainter::Antialiasing, true);

  QLinearGradient gradient(0, 0, w, h);
  gradient.setColorAt(0, QColor(0x29, 0x2C, 0x3C));
  gradient.setColorAt(0.5, QColor(0x26, 0x26, 0x2F));
  gradient.setColorAt(1, QColor(0x30, 0x2B, 0x39));
  painter.fillRect(QRectF(0, 0, w, h), gradient);

  // Closed paths would otherwise be filled with whatever brush the caller had set.
  painter.setBrush(Qt::NoBrush);
  const QColor accentColor(0x9D, 0xAE, 0xE6, 0x21);
  for (int r = 0; kRowStep * r < h + 40; ++r) {
    // Column -1 is needed because the shift of odd rows brings its points to x between -3 and 15.
    // At the far ends, a skipped column would have its point at least 50 past the right edge, a
    // skipped row at least 60 below the bottom.
    for (int col = -1; kColumnStep * col < w + 30; ++col) {
      const Cell c = cell(r, col);

      painter.save();
      painter.translate(c.point);
      painter.rotate(qRadiansToDegrees(c.rotation));
      painter.scale(c.scale, c.scale);
      painter.setPen(doodlePen(QColor(0x9F, 0xAF, 0xE8, c.alpha), 1.45));
      painter.drawPath(motifs()[std::size_t(c.motif)]);
      painter.restore();

      // The motif's transform is already undone, so the dot keeps its size and place whatever the
      // tilt and scale.
      painter.setPen(doodlePen(accentColor, 1.1));
      painter.drawEllipse(c.dotPoint, 1.4, 1.4);

      if (c.hasStar) {
        painter.save();
        painter.translate(c.starPoint);
        painter.scale(0.52, 0.52);
        // The pen is scaled with the path: 2 × 0.52 draws about 1.04 wide, close to the dot's 1.1.
        painter.setPen(doodlePen(accentColor, 2));
        painter.drawPath(star());
        painter.restore();
      }
    }
  }
  painter.restore();
}
