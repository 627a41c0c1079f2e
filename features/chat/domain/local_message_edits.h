#pragma once

#include <QList>
#include <QSet>
#include <QString>

#include <optional>

// One locally kept edit of a message.
struct LocalMessageEdit {
  QString text;
  QString editedAt;

  bool operator==(const LocalMessageEdit &) const = default;
};

// The per-dialog store of local message edits kept in secure storage: message ids in the order
// they were read, each with its edit. Entries are only read, pruned and written back.
class LocalMessageEdits {
public:
  struct Entry {
    qint64 messageId = 0;
    LocalMessageEdit edit;

    bool operator==(const Entry &) const = default;
  };

  // "zentrel_edited_messages:<own id, 0 when absent>_<peer id>".
  static QString storageKey(std::optional<qint64> ownUserId, qint64 peerUserId);

  // The stored value: absent or empty gives an empty store. Entries whose id is not a decimal
  // integer, whose value is not an object, or whose text or time is null or empty are skipped;
  // anything else malformed (bad JSON, not an object, a text or time of another type) gives an
  // empty store.
  static LocalMessageEdits decode(const std::optional<QString> &value);
  // {"<id>":{"text":…,"editedAt":…},…} in store order.
  QString encode() const;
  // What to store: the encoded value, or absent (delete the key) when the store is empty.
  std::optional<QString> persistedValue() const;

  // A later entry for an id already present replaces its edit in the first one's place.
  void insert(qint64 messageId, LocalMessageEdit edit);
  // The store without the entries whose id is not among `messageIds`.
  LocalMessageEdits retainedFor(const QSet<qint64> &messageIds) const;

  bool isEmpty() const { return m_entries.isEmpty(); }
  qsizetype size() const { return m_entries.size(); }
  const QList<Entry> &entries() const { return m_entries; }
  std::optional<LocalMessageEdit> value(qint64 messageId) const;

  bool operator==(const LocalMessageEdits &) const = default;

private:
  QList<Entry> m_entries;
};
