#pragma once

#include "device_session.h"
#include "http_client.h"
#include "user_profile.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

#include <qcoro/qcorotask.h>

// The server's account, device-session, presence and profile requests. Every screen that needs
// them makes its own; it holds nothing but its HTTP client. Nothing is caught here: a failed
// request is a RequestError, an answer of the wrong shape a FormatError.
class AuthApi {
public:
  explicit AuthApi(const AppContext &context) : m_http(context) {}
  explicit AuthApi(HttpClient http) : m_http(std::move(http)) {}

  // Creates the account for an unknown key or finds the existing one.
  QCoro::Task<UserProfile> ensureUser(QString accountKey) const;
  // The username is always sent as null; a null last name is sent as null.
  QCoro::Task<UserProfile> completeProfile(QString accountKey, QString firstName,
                                           std::optional<QString> lastName) const;
  // The lowest client version the server accepts, such as "1.2.3".
  QCoro::Task<QString> fetchMinVersion() const;

  QCoro::Task<> registerSession(QString accountKey, QString appName, QString deviceLabel, QString platform,
                                QString sessionId) const;
  QCoro::Task<> pingPresence(qint64 userId) const;
  QCoro::Task<> pingPresenceWithSession(QString sessionId, qint64 userId) const;

  // `sessionId` is this device's own session; the server marks it as the current one.
  QCoro::Task<QList<DeviceSession>> getSessions(QString sessionId, qint64 userId) const;
  QCoro::Task<> terminateSession(QString sessionId, QString targetSessionId, qint64 userId) const;
  QCoro::Task<> terminateOtherSessions(QString sessionId, qint64 userId) const;

  // The value the server holds now.
  QCoro::Task<bool> getShowOnlineStatus(qint64 userId) const;
  QCoro::Task<bool> updateShowOnlineStatus(bool showOnlineStatus, qint64 userId) const;

  // Uploads PNG bytes; yields the new avatar address.
  QCoro::Task<QString> uploadAvatar(QByteArray bytes, qint64 userId) const;
  QCoro::Task<> deleteAvatar(qint64 userId) const;
  QCoro::Task<UserProfile> updateProfile(QString firstName, std::optional<QString> lastName, qint64 userId,
                                         std::optional<QString> username) const;
  // True only when the server says the name is both valid and available.
  QCoro::Task<bool> checkUsernameAvailability(std::optional<qint64> excludeUserId, QString username) const;

private:
  static QList<DeviceSession> readSessions(const boost::json::value &answer);
  static bool readUsernameAvailability(const boost::json::value &answer);

  HttpClient m_http;
};
