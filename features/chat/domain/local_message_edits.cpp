/*
 * Keeps the local edits of a dialog's messages as an ordered list and converts it to and from one
 * JSON text for storage. decode fills the store through insert, which keeps message ids unique;
 * encode relies on that, since the ids become the keys of a JSON object. Pruning with retainedFor
 * gives a new store, and persistedValue then tells the caller whether to write a value or delete
 * the key.
 */
#include "local_message_edits.h"

#include "json_fields.h"

#include "secure_storage_service.h"

#include <boost/json.hpp>

namespace {

// Message ids are stored as decimal keys, the same form the storage uses for user ids.
std::optional<qint64> decimalId(boost::json::string_view key) {
  // Keys that are not accepted as an id come back absent, and decode skips their entries.
  return SecureStorageService::parseUserId(QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size())));
}

// A member that must be a text or null; any other type spoils the whole store.
struct Member {
  bool wrongType = false;
  QString text; // empty for null or missing
};

Member textMember(const boost::json::object &map, const char *key) {
  const boost::json::value *value = map.if_contains(key);
  if (!value || value->is_null())
    return {};
  if (!value->is_string())
    return {true, {}};
  return {false, JsonFields::toQString(value->get_string())};
}

} // namespace

QString LocalMessageEdits::storageKey(std::optional<qint64> ownUserId, qint64 peerUserId) {
  return QStringLiteral("zentrel_edited_messages:%1_%2").arg(ownUserId.value_or(0)).arg(peerUserId);
}

LocalMessageEdits LocalMessageEdits::decode(const std::optional<QString> &value) {
  if (!value || value->isEmpty())
    return {};
  const QByteArray utf8 = value->toUtf8();
  boost::json::error_code error;
  const boost::json::value json =
      boost::json::parse(boost::json::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())), error);
  if (error || !json.is_object())
    return {};
  LocalMessageEdits store;
  for (const boost::json::key_value_pair &entry : json.get_object()) {
    const std::optional<qint64> id = decimalId(entry.key());
    if (!id || !entry.value().is_object())
      continue;
    const Member text = textMember(entry.value().get_object(), "text");
    const Member editedAt = textMember(entry.value().get_object(), "editedAt");
    // Returns a fresh store, so edits already collected from earlier entries are dropped too. A
    // null or missing member is milder: it reads as an empty text and costs just its own entry.
    if (text.wrongType || editedAt.wrongType)
      return {};
    if (!text.text.isEmpty() && !editedAt.text.isEmpty())
      store.insert(*id, LocalMessageEdit{text.text, editedAt.text});
  }
  return store;
}

QString LocalMessageEdits::encode() const {
  boost::json::object map;
  map.reserve(static_cast<std::size_t>(m_entries.size()));
  for (const Entry &entry : m_entries) {
    boost::json::object edit;
    edit.emplace("text", JsonFields::fromQString(entry.edit.text));
    edit.emplace("editedAt", JsonFields::fromQString(entry.edit.editedAt));
    // emplace leaves an existing key alone, so a repeated id would lose its later edit; insert
    // rules that out.
    map.emplace(QByteArray::number(entry.messageId).toStdString(), std::move(edit));
  }
  return QString::fromStdString(boost::json::serialize(map));
}

std::optional<QString> LocalMessageEdits::persistedValue() const {
  return isEmpty() ? std::nullopt : std::optional<QString>(encode());
}

// A linear search for the id keeps the list free of duplicates. Inserting 5, 7 and then 5 again
// leaves the order 5, 7, with the newer edit at 5.
void LocalMessageEdits::insert(qint64 messageId, LocalMessageEdit edit) {
  for (Entry &entry : m_entries) {
    if (entry.messageId == messageId) {
      entry.edit = std::move(edit);
      return;
    }
  }
  m_entries.append(Entry{messageId, std::move(edit)});
}

LocalMessageEdits LocalMessageEdits::retainedFor(const QSet<qint64> &messageIds) const {
  LocalMessageEdits kept;
  for (const Entry &entry : m_entries) {
    // Appending directly is enough: the ids are already unique in the source list, and walking it
    // in order keeps the order.
    if (messageIds.contains(entry.messageId))
      kept.m_entries.append(entry);
  }
  return kept;
}

std::optional<LocalMessageEdit> LocalMessageEdits::value(qint64 messageId) const {
  for (const Entry &entry : m_entries) {
    if (entry.messageId == messageId)
      return entry.edit;
  }
  return std::nullopt;
}
