/*
 * Fixes one account's path at construction and passes reads and writes to PrivateFiles; without a
 * path nothing touches the disk.
 */
#include "account_file.h"

#include "app_directories.h"
#include "private_files.h"

#include <QFile>

AccountFile::AccountFile(const AppDirectories *directories, QStringView stem, qint64 userId) {
  if (!directories)
    return;
  const QString dir = directories->appSupportDir();
  if (!dir.isEmpty())
    m_path = dir + QLatin1Char('/') + fileName(stem, userId);
}

// For example, stem "drafts" and user 42 give "drafts_42.json".
QString AccountFile::fileName(QStringView stem, qint64 userId) {
  return stem.toString() + QLatin1Char('_') + QString::number(userId) + QStringLiteral(".json");
}

std::optional<QByteArray> AccountFile::read() const {
  return m_path ? PrivateFiles::read(*m_path) : std::nullopt;
}

void AccountFile::setAside() const {
  if (!m_path)
    return;
  const QString aside = *m_path + QStringLiteral(".unreadable");
  // QFile::rename does not overwrite an existing file, so an older copy has to go first or the
  // move would fail.
  QFile::remove(aside);
  QFile::rename(*m_path, aside);
}

bool AccountFile::write(const QByteArray &content) const {
  if (!m_path)
    return false;
  return content.isEmpty() ? PrivateFiles::remove(*m_path) : PrivateFiles::write(*m_path, content);
}
