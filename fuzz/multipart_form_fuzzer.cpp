// The multipart/form-data reader of avatar uploads on arbitrary bodies; the first line of the
// input is the Content-Type header.
#include "multipart_form.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
  const qsizetype newline = input.indexOf('\n');
  const QByteArray contentType = newline < 0 ? input : input.left(newline);
  const QByteArray body = newline < 0 ? QByteArray() : input.mid(newline + 1);
  const auto parts = parseMultipartForm(contentType, body);
  if (parts) {
    qsizetype total = 0;
    for (const MultipartPart &part : *parts)
      total += part.data.size();
    if (total > body.size())
      std::abort(); // parts are pieces of the body, never more
  }
  return 0;
}
