#pragma once

#include "account_file.h"
#include "outbox_entry.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

class AppDirectories;

// The outbox of one account on disk: "outbox_<user id>.json" in the application-support
// directory, a private file replaced on every change and removed once nothing is waiting.
class OutboxFile {
public:
  // A null directories service: nothing is read or written.
  OutboxFile(const AppDirectories *directories, qint64 userId);

  static QString fileName(qint64 userId);
  const std::optional<QString> &path() const { return m_file.path(); }

  // The entries, oldest first; none when there is no file. A file that cannot be read is moved
  // aside (to "<name>.unreadable") rather than overwritten, and reads as none.
  QList<OutboxEntry> load() const;
  // False when the entries could not be written.
  bool save(const QList<OutboxEntry> &entries) const;

  static QByteArray encode(qint64 userId, const QList<OutboxEntry> &entries);
  // Absent unless the bytes are this account's outbox with every entry readable.
  static std::optional<QList<OutboxEntry>> decode(qint64 userId, const QByteArray &bytes);

private:
  qint64 m_userId;
  AccountFile m_file;
};
