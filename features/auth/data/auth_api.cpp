/*
 * Translates typed calls into HTTP requests and their JSON answers back into typed values. Posted
 * data mostly travels as a JSON object, while reads and the avatar calls put their parameters in
 * the query string. Each operation is a coroutine that suspends once, at its request, and takes
 * its arguments by value so that they live in the coroutine frame. Errors thrown by the client or
 * by a reading pass through to whoever awaits the task.
 */
#include "auth_api.h"

#include "format_error.h"
#include "json_fields.h"

#include <boost/json/array.hpp>

// Each operation builds its request before its first suspension and reads the answer with
// static readings only, so an AuthApi may go away while a request is under way.

namespace {

using J = JsonFields;

// Query values are text, unlike the ids in JSON bodies, which stay numbers. QString::number
// ignores the locale, so 1234567 never gains group separators.
QString decimal(qint64 number) {
  return QString::number(number);
}

} // namespace

QCoro::Task<UserProfile> AuthApi::ensureUser(QString accountKey) const {
  boost::json::object body;
  body["accountKey"] = J::fromQString(accountKey);
  // The body is moved because it is not used again; the answer is a local, so it stays valid while
  // the profile is read from it.
  const boost::json::value answer = co_await m_http.post(QStringLiteral("/auth/ensure"), std::move(body));
  co_return UserProfile::fromJson(answer);
}

QCoro::Task<UserProfile> AuthApi::completeProfile(QString accountKey, QString firstName,
                                                  std::optional<QString> lastName) const {
  boost::json::object body;
  body["accountKey"] = J::fromQString(accountKey);
  body["username"] = nullptr;
  body["firstName"] = J::fromQString(firstName);
  body["lastName"] = J::fromOptional(lastName);
  const boost::json::value answer = co_await m_http.post(QStringLiteral("/auth/complete-profile"), std::move(body));
  co_return UserProfile::fromJson(answer);
}

QCoro::Task<QString> AuthApi::fetchMinVersion() const {
  const boost::json::value answer = co_await m_http.get(QStringLiteral("/version"));
  // No default is applied here, unlike the online status below: without a usable version the task
  // fails rather than yielding an empty string.
  co_return J::requiredString(J::requireObject(answer), "minVersion");
}

QCoro::Task<> AuthApi::registerSession(QString accountKey, QString appName, QString deviceLabel, QString platform,
                                       QString sessionId) const {
  boost::json::object body;
  body["accountKey"] = J::fromQString(accountKey);
  body["sessionId"] = J::fromQString(sessionId);
  body["deviceLabel"] = J::fromQString(deviceLabel);
  body["platform"] = J::fromQString(platform);
  body["appName"] = J::fromQString(appName);
  // The answer is discarded, so completing without an exception is the only sign of success. The
  // same holds for the other operations that yield no value.
  co_await m_http.post(QStringLiteral("/sessions/register"), std::move(body));
}

QCoro::Task<> AuthApi::pingPresence(qint64 userId) const {
  boost::json::object body;
  body["userId"] = userId;
  co_await m_http.post(QStringLiteral("/presence/ping"), std::move(body));
}

// Posts to the same path as pingPresence; the session id in the body is the only difference.
QCoro::Task<> AuthApi::pingPresenceWithSession(QString sessionId, qint64 userId) const {
  boost::json::object body;
  body["userId"] = userId;
  body["sessionId"] = J::fromQString(sessionId);
  co_await m_http.post(QStringLiteral("/presence/ping"), std::move(body));
}

QCoro::Task<QList<DeviceSession>> AuthApi::getSessions(QString sessionId, qint64 userId) const {
  const HttpQuery query{{"userId", decimal(userId)}, {"sessionId", sessionId}};
  const boost::json::value answer = co_await m_http.get(QStringLiteral("/sessions"), query);
  co_return readSessions(answer);
}

// A missing or null "sessions" counts as an empty list, whereas any other non-list value is an
// error. For example, a list holding one valid session object and the number 5 yields one session.
QList<DeviceSession> AuthApi::readSessions(const boost::json::value &answer) {
  const boost::json::value *sessions = J::requireObject(answer).if_contains("sessions");
  QList<DeviceSession> result;
  if (!sessions || sessions->is_null())
    return result;
  if (!sessions->is_array())
    throw FormatError("sessions: expected a list or null");
  for (const boost::json::value &element : sessions->get_array()) {
    // Entries that are not objects are skipped; a bad object fails the whole list.
    if (element.is_object())
      result << DeviceSession::fromJson(element.get_object());
  }
  return result;
}

