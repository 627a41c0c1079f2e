/*
 * Paints a Sky picture into an image and draws the item from that image. A resize schedules a
 * repaint, where paint() calls render() if the cached size or pixel ratio differs. render() itself
 * uses no item state.
 */
#include "chat_wallpaper.h"

#include "sky.h"

#include <QPainter>
#include <QQuickWindow>

#include <cmath>

ChatWallpaper::ChatWallpaper(QQuickItem *parent) : QQuickPaintedItem(parent) {
  setAcceptedMouseButtons(Qt::NoButton);
  setAcceptHoverEvents(false);
  setOpaquePainting(true);
  setAntialiasing(false);
}

QImage ChatWallpaper::render(const QSize &logicalSize, qreal devicePixelRatio) {
  if (logicalSize.width() <= 0 || logicalSize.height() <= 0)
    return {};
  // Rounding up keeps a fractional last pixel covered: 101 wide at ratio 1.5 gives 151.5, so 152
  // pixels.
  const QSize pixels(int(std::ceil(logicalSize.width() * devicePixelRatio)),
                     int(std::ceil(logicalSize.height() * devicePixelRatio)));
  QImage image(pixels, QImage::Format_RGB32);
  // Set before the painter opens, so that Sky draws in logical units.
  image.setDevicePixelRatio(devicePixelRatio);
  QPainter painter(&image);
  Sky::paint(painter, QSizeF(logicalSize));
  return image;
}

void ChatWallpaper::paint(QPainter *painter) {
  const QSize size(int(std::ceil(width())), int(std::ceil(height())));
  const qreal ratio = window() ? window()->effectiveDevicePixelRatio() : 1.0;
  if (size.isEmpty())
    return;
  if (m_cache.isNull() || m_cache.deviceIndependentSize().toSize() != size || m_cache.devicePixelRatio() != ratio) {
    m_cache = render(size, ratio);
    ++m_skyPaintCount;
  }
  painter->drawImage(QPointF(0, 0), m_cache);
}

void ChatWallpaper::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) {
  QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
  // A mere move leaves the picture valid, so it requests no repaint.
  if (newGeometry.size() != oldGeometry.size())
    update();
}
