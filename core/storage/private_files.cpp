/*
 * Does the synchronous file work for the storage classes and reports failure through return values
 * rather than exceptions.
 */
#include "private_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

constexpr QFileDevice::Permissions kOwnerFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr QFileDevice::Permissions kOwnerDirectory = kOwnerFile | QFileDevice::ExeOwner;

} // namespace

bool PrivateFiles::ensureDirectory(const QString &directory) {
  if (directory.isEmpty() || !QDir().mkpath(directory))
    return false;
  if (QFile::permissions(directory) != kOwnerDirectory)
    QFile::setPermissions(directory, kOwnerDirectory);
  return true;
}

std::optional<QByteArray> PrivateFiles::read(const QString &path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return std::nullopt;
  QByteArray content = file.readAll();
  // readAll returns whatever it got before a failure, so this check keeps a truncated read from
  // passing as the whole file.
  if (file.error() != QFileDevice::NoError)
    return std::nullopt;
  return content;
}

bool PrivateFiles::write(const QString &path, const QByteArray &content) {
  if (!ensureDirectory(QFileInfo(path).path()))
    return false;
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly))
    return false;
  // The new file would otherwise take the old one's mode, or the default one from the umask.
  if (!file.setPermissions(kOwnerFile) || file.write(content) != content.size()) {
    // Drops the temporary file, leaving the old content at the path as it was.
    file.cancelWriting();
    return false;
  }
  // Only the commit puts the new bytes under the real name.
  return file.commit();
}

bool PrivateFiles::remove(const QString &path) {
  // QFile::remove fails on a missing file, so absence is checked too and a second removal also
  // succeeds.
  return QFile::remove(path) || !QFileInfo::exists(path);
}
