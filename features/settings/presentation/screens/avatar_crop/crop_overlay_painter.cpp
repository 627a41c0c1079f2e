/*
 * Paints the shade and outline of the crop square over the whole item; a changed square schedules
 * the repaint through update().
 */
#include "crop_overlay_painter.h"

#include <QPainter>
#include <QPainterPath>

CropOverlayPainter::CropOverlayPainter(QQuickItem *parent) : QQuickPaintedItem(parent) {}

void CropOverlayPainter::setCropRect(const QRectF &rect) {
  if (rect == m_cropRect)
    return;
  m_cropRect = rect;
  emit cropRectChanged();
  update();
}

void CropOverlayPainter::paint(QPainter *painter) {
  ++m_paintCount;
  painter->setRenderHint(QPainter::Antialiasing);
  QPainterPath shade;
  // With this rule a point inside both rectangles counts as outside the path, which leaves the
  // square as an unshaded hole.
  shade.setFillRule(Qt::OddEvenFill);
  shade.addRect(QRectF(0, 0, width(), height()));
  shade.addRect(m_cropRect);
  painter->fillPath(shade, QColor(0, 0, 0, int(0.52 * 255 + 0.5)));
  painter->setPen(QPen(QColor(255, 255, 255, int(0.9 * 255 + 0.5)), 2));
  painter->setBrush(Qt::NoBrush);
  painter->drawRect(m_cropRect);
}
