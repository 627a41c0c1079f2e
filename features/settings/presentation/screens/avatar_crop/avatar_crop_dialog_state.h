#pragma once

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QRectF>
#include <QtQml/qqmlregistration.h>

#include <optional>

#include <qcoro/qcorotask.h>

// The crop dialog of a picked picture: decodes it, keeps the square crop inside it while the
// user moves the square or pulls its corners, and closes with the 512 × 512 PNG of the crop
// (Save) or with nothing (Cancel, the close button).
class AvatarCropDialogState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Opened by the avatar editor")
  Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
  Q_PROPERTY(QImage image READ image NOTIFY loadingChanged)
  Q_PROPERTY(QRectF imageRect READ imageRect NOTIFY loadingChanged)
  Q_PROPERTY(QRectF cropRect READ cropRect NOTIFY cropRectChanged)
  Q_PROPERTY(double viewSide READ viewSide CONSTANT)

public:
  enum Handle { TopLeft, TopRight, BottomLeft, BottomRight };
  Q_ENUM(Handle)

  // Starts decoding at once; `loading` holds until it is done.
  explicit AvatarCropDialogState(QByteArray bytes, QObject *parent = nullptr);

  bool loading() const { return m_loading; }
  QImage image() const { return m_image; }
  QRectF imageRect() const { return m_imageRect; }
  QRectF cropRect() const { return m_cropRect; }
  static double viewSide();

  // Dragging inside the square moves it; dragging a handle resizes it. Deltas in view pixels.
  Q_INVOKABLE void moveBy(double dx, double dy);
  Q_INVOKABLE void dragHandle(int handle, double dx, double dy);
  // Renders the crop and closes with its PNG; nothing happens while decoding.
  Q_INVOKABLE void save();
  Q_INVOKABLE void cancel();

  bool isClosed() const { return m_closed; }
  // The picture turned out not to be decodable; the dialog closed with nothing.
  bool failed() const { return m_failed; }
  // Completes once the dialog is closed: the PNG bytes, or nothing (also when it is destroyed).
  QCoro::Task<std::optional<QByteArray>> result();

signals:
  void loadingChanged();
  void cropRectChanged();
  void closed();

private:
  void decodeImage(const QByteArray &bytes);
  void setCropRect(const QRectF &rect);
  void close(std::optional<QByteArray> result);

  bool m_loading = true;
  bool m_closed = false;
  bool m_failed = false;
  QImage m_image;
  QRectF m_imageRect;
  QRectF m_cropRect;
  std::optional<QByteArray> m_result;
};
