/*
 * Converts cluster records to text lines and back. readClusterNotice takes the text before the
 * first line break as the instance id and hands each later line to readRecord, which picks the
 * layout by its first byte. ClusterRecord::line writes those same layouts, so a tag or field
 * changed on one side must change on the other.
 */
#include "cluster_notice.h"

namespace {
constexpr qsizetype kMaxInstanceId = 64;

// Canonical decimal only, so a record reads back as it was written.
std::optional<qint64> positiveId(QByteArrayView text) {
  // Eighteen digits stay below the qint64 maximum of about 9.2e18, so the loop below cannot
  // overflow. Refusing a leading zero also refuses "0".
  if (text.isEmpty() || text.size() > 18 || text.front() == '0')
    return std::nullopt;
  qint64 value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9')
      return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value > 0 ? std::optional(value) : std::nullopt;
}

std::optional<ClusterRecord> readRecord(QByteArrayView line) {
  if (line.isEmpty())
    return std::nullopt;
  ClusterRecord record;
  // The cast takes any byte; an unknown tag matches no case and ends at the final nullopt.
  record.kind = ClusterRecord::Kind(line.front());
  const QByteArrayView rest = line.sliced(1);
  switch (record.kind) {
  case ClusterRecord::Kind::Alive:
  case ClusterRecord::Kind::Leaving:
    return rest.isEmpty() ? std::optional(record) : std::nullopt;
  case ClusterRecord::Kind::Holds:
  case ClusterRecord::Kind::Releases: {
    const auto user = positiveId(rest);
    if (!user)
      return std::nullopt;
    record.userId = *user;
    return record;
  }
  case ClusterRecord::Kind::Frame:
  case ClusterRecord::Kind::StoredFrame: {
    // Only the first space separates, so a frame may contain more of them: "F12 a b" gives user 12
    // and frame "a b".
    const qsizetype space = rest.indexOf(' ');
    const auto user = space < 0 ? std::nullopt : positiveId(rest.first(space));
    if (!user)
      return std::nullopt;
    record.userId = *user;
    const QByteArrayView body = rest.sliced(space + 1);
    if (record.kind == ClusterRecord::Kind::Frame) {
      if (body.isEmpty())
        return std::nullopt;
      record.frame = body.toByteArray();
    } else {
      const auto row = positiveId(body);
      if (!row)
        return std::nullopt;
      record.row = *row;
    }
    return record;
  }
  }
  return std::nullopt;
}
} // namespace

QByteArray ClusterRecord::line() const {
  const char tag = char(kind);
  switch (kind) {
  case Kind::Alive:
  case Kind::Leaving:
    return QByteArray(1, tag);
  case Kind::Holds:
  case Kind::Releases:
    return tag + QByteArray::number(userId);
  case Kind::Frame:
    return tag + QByteArray::number(userId) + ' ' + frame;
  case Kind::StoredFrame:
    return tag + QByteArray::number(userId) + ' ' + QByteArray::number(row);
  }
  return {};
}

std::optional<ClusterNotice> readClusterNotice(QByteArrayView payload) {
  qsizetype end = payload.indexOf('\n');
  if (end < 0)
    end = payload.size();
  ClusterNotice notice;
  notice.instance = payload.first(end).toByteArray();
  if (notice.instance.isEmpty() || notice.instance.size() > kMaxInstanceId)
    return std::nullopt;
  // A trailing line break yields one empty last line, which readRecord refuses.
  while (end < payload.size()) {
    const qsizetype start = end + 1;
    end = payload.indexOf('\n', start);
    if (end < 0)
      end = payload.size();
    if (auto record = readRecord(payload.sliced(start, end - start)))
      notice.records.append(std::move(*record));
  }
  return notice;
}