QCoro::Task<> AuthApi::terminateSession(QString sessionId, QString targetSessionId, qint64 userId) const {
  boost::json::object body;
  body["userId"] = userId;
  body["sessionId"] = J::fromQString(sessionId);
  body["targetSessionId"] = J::fromQString(targetSessionId);
  co_await m_http.post(QStringLiteral("/sessions/terminate"), std::move(body));
}

QCoro::Task<> AuthApi::terminateOtherSessions(QString sessionId, qint64 userId) const {
  boost::json::object body;
  body["userId"] = userId;
  body["sessionId"] = J::fromQString(sessionId);
  co_await m_http.post(QStringLiteral("/sessions/terminate-others"), std::move(body));
}

QCoro::Task<bool> AuthApi::getShowOnlineStatus(qint64 userId) const {
  const HttpQuery query{{"userId", decimal(userId)}};
  const boost::json::value answer = co_await m_http.get(QStringLiteral("/users/privacy"), query);
  // An answer that carries no value counts as shown, so true is the default for users without a
  // stored choice.
  co_return J::optionalBool(J::requireObject(answer), "showOnlineStatus").value_or(true);
}

QCoro::Task<bool> AuthApi::updateShowOnlineStatus(bool showOnlineStatus, qint64 userId) const {
  boost::json::object body;
  body["userId"] = userId;
  body["showOnlineStatus"] = showOnlineStatus;
  const boost::json::value answer = co_await m_http.post(QStringLiteral("/users/privacy"), std::move(body));
  // The server's value wins over the requested one. If the answer carries none, the sent value is
  // taken as accepted: sending false then yields false, not the true that getShowOnlineStatus
  // would assume.
  co_return J::optionalBool(J::requireObject(answer), "showOnlineStatus").value_or(showOnlineStatus);
}

QCoro::Task<QString> AuthApi::uploadAvatar(QByteArray bytes, qint64 userId) const {
  // The file name and content type are fixed and the bytes are not inspected, so the caller must
  // supply PNG data.
  const HttpFilePart file{"file", "avatar.png", "image/png", bytes};
  const HttpQuery query{{"userId", decimal(userId)}};
  const boost::json::value answer = co_await m_http.postFile(QStringLiteral("/users/upload-avatar"), file, query);
  co_return J::requiredString(J::requireObject(answer), "avatarUrl");
}

QCoro::Task<> AuthApi::deleteAvatar(qint64 userId) const {
  const HttpQuery query{{"userId", decimal(userId)}};
  co_await m_http.postEmpty(QStringLiteral("/users/delete-avatar"), query);
}

QCoro::Task<UserProfile> AuthApi::updateProfile(QString firstName, std::optional<QString> lastName, qint64 userId,
                                                std::optional<QString> username) const {
  boost::json::object body;
  body["userId"] = userId;
  // Both optional fields keep their key in the body even without a value, so this call always
  // sends the whole set of names, not just the changed ones.
  body["username"] = J::fromOptional(username);
  body["firstName"] = J::fromQString(firstName);
  body["lastName"] = J::fromOptional(lastName);
  const boost::json::value answer = co_await m_http.post(QStringLiteral("/users/update-profile"), std::move(body));
  co_return UserProfile::fromJson(answer);
}

QCoro::Task<bool> AuthApi::checkUsernameAvailability(std::optional<qint64> excludeUserId, QString username) const {
  HttpQuery query{{"username", username}};
  // Without an id the parameter is left out entirely rather than sent empty.
  if (excludeUserId)
    query.append({"excludeUserId", decimal(*excludeUserId)});
  const boost::json::value answer = co_await m_http.get(QStringLiteral("/users/check-username"), query);
  co_return readUsernameAvailability(answer);
}

// Anything short of two real JSON booleans set to true means unavailable: {"valid": true} alone
// gives false, and so does "available": "true", a string. Only an answer that is not an object is
// an error.
bool AuthApi::readUsernameAvailability(const boost::json::value &answer) {
  const boost::json::object &object = J::requireObject(answer);
  const auto isTrue = [&object](std::string_view key) {
    const boost::json::value *value = object.if_contains(key);
    return value && value->is_bool() && value->get_bool();
  };
  return isTrue("valid") && isTrue("available");
}
