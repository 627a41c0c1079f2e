#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

#include <qcoro/qcorotask.h>

class AppDirectories;

// The file side of the per-user dialogs cache: "dialogs_cache_<user id>.json" in the
// application-support directory, a private file replaced atomically on every write.
class DialogsCacheIo {
public:
  // A null directories service means the directory is unavailable: nothing is read or written.
  explicit DialogsCacheIo(const AppDirectories *directories);

  static QString fileName(qint64 userId);
  // The file's path, joined with "/" on every platform; absent without a directory.
  std::optional<QString> filePath(qint64 userId) const;

  // The file's bytes; absent when there is no directory or no readable file.
  QCoro::Task<std::optional<QByteArray>> read(qint64 userId) const;
  // Replaces the file (written aside, then renamed over it); false on any failure.
  QCoro::Task<bool> write(qint64 userId, QByteArray content) const;

private:
  std::optional<QString> m_directory;
};
