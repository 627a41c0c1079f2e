#pragma once

#include <QPointF>
#include <QSizeF>

class QPainter;

// The conversation wallpaper's painter: a dark diagonal gradient under faint line-art doodles
// on a staggered grid. Every cell's place, tilt, size and shade come from a fixed hash of its
// row and column, so the pattern never depends on the window size or the start.
class Sky {
public:
  static constexpr int kMotifCount = 8;

  // Where one cell draws, derived from its hash.
  struct Cell {
    quint32 hash = 0;
    QPointF point;
    double rotation = 0; // radians
    double scale = 1;
    int alpha = 0; // of the motif's stroke, out of 255
    int motif = 0;
    bool hasStar = false;
    QPointF starPoint;
    QPointF dotPoint;
  };

  static quint32 cellHash(int row, int column);
  static Cell cell(int row, int column);

  // Paints the whole area; nothing when either side is not above 0.
  static void paint(QPainter &painter, const QSizeF &size);
};
