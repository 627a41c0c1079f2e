#pragma once

#include <QQuickPaintedItem>
#include <QRectF>
#include <QtQml/qqmlregistration.h>

// Darkens everything around the crop square (black at 52 %) and outlines the square (white at
// 90 %, 2 px). It repaints only when the square changes.
class CropOverlayPainter : public QQuickPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QRectF cropRect READ cropRect WRITE setCropRect NOTIFY cropRectChanged)

public:
  explicit CropOverlayPainter(QQuickItem *parent = nullptr);

  QRectF cropRect() const { return m_cropRect; }
  void setCropRect(const QRectF &rect);
  // How many times it painted, so a test can see it does not repaint needlessly.
  int paintCount() const { return m_paintCount; }

  void paint(QPainter *painter) override;

signals:
  void cropRectChanged();

private:
  QRectF m_cropRect;
  int m_paintCount = 0;
};
