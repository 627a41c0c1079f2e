#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The application's own files (they hold message texts, names and ids): each one readable by
// the user alone (0600) inside a folder only the user may open (0700), and replaced atomically
// (written aside, then renamed over the old one), so a crash leaves the old or the new file,
// never half of one.
class PrivateFiles {
public:
  // Creates the folder when missing and closes it to everybody but the user (an existing,
  // wider folder is narrowed). False when it cannot be created.
  static bool ensureDirectory(const QString &directory);
  // The file's bytes; absent when it is missing or cannot be read.
  static std::optional<QByteArray> read(const QString &path);
  // Replaces the file with `content`, creating its folder as above; false on any failure.
  static bool write(const QString &path, const QByteArray &content);
  // True when the file is gone afterwards (also when it never existed).
  static bool remove(const QString &path);
};
