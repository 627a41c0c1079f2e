// The connection guard's framing reader on arbitrary bytes, fed in pieces whose sizes come from
// the input, with a small limit so the limit paths are reached too.
#include "http_framing.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  if (size < 1)
    return 0;
  const qint64 limit = qint64(data[0]) * 97;
  HttpFraming framing(limit);
  const char *bytes = reinterpret_cast<const char *>(data + 1);
  qint64 left = qint64(size - 1);
  std::size_t step = 0;
  while (left > 0) {
    const qint64 piece = std::min<qint64>(left, 1 + (data[step++ % size] % 61));
    const qint64 consumed = framing.feed(bytes, piece);
    if (consumed < 0 || consumed > piece)
      std::abort();
    if (framing.phase() == HttpFraming::Phase::Refused) {
      const int status = framing.refusal().status;
      if (status != 400 && status != 413 && status != 431 && status != 505)
        std::abort();
      break;
    }
    if (framing.phase() == HttpFraming::Phase::Upgrade)
      break;
    if (consumed != piece)
      std::abort(); // only a refusal or an upgrade stops before the end
    bytes += piece;
    left -= piece;
  }
  return 0;
}
