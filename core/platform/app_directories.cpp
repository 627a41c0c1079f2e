/*
 * Fixes the profile's directory at construction and hands out its path after ensuring it exists:
 * profile "work" gives "zentrel-work", an empty one plain "zentrel".
 */
#include "app_directories.h"

#include "private_files.h"

#include <QDir>
#include <QStandardPaths>

StandardAppDirectories::StandardAppDirectories(QString profile) {
  const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  const QString name = profile.isEmpty() ? QStringLiteral("zentrel") : QStringLiteral("zentrel-") + profile;
  m_dir = QDir(base).filePath(name);
}

StandardAppDirectories StandardAppDirectories::at(const QString &directory) {
  StandardAppDirectories dirs;
  dirs.m_dir = directory;
  return dirs;
}

QString StandardAppDirectories::appSupportDir() const {
  // Runs on each call, not at construction.
  PrivateFiles::ensureDirectory(m_dir);
  return m_dir;
}
