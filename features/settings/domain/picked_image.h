#pragma once

#include <QByteArray>
#include <QImage>

// A picture the user picked from disk, checked before it is decoded so that a huge file or an
// image that would unpack into gigabytes is refused instead of hanging or exhausting memory.
namespace PickedImage {

constexpr qint64 kMaxFileBytes = 20 * 1024 * 1024;
constexpr int kMaxSide = 8192;
// Decoded pictures are scaled down to this on their longer side: the crop square is at least
// 96 of the view's 320 pixels, so even then it covers more than the 512 pixels of the avatar.
constexpr int kMaxDecodedSide = 2048;

enum class Problem { none, fileTooLarge, tooManyPixels, unreadable };

// Looks only at the size and the image header.
Problem inspect(const QByteArray &bytes);
// The first frame, turned as its EXIF orientation says and scaled to at most 2048 pixels on its
// longer side; null when `inspect` finds a problem or decoding fails.
QImage decode(const QByteArray &bytes);

} // namespace PickedImage
