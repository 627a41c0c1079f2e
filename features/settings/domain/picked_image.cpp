/*
 * Checks picked picture bytes against size limits and decodes those that pass. Both entry points
 * go through the same header check, so decode refuses whatever inspect refuses and can be called
 * without it. Pixels are read only in the last step of decode.
 */
#include "picked_image.h"

#include <QBuffer>
#include <QImageReader>

#include <cmath>

namespace PickedImage {

namespace {

// QImageReader keeps a pointer to its device, so the buffer is declared first: it is built before
// the reader and destroyed after it.
struct Reader {
  explicit Reader(const QByteArray &bytes) {
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    reader.setDevice(&buffer);
    reader.setDecideFormatFromContent(true);
  }
  QBuffer buffer;
  QImageReader reader;
};

Problem headerProblem(qint64 byteCount, QImageReader &reader) {
  // The limits are inclusive: exactly 20 MiB, or a side of exactly 8192, passes.
  if (byteCount > kMaxFileBytes)
    return Problem::fileTooLarge;
  if (!reader.canRead())
    return Problem::unreadable;
  const QSize size = reader.size();
  if (!size.isValid() || size.isEmpty())
    return Problem::unreadable;
  if (size.width() > kMaxSide || size.height() > kMaxSide)
    return Problem::tooManyPixels;
  return Problem::none;
}

} // namespace

Problem inspect(const QByteArray &bytes) {
  // Tested before the Reader is built, so an oversized file is not even opened.
  if (bytes.size() > kMaxFileBytes)
    return Problem::fileTooLarge;
  Reader r(bytes);
  return headerProblem(bytes.size(), r.reader);
}

QImage decode(const QByteArray &bytes) {
  if (bytes.size() > kMaxFileBytes)
    return {};
  Reader r(bytes);
  if (headerProblem(bytes.size(), r.reader) != Problem::none)
    return {};
  // The size before the EXIF turn; the scaled size applies to the stored picture, then it turns.
  const QSize stored = r.reader.size();
  const int longer = std::max(stored.width(), stored.height());
  if (longer > kMaxDecodedSide) {
    // A stored 8000 × 1 picture scales by 0.256 to 2048 × 0.256; the height would round to 0, so
    // each side is kept at 1 or more.
    const double scale = double(kMaxDecodedSide) / longer;
    r.reader.setScaledSize(QSize(std::max(1, int(std::lround(stored.width() * scale))),
                                 std::max(1, int(std::lround(stored.height() * scale)))));
  }
  r.reader.setAutoTransform(true);
  return r.reader.read();
}

} // namespace PickedImage
