/*
 * Derives a dark header colour from encoded picture bytes and builds three gradient shades from a
 * base colour. The picture's size is checked before its pixels are decoded, then it is shrunk,
 * averaged by weight and adjusted in HSL. Every failure on the way ends in the default colour, so
 * callers need no error path.
 */
#include "header_color.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>

#include <algorithm>
#include <cmath>

namespace HeaderColor {

namespace {

constexpr int kSample = 24;
// The avatar is our own 512 × 512 picture; anything far larger is not decoded at all.
constexpr int kMaxSide = 8192;

// The clamp keeps the lightness in the range fromHslF accepts. The result is opaque, whatever the
// alpha of the base.
QColor withLightness(const QColor &base, double delta) {
  const double lightness = std::clamp(base.lightnessF() + delta, 0.0, 1.0);
  return QColor::fromHslF(base.hslHueF(), base.hslSaturationF(), lightness);
}

} // namespace

QColor extractHeaderColor(const QByteArray &bytes) {
  QBuffer buffer;
  buffer.setData(bytes);
  if (!buffer.open(QIODevice::ReadOnly))
    return kDefault;
  QImageReader reader(&buffer);
  const QSize size = reader.size();
  // A picture whose size cannot be told before decoding is refused as well, since the limit could
  // not be checked.
  if (!size.isValid() || size.width() > kMaxSide || size.height() > kMaxSide)
    return kDefault;
  reader.setScaledSize(QSize(kSample, kSample));
  QImage image = reader.read();
  if (image.isNull())
    return kDefault;
  if (image.size() != QSize(kSample, kSample))
    image = image.scaled(kSample, kSample, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  // Fixes the byte order to red, green, blue, alpha, which the pixel loop below relies on.
  image = image.convertToFormat(QImage::Format_RGBA8888);
  if (image.isNull())
    return kDefault;

  double sumR = 0, sumG = 0, sumB = 0, sumW = 0;
  for (int y = 0; y < image.height(); ++y) {
    const uchar *px = image.constScanLine(y);
    for (int x = 0; x < image.width(); ++x, px += 4) {
      const double r = px[0], g = px[1], b = px[2];
      const double a = px[3] / 255.0;
      if (a < 0.1)
        continue;
      const double max = std::max({r, g, b});
      const double min = std::min({r, g, b});
      const double s = max == 0 ? 0 : (max - min) / max;
      // Opaque pure red weighs 1.75 × 0.883, about 1.55, and opaque black 0.35 × 0.55, about 0.19,
      // so red counts some eight times as much.
      const double w = a * (1.4 * s + 0.35) * ((r + g + b) / 765.0 + 0.55);
      sumR += r * w;
      sumG += g * w;
      sumB += b * w;
      sumW += w;
    }
  }
  // Zero when every pixel was skipped as nearly transparent; the division below needs a weight.
  if (sumW == 0)
    return kDefault;
  const auto channel = [sumW](double sum) { return std::clamp(int(std::round(sum / sumW)), 0, 255); };
  const QColor average(channel(sumR), channel(sumG), channel(sumB));
  const double saturation = std::clamp(0.95 * average.hslSaturationF() + 0.05, 0.0, 1.0);
  // An average lightness of 0.5 becomes 0.34, while 0.9 gives 0.612 and is held at 0.42.
  const double lightness = std::clamp(0.68 * average.lightnessF(), 0.16, 0.42);
  return QColor::fromHslF(average.hslHueF(), saturation, lightness);
}

std::array<QColor, 3> gradientStops(const QColor &base) {
  return {withLightness(base, 0.08), withLightness(base, -0.02), withLightness(base, -0.11)};
}

} // namespace HeaderColor
