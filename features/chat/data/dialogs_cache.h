#pragma once

#include "dialogs_cache_io.h"
#include "user_profile.h"

#include <QByteArray>
#include <QList>

#include <qcoro/qcorotask.h>

struct AppContext;

// The last dialog list the server sent, one JSON file per user, so the list shows at once on the
// next start. Rows are stored in their full form and read back with the full reading.
class DialogsCache {
public:
  explicit DialogsCache(const AppContext &context);
  explicit DialogsCache(DialogsCacheIo io);

  // The cached rows in file order; empty when there is no directory or file, or when anything in
  // the file cannot be read (the whole file is then ignored).
  QCoro::Task<QList<UserProfile>> load(qint64 userId) const;
  // Replaces the file with the rows; every failure is ignored.
  QCoro::Task<> save(qint64 userId, const QList<UserProfile> &rows) const;

  static QByteArray encode(const QList<UserProfile> &rows);
  // Absent when the bytes are not an array of rows that all read.
  static std::optional<QList<UserProfile>> decode(const QByteArray &content);

private:
  DialogsCacheIo m_io;
};
