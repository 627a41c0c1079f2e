/*
 * Turns a user id into the path of that user's cache file and does the private read or write on it
 * inside a coroutine.
 */
#include "dialogs_cache_io.h"

#include "account_file.h"
#include "app_directories.h"
#include "private_files.h"

DialogsCacheIo::DialogsCacheIo(const AppDirectories *directories) {
  if (directories) {
    const QString dir = directories->appSupportDir();
    if (!dir.isEmpty())
      m_directory = dir;
  }
}

QString DialogsCacheIo::fileName(qint64 userId) {
  return AccountFile::fileName(u"dialogs_cache", userId);
}

std::optional<QString> DialogsCacheIo::filePath(qint64 userId) const {
  if (!m_directory)
    return std::nullopt;
  return *m_directory + QLatin1Char('/') + fileName(userId);
}

QCoro::Task<std::optional<QByteArray>> DialogsCacheIo::read(qint64 userId) const {
  const std::optional<QString> path = filePath(userId);
  // Nothing is awaited here and a QCoro task starts at once, so the read is finished when the
  // caller receives the task.
  co_return path ? PrivateFiles::read(*path) : std::nullopt;
}

QCoro::Task<bool> DialogsCacheIo::write(qint64 userId, QByteArray content) const {
  const std::optional<QString> path = filePath(userId);
  // Without a path the short circuit yields false before any file is touched.
  const bool written = path && PrivateFiles::write(*path, content);
  co_return written;
}
