#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QRect>

#include <cstdlib>

// Reading what a screenshot shows: where the ink is in an area drawn on a known background.
namespace ImageProbe {

inline bool isInk(QRgb pixel, QRgb background, int threshold = 96) {
  return std::abs(qRed(pixel) - qRed(background)) + std::abs(qGreen(pixel) - qGreen(background)) +
             std::abs(qBlue(pixel) - qBlue(background)) >
         threshold;
}

// The first row of each run of rows in `area` that holds ink: the tops of the text lines.
inline QList<int> inkRunStarts(const QImage &image, const QRect &area, QRgb background) {
  QList<int> starts;
  bool previous = false;
  const QRect clipped = area & image.rect();
  for (int y = clipped.top(); y <= clipped.bottom(); ++y) {
    bool ink = false;
    for (int x = clipped.left(); x <= clipped.right() && !ink; ++x)
      ink = isInk(image.pixel(x, y), background);
    if (ink && !previous)
      starts.append(y);
    previous = ink;
  }
  return starts;
}

} // namespace ImageProbe
