#include "dialogs_cache.h"

#include "app_context.h"
#include "format_error.h"
#include "platform_services.h"

#include <boost/json.hpp>

namespace {

const AppDirectories *directoriesOf(const AppContext &context) {
  return context.platform ? context.platform->appDirectories.get() : nullptr;
}

// The io is a parameter so a running load or save never reads the cache object.
QCoro::Task<QList<UserProfile>> loadFrom(DialogsCacheIo io, qint64 userId) {
  const std::optional<QByteArray> content = co_await io.read(userId);
  if (!content)
    co_return QList<UserProfile>();
  co_return DialogsCache::decode(*content).value_or(QList<UserProfile>());
}

QCoro::Task<> saveTo(DialogsCacheIo io, qint64 userId, QByteArray content) {
  co_await io.write(userId, std::move(content));
}

} // namespace

DialogsCache::DialogsCache(const AppContext &context) : m_io(directoriesOf(context)) {}

DialogsCache::DialogsCache(DialogsCacheIo io) : m_io(std::move(io)) {}

QCoro::Task<QList<UserProfile>> DialogsCache::load(qint64 userId) const {
  return loadFrom(m_io, userId);
}

QCoro::Task<> DialogsCache::save(qint64 userId, const QList<UserProfile> &rows) const {
  return saveTo(m_io, userId, encode(rows));
}

QByteArray DialogsCache::encode(const QList<UserProfile> &rows) {
  boost::json::array array;
  array.reserve(static_cast<std::size_t>(rows.size()));
  for (const UserProfile &row : rows) {
    boost::json::object json = row.toJson();
    // The file is plain text on disk: an account key never goes there, even if a caller hands
    // in the signed-in profile (server rows carry the empty key anyway).
    json["accountKey"] = "";
    array.emplace_back(std::move(json));
  }
  const std::string json = boost::json::serialize(array);
  return QByteArray(json.data(), static_cast<qsizetype>(json.size()));
}

std::optional<QList<UserProfile>> DialogsCache::decode(const QByteArray &content) {
  boost::json::monotonic_resource memory;
  boost::json::error_code error;
  const boost::json::value json = boost::json::parse(
      boost::json::string_view(content.constData(), static_cast<std::size_t>(content.size())), error, &memory);
  if (error || !json.is_array())
    return std::nullopt;
  QList<UserProfile> rows;
  rows.reserve(static_cast<qsizetype>(json.get_array().size()));
  try {
    for (const boost::json::value &element : json.get_array())
      rows.append(UserProfile::fromJson(element));
  } catch (const FormatError &) {
    return std::nullopt;
  }
  return rows;
}
