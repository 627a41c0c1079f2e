/*
 * Turns a list of outbox entries into JSON bytes and back, and keeps those bytes in the account's
 * file. Saving runs each entry through entryJson and wraps the list with a format version and the
 * sender's user id; loading checks both before entryFrom rebuilds the entries. Reading is all or
 * nothing: one bad entry makes decode give nothing, and load then sets the file aside and starts
 * from an empty list.
 */
#include "outbox_file.h"

#include "format_error.h"
#include "json_fields.h"

#include <boost/json.hpp>

namespace {

using J = JsonFields;

// Written by encode and compared for equality by decode, so a file with a lower or a higher number
// is refused whole.
constexpr qint64 kFormatVersion = 1;

const char *stateName(OutboxEntry::State state) {
  switch (state) {
  case OutboxEntry::State::Queued:
    return "queued";
  case OutboxEntry::State::Failed:
    return "failed";
  case OutboxEntry::State::Refused:
    return "refused";
  }
  return "queued";
}

// The inverse of stateName, matched with exact case. These words are part of the file format:
// renaming one makes files that already hold it unreadable.
OutboxEntry::State stateFrom(const QString &name) {
  if (name == QLatin1String("failed"))
    return OutboxEntry::State::Failed;
  if (name == QLatin1String("refused"))
    return OutboxEntry::State::Refused;
  if (name == QLatin1String("queued"))
    return OutboxEntry::State::Queued;
  throw FormatError("state: not a known state");
}

boost::json::object entryJson(const OutboxEntry &e) {
  boost::json::object o;
  o["localId"] = e.localId;
  o["group"] = e.group;
  o["receiverUserId"] = e.receiverUserId;
  o["messageType"] = e.type == ChatMessageType::voice ? "voice" : "text";
  o["text"] = J::fromOptional(e.text);
  o["voiceBase64"] = J::fromOptional(e.voiceBase64);
  o["voiceDurationMs"] = J::fromOptional(e.voiceDurationMs);
  o["createdAt"] = J::fromQString(e.createdAt);
  o["afterId"] = J::fromOptional(e.afterId);
  o["state"] = stateName(e.state);
  o["unanswered"] = e.unanswered;
  return o;
}

OutboxEntry entryFrom(const boost::json::value &value) {
  const boost::json::object &o = J::requireObject(value);
  OutboxEntry e;
  e.localId = J::requiredInt(o, "localId");
  e.group = J::requiredInt(o, "group");
  e.receiverUserId = J::requiredInt(o, "receiverUserId");
  const QString type = J::requiredString(o, "messageType");
  if (type != QLatin1String("text") && type != QLatin1String("voice"))
    throw FormatError("messageType: not text or voice");
  e.type = type == QLatin1String("voice") ? ChatMessageType::voice : ChatMessageType::text;
  e.text = J::optionalString(o, "text");
  e.voiceBase64 = J::optionalString(o, "voiceBase64");
  e.voiceDurationMs = J::optionalInt(o, "voiceDurationMs");
  e.createdAt = J::requiredString(o, "createdAt");
  e.afterId = J::optionalInt(o, "afterId");
  e.state = stateFrom(J::requiredString(o, "state"));
  e.unanswered = J::requiredBool(o, "unanswered");
  // A pending row's id must be negative, so zero is refused as well. The exception leaves through
  // decode and rejects the whole file, not just this entry.
  if (e.localId >= 0)
    throw FormatError("localId: not a local id");
  return e;
}

} // namespace

OutboxFile::OutboxFile(const AppDirectories *directories, qint64 userId)
    : m_userId(userId), m_file(directories, u"outbox", userId) {}

QString OutboxFile::fileName(qint64 userId) {
  return AccountFile::fileName(u"outbox", userId);
}

QList<OutboxEntry> OutboxFile::load() const {
  const std::optional<QByteArray> bytes = m_file.read();
  if (!bytes)
    return {};
  if (std::optional<QList<OutboxEntry>> entries = decode(m_userId, *bytes))
    return *std::move(entries);
  // Kept for the user (or a later version) rather than overwritten by the next save.
  m_file.setAside();
  return {};
}

bool OutboxFile::save(const QList<OutboxEntry> &entries) const {
  // An empty list is passed on as no bytes at all, not as a JSON file with an empty array; that is
  // how the file goes away once nothing is waiting.
  return m_file.write(entries.isEmpty() ? QByteArray() : encode(m_userId, entries));
}

QByteArray OutboxFile::encode(qint64 userId, const QList<OutboxEntry> &entries) {
  boost::json::array list;
  list.reserve(std::size_t(entries.size()));
  for (const OutboxEntry &e : entries)
    list.emplace_back(entryJson(e));
  boost::json::object file;
  file["version"] = kFormatVersion;
  file["senderUserId"] = userId;
  file["entries"] = std::move(list);
  const std::string json = boost::json::serialize(file);
  return QByteArray(json.data(), qsizetype(json.size()));
}

std::optional<QList<OutboxEntry>> OutboxFile::decode(qint64 userId, const QByteArray &bytes) {
  boost::json::error_code error;
  const boost::json::value json =
      boost::json::parse(boost::json::string_view(bytes.constData(), std::size_t(bytes.size())), error);
  if (error || !json.is_object())
    return std::nullopt;
  // The required-field readers and entryFrom report bad input by throwing FormatError. Catching it
  // out here drops the entries read so far, so load cannot return a partial list that the next
  // save would write over the full file.
  try {
    const boost::json::object &file = json.get_object();
    if (J::requiredInt(file, "version") != kFormatVersion || J::requiredInt(file, "senderUserId") != userId)
      return std::nullopt;
    const boost::json::value *list = file.if_contains("entries");
    if (!list || !list->is_array())
      return std::nullopt;
    QList<OutboxEntry> entries;
    for (const boost::json::value &entry : list->get_array())
      entries.append(entryFrom(entry));
    return entries;
  } catch (const FormatError &) {
    return std::nullopt;
  }
}
