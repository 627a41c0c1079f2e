#pragma once

#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QSize>

// The square crop of a picture in the crop dialog's 320 × 320 view, all in logical pixels of
// that view, and the 512 × 512 avatar cut from it.
namespace AvatarCropGeometry {

constexpr double kViewSide = 320;
constexpr double kMinSide = 96;
constexpr double kMaxInitialSide = 240;
constexpr double kInitialInset = 12;
constexpr int kAvatarSide = 512;

// One handle per corner of the crop square.
enum class CropHandle { topLeft, topRight, bottomLeft, bottomRight };

// The picture scaled to fit the view, keeping its aspect ratio, centred. Empty for an empty size.
QRectF imageRectFor(QSizeF imageSize);
// Centred on the picture; the side is its shorter side less 12, within 96 to 240.
QRectF buildInitialCropRect(const QRectF &imageRect);
// Moves the square by `delta`, keeping its side. It stays on the picture; where the picture is
// narrower than the square, the square stays over the whole picture in that direction, so it
// never leaves the view.
QRectF translateCropRect(const QRectF &crop, const QRectF &imageRect, QPointF delta);
// Moves one corner by `delta` (clamped to the picture) while the opposite corner stays; the
// square grows or shrinks between 96 and the room the picture leaves from that corner.
QRectF resizeCropRect(const QRectF &crop, const QRectF &imageRect, CropHandle handle, QPointF delta);
// The crop square in the picture's own pixels.
QRectF sourceRectFor(const QRectF &crop, const QRectF &imageRect, QSize imageSize);
// Draws that part of the picture into a 512 × 512 image with smooth filtering; what lies
// outside the picture stays transparent.
QImage renderAvatar(const QImage &image, const QRectF &crop, const QRectF &imageRect);

} // namespace AvatarCropGeometry
