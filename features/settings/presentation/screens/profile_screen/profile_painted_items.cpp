/*
 * Paints a picture and a gradient card with QPainter. The setters store a value, emit the change
 * and call update(), which schedules a repaint; paint() later draws from the stored members.
 */
#include "profile_painted_items.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

PictureItem::PictureItem(QQuickItem *parent) : QQuickPaintedItem(parent) {
  setAntialiasing(true);
}

// Unlike the other setters this one does not compare first, so each assignment signals and
// repaints.
void PictureItem::setImage(const QImage &image) {
  m_image = image;
  emit appearanceChanged();
  update();
}

void PictureItem::setImageRect(const QRectF &rect) {
  if (rect == m_imageRect)
    return;
  m_imageRect = rect;
  emit appearanceChanged();
  update();
}

void PictureItem::setRound(bool round) {
  if (round == m_round)
    return;
  m_round = round;
  emit appearanceChanged();
  update();
}

void PictureItem::paint(QPainter *painter) {
  if (m_image.isNull() || width() <= 0 || height() <= 0)
    return;
  painter->setRenderHint(QPainter::Antialiasing);
  painter->setRenderHint(QPainter::SmoothPixmapTransform);
  const QRectF box(0, 0, width(), height());
  if (m_round) {
    QPainterPath circle;
    circle.addEllipse(box);
    // The clip must be set before the picture is drawn. In an item that is not square it is an
    // ellipse.
    painter->setClipPath(circle);
  }
  QRectF target = m_imageRect;
  if (target.isEmpty()) {
    // Cover: the shorter side of the picture fills the item, the rest is cut off.
    const QSizeF picture = m_image.size();
    // A 400 by 200 picture in a 100 by 100 item gets the scale max(0.25, 0.5) = 0.5, is drawn 200
    // by 100 and starts at x = -50, which loses 50 on each side.
    const double scale = std::max(box.width() / picture.width(), box.height() / picture.height());
    const QSizeF drawn = picture * scale;
    target = QRectF(QPointF((box.width() - drawn.width()) / 2, (box.height() - drawn.height()) / 2), drawn);
  }
  painter->drawImage(target, m_image);
}

DiagonalGradientItem::DiagonalGradientItem(QQuickItem *parent) : QQuickPaintedItem(parent) {
  setAntialiasing(true);
}

void DiagonalGradientItem::setStops(const QList<QColor> &stops) {
  if (stops == m_stops)
    return;
  m_stops = stops;
  emit appearanceChanged();
  update();
}

void DiagonalGradientItem::setRadius(double radius) {
  // The comparison is relative, so against the initial radius of 0 any other value counts as a
  // change.
  if (qFuzzyCompare(radius, m_radius))
    return;
  m_radius = radius;
  emit appearanceChanged();
  update();
}

void DiagonalGradientItem::paint(QPainter *painter) {
  if (m_stops.isEmpty())
    return;
  painter->setRenderHint(QPainter::Antialiasing);
  QLinearGradient gradient(QPointF(0, 0), QPointF(width(), height()));
  const qsizetype last = m_stops.size() - 1;
  // Colours are spread evenly: three land at 0, 0.5 and 1. A single colour is placed at 0, which
  // avoids dividing by zero and fills the whole card.
  for (qsizetype i = 0; i <= last; ++i)
    gradient.setColorAt(last == 0 ? 0 : double(i) / double(last), m_stops.at(i));
  painter->setPen(Qt::NoPen);
  painter->setBrush(gradient);
  painter->drawRoundedRect(QRectF(0, 0, width(), height()), m_radius, m_radius);
}
