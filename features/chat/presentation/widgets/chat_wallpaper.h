#pragma once

#include <QImage>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

// The conversation's wallpaper, alone: the Sky painting of its size, made once per size into a
// cached image and only copied afterwards, so scrolling the messages above never repaints it.
// It takes no pointer input.
class ChatWallpaper : public QQuickPaintedItem {
  Q_OBJECT
  QML_ELEMENT

public:
  explicit ChatWallpaper(QQuickItem *parent = nullptr);

  void paint(QPainter *painter) override;
  // How many times the Sky itself was painted: once per size.
  int skyPaintCount() const { return m_skyPaintCount; }

  // The painting of an area of this size at this pixel ratio (a null image for an empty area).
  static QImage render(const QSize &logicalSize, qreal devicePixelRatio);

protected:
  void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
  QImage m_cache;
  int m_skyPaintCount = 0;
};
