/*
 * Fits a picture into a square view, moves and resizes a square crop over it, and cuts the avatar
 * from the result. The functions keep no state: each takes rectangles and returns a new one, so
 * the caller holds the current crop. The rectangle from imageRectFor is the base for the rest,
 * because a crop has meaning only relative to it. sourceRectFor leads back from view coordinates
 * to picture pixels, which is what renderAvatar draws from.
 */
#include "avatar_crop_geometry.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace AvatarCropGeometry {

namespace {

// std::clamp with the bounds in either order: a range that is upside down (a picture narrower
// than the square) allows the positions between its two ends.
double clampEither(double value, double a, double b) {
  // std::clamp requires its lower bound not to exceed the upper one, hence the min and max.
  return std::clamp(value, std::min(a, b), std::max(a, b));
}

} // namespace

QRectF imageRectFor(QSizeF imageSize) {
  if (imageSize.width() <= 0 || imageSize.height() <= 0)
    return {};
  // The smaller ratio lets the whole picture fit: 1000 × 500 gives 0.32, so 320 × 160 at (0, 80).
  // A picture smaller than the view is enlarged by the same rule.
  const double scale = std::min(kViewSide / imageSize.width(), kViewSide / imageSize.height());
  const double width = imageSize.width() * scale;
  const double height = imageSize.height() * scale;
  return {(kViewSide - width) / 2, (kViewSide - height) / 2, width, height};
}

QRectF buildInitialCropRect(const QRectF &imageRect) {
  // A picture shown at 320 × 160 gives 160 - 12 = 148. At 320 × 80 the 68 is raised to 96, so the
  // square reaches 8 pixels past the picture above and below.
  const double side =
      std::clamp(std::min(imageRect.width(), imageRect.height()) - kInitialInset, kMinSide, kMaxInitialSide);
  const QPointF centre = imageRect.center();
  return {centre.x() - side / 2, centre.y() - side / 2, side, side};
}

QRectF translateCropRect(const QRectF &crop, const QRectF &imageRect, QPointF delta) {
  const double side = crop.width();
  // For a picture spanning 120 to 200 and a side of 96 the bounds are 120 and 104, so the left
  // edge may lie from 104 to 120 and the picture stays covered.
  const double left = clampEither(crop.left() + delta.x(), imageRect.left(), imageRect.right() - side);
  const double top = clampEither(crop.top() + delta.y(), imageRect.top(), imageRect.bottom() - side);
  return {left, top, side, side};
}

QRectF resizeCropRect(const QRectF &crop, const QRectF &imageRect, CropHandle handle, QPointF delta) {
  // +1 where the handle's corner lies right of (or below) the anchor, -1 where it lies left of
  // (or above) it; the rule is the bottom-right one mirrored.
  const double sx = (handle == CropHandle::topRight || handle == CropHandle::bottomRight) ? 1 : -1;
  const double sy = (handle == CropHandle::bottomLeft || handle == CropHandle::bottomRight) ? 1 : -1;
  const QPointF corner(sx > 0 ? crop.right() : crop.left(), sy > 0 ? crop.bottom() : crop.top());
  const QPointF anchor(sx > 0 ? crop.left() : crop.right(), sy > 0 ? crop.top() : crop.bottom());
  const QPointF p(std::clamp(corner.x() + delta.x(), imageRect.left(), imageRect.right()),
                  std::clamp(corner.y() + delta.y(), imageRect.top(), imageRect.bottom()));
  // The signs make outward movement positive for every corner, and the longer of the two distances
  // wins, so a pull along one axis is enough to grow the square. Distances of 150 and 130 give
  // 150.
  const double want = std::max(sx * (p.x() - anchor.x()), sy * (p.y() - anchor.y()));
  const double roomX = sx > 0 ? imageRect.right() - anchor.x() : anchor.x() - imageRect.left();
  const double roomY = sy > 0 ? imageRect.bottom() - anchor.y() : anchor.y() - imageRect.top();
  // The inner max keeps the upper bound at 96 or more, as std::clamp needs. With only 80 pixels of
  // room the side is therefore 96.
  const double side = std::clamp(want, kMinSide, std::max(std::min(roomX, roomY), kMinSide));
  const double left = sx > 0 ? anchor.x() : anchor.x() - side;
  const double top = sy > 0 ? anchor.y() : anchor.y() - side;
  return {left, top, side, side};
}

QRectF sourceRectFor(const QRectF &crop, const QRectF &imageRect, QSize imageSize) {
  if (imageRect.isEmpty())
    return {};
  // Undoes the fitting scale: 1000 pixels shown on 320 give 3.125, so a crop side of 148 covers
  // 462.5 picture pixels.
  const double fx = imageSize.width() / imageRect.width();
  const double fy = imageSize.height() / imageRect.height();
  return {(crop.left() - imageRect.left()) * fx, (crop.top() - imageRect.top()) * fy, crop.width() * fx,
          crop.height() * fy};
}

QImage renderAvatar(const QImage &image, const QRectF &crop, const QRectF &imageRect) {
  QImage out(kAvatarSide, kAvatarSide, QImage::Format_ARGB32_Premultiplied);
  // A new QImage has undefined pixels, so it is cleared before the early return and before areas
  // the drawing may leave untouched.
  out.fill(Qt::transparent);
  if (image.isNull() || crop.isEmpty())
    return out;
  QPainter painter(&out);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setClipRect(QRect(0, 0, kAvatarSide, kAvatarSide));
  painter.drawImage(QRectF(0, 0, kAvatarSide, kAvatarSide), image, sourceRectFor(crop, imageRect, image.size()));
  return out;
}

} // namespace AvatarCropGeometry
