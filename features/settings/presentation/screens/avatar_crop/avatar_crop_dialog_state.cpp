#include "avatar_crop_dialog_state.h"

#include "avatar_crop_geometry.h"
#include "await_signal.h"
#include "picked_image.h"

#include <QBuffer>
#include <QPointer>

namespace G = AvatarCropGeometry;

AvatarCropDialogState::AvatarCropDialogState(QByteArray bytes, QObject *parent) : QObject(parent) {
  // Decoded on the next turn of the event loop, so the dialog is up with its spinner first.
  // Image plug-ins are not safe to load from several threads in this Qt, so it stays on this one.
  QMetaObject::invokeMethod(this, [this, bytes = std::move(bytes)] { decodeImage(bytes); }, Qt::QueuedConnection);
}

double AvatarCropDialogState::viewSide() { return G::kViewSide; }

void AvatarCropDialogState::decodeImage(const QByteArray &bytes) {
  if (m_closed)
    return;
  const QImage image = PickedImage::decode(bytes);
  if (image.isNull()) {
    m_failed = true;
    close(std::nullopt);
    return;
  }
  m_image = image;
  m_imageRect = G::imageRectFor(image.size());
  m_cropRect = G::buildInitialCropRect(m_imageRect);
  m_loading = false;
  emit loadingChanged();
  emit cropRectChanged();
}

void AvatarCropDialogState::setCropRect(const QRectF &rect) {
  if (rect == m_cropRect)
    return;
  m_cropRect = rect;
  emit cropRectChanged();
}

void AvatarCropDialogState::moveBy(double dx, double dy) {
  if (m_loading || m_closed)
    return;
  setCropRect(G::translateCropRect(m_cropRect, m_imageRect, QPointF(dx, dy)));
}

void AvatarCropDialogState::dragHandle(int handle, double dx, double dy) {
  if (m_loading || m_closed || handle < TopLeft || handle > BottomRight)
    return;
  setCropRect(G::resizeCropRect(m_cropRect, m_imageRect, G::CropHandle(handle), QPointF(dx, dy)));
}

void AvatarCropDialogState::save() {
  if (m_loading || m_closed)
    return;
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  if (!G::renderAvatar(m_image, m_cropRect, m_imageRect).save(&buffer, "PNG"))
    return;
  close(png);
}

void AvatarCropDialogState::cancel() {
  if (!m_closed)
    close(std::nullopt);
}

void AvatarCropDialogState::close(std::optional<QByteArray> result) {
  m_closed = true;
  m_result = std::move(result);
  emit closed();
}

QCoro::Task<std::optional<QByteArray>> AvatarCropDialogState::result() {
  QPointer self(this);
  if (!m_closed)
    co_await awaitSignal(this, &AvatarCropDialogState::closed);
  if (!self)
    co_return std::nullopt;
  // A copy: QCoro moves from what co_return names, and the result may be asked for again.
  co_return std::optional<QByteArray>(m_result);
}
