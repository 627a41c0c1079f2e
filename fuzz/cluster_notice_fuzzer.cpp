// The reader of what other instances publish, on arbitrary bytes; every record it keeps must
// write back to the line it came from.
#include "cluster_notice.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const QByteArrayView payload(reinterpret_cast<const char *>(data), qsizetype(size));
  const auto notice = readClusterNotice(payload);
  if (!notice)
    return 0;
  if (notice->instance.isEmpty() || notice->instance.contains('\n'))
    std::abort();
  for (const ClusterRecord &record : notice->records) {
    const QByteArray line = record.line();
    if (line.isEmpty() || line.contains('\n') || !payload.contains(line))
      std::abort();
    if (record.kind != ClusterRecord::Kind::Alive && record.kind != ClusterRecord::Kind::Leaving && record.userId <= 0)
      std::abort();
  }
  return 0;
}
