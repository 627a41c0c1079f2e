#include "dialogs_cache_io.h"

#include "app_directories.h"

#include <QFile>
#include <QSaveFile>

namespace {

std::optional<QByteArray> readFile(const std::optional<QString> &path) {
  if (!path)
    return std::nullopt;
  QFile file(*path);
  if (!file.open(QIODevice::ReadOnly))
    return std::nullopt;
  QByteArray content = file.readAll();
  if (file.error() != QFileDevice::NoError)
    return std::nullopt;
  return content;
}

bool writeFile(const std::optional<QString> &path, const QByteArray &content) {
  if (!path)
    return false;
  QSaveFile file(*path);
  if (!file.open(QIODevice::WriteOnly))
    return false;
  if (file.write(content) != content.size()) {
    file.cancelWriting();
    return false;
  }
  return file.commit();
}

} // namespace

DialogsCacheIo::DialogsCacheIo(const AppDirectories *directories) {
  if (directories) {
    const QString dir = directories->appSupportDir();
    if (!dir.isEmpty())
      m_directory = dir;
  }
}

QString DialogsCacheIo::fileName(qint64 userId) {
  return QStringLiteral("dialogs_cache_") + QString::number(userId) + QStringLiteral(".json");
}

std::optional<QString> DialogsCacheIo::filePath(qint64 userId) const {
  if (!m_directory)
    return std::nullopt;
  return *m_directory + QLatin1Char('/') + fileName(userId);
}

QCoro::Task<std::optional<QByteArray>> DialogsCacheIo::read(qint64 userId) const {
  co_return readFile(filePath(userId));
}

QCoro::Task<bool> DialogsCacheIo::write(qint64 userId, QByteArray content) const {
  co_return writeFile(filePath(userId), content);
}
