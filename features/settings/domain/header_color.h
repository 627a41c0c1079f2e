#pragma once

#include <QByteArray>
#include <QColor>

#include <array>

// The colour of the profile header, taken from the avatar picture.
namespace HeaderColor {

inline const QColor kDefault{0x4A, 0x44, 0x4B};

// A weighted average of the picture at 24 × 24 that favours saturated, bright and opaque pixels,
// then a little more saturated and darkened into 0.16 to 0.42 lightness. The default colour for
// a picture without usable pixels or one that cannot be decoded.
QColor extractHeaderColor(const QByteArray &bytes);
// The header gradient from its top left to its bottom right corner: lightness +0.08, -0.02
// and -0.11, each kept within 0 to 1.
std::array<QColor, 3> gradientStops(const QColor &base);

} // namespace HeaderColor
