#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QQuickPaintedItem>
#include <QRectF>
#include <QtQml/qqmlregistration.h>

// A picture in memory: drawn into `imageRect`, or, without one, scaled to cover the whole item;
// `round` cuts it to the item's circle. The fitted picture of the crop dialog, and the avatar
// preview while an upload runs, before the picture has an address.
class PictureItem : public QQuickPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QImage image READ image WRITE setImage NOTIFY appearanceChanged)
  Q_PROPERTY(QRectF imageRect READ imageRect WRITE setImageRect NOTIFY appearanceChanged)
  Q_PROPERTY(bool round READ round WRITE setRound NOTIFY appearanceChanged)

public:
  explicit PictureItem(QQuickItem *parent = nullptr);

  QImage image() const { return m_image; }
  void setImage(const QImage &image);
  QRectF imageRect() const { return m_imageRect; }
  void setImageRect(const QRectF &rect);
  bool round() const { return m_round; }
  void setRound(bool round);

  void paint(QPainter *painter) override;

signals:
  void appearanceChanged();

private:
  QImage m_image;
  QRectF m_imageRect;
  bool m_round = false;
};

// A rounded card filled with a linear gradient from its top left to its bottom right corner.
class DiagonalGradientItem : public QQuickPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QList<QColor> stops READ stops WRITE setStops NOTIFY appearanceChanged)
  Q_PROPERTY(double radius READ radius WRITE setRadius NOTIFY appearanceChanged)

public:
  explicit DiagonalGradientItem(QQuickItem *parent = nullptr);

  QList<QColor> stops() const { return m_stops; }
  void setStops(const QList<QColor> &stops);
  double radius() const { return m_radius; }
  void setRadius(double radius);

  void paint(QPainter *painter) override;

signals:
  void appearanceChanged();

private:
  QList<QColor> m_stops;
  double m_radius = 0;
};
