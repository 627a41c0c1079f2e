#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <optional>

class AppDirectories;

// One account's own file in the application-support folder, "<stem>_<user id>.json": private
// and replaced atomically (see PrivateFiles). What the user wrote is never lost to a rewrite: a
// file this version cannot read is moved aside rather than overwritten.
class AccountFile {
public:
  // A null directories service (or no folder): nothing is read or written.
  AccountFile(const AppDirectories *directories, QStringView stem, qint64 userId);

  static QString fileName(QStringView stem, qint64 userId);
  const std::optional<QString> &path() const { return m_path; }

  // The file's bytes; absent when it is missing or cannot be read.
  std::optional<QByteArray> read() const;
  // Moves the file to "<name>.unreadable" (replacing an older one there), out of the way of
  // later writes.
  void setAside() const;
  // Replaces the file with `content`; an empty `content` removes it. False on any failure.
  bool write(const QByteArray &content) const;

private:
  std::optional<QString> m_path;
};
