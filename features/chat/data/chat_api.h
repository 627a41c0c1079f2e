#pragma once

#include "chat_message_type.h"
#include "dialog_page.h"
#include "http_client.h"
#include "user_profile.h"

#include <QList>
#include <QString>

#include <optional>

#include <qcoro/qcorotask.h>

// The server's messaging requests: users, the dialog list, conversation pages, and the
// message and dialog actions. Every screen that needs them makes its own; it holds nothing but
// its HTTP client. Nothing is caught here (a failed request is a RequestError, an answer of the
// wrong shape a FormatError), except in the two look-ups that yield nothing instead.
class ChatApi {
public:
  static constexpr int kPageSize = 50;

  explicit ChatApi(const AppContext &context) : m_http(context) {}
  explicit ChatApi(HttpClient http) : m_http(std::move(http)) {}

  // Never fails: nothing when the request or its reading fails.
  QCoro::Task<std::optional<UserProfile>> findUserById(qint64 userId) const;
  QCoro::Task<QList<UserProfile>> searchUsers(QString query) const;
  QCoro::Task<QList<UserProfile>> getDialogs(qint64 me) const;
  // The newest page, or with `beforeId` the page just older than that message.
  QCoro::Task<DialogPage> getDialog(qint64 friendId, qint64 me, std::optional<qint64> beforeId = std::nullopt) const;
  // Never fails: nothing when no message is pinned or the request or its reading fails.
  QCoro::Task<std::optional<qint64>> getPinnedMessage(qint64 friendId, qint64 me) const;

  // An absent type, text, voice or duration is sent as null (a recorded voice message has no text).
  // Yields the id the server gave the message, when its answer names one.
  QCoro::Task<std::optional<qint64>> sendMessage(std::optional<ChatMessageType> messageType, qint64 receiverUserId,
                                                 qint64 senderUserId, std::optional<QString> text,
                                                 std::optional<QString> voiceBase64 = std::nullopt,
                                                 std::optional<qint64> voiceDurationMs = std::nullopt) const;
  QCoro::Task<> editMessage(qint64 messageId, qint64 senderUserId, QString text) const;
  // Deletes for the requester only.
  QCoro::Task<> deleteMessage(qint64 messageId, qint64 requesterUserId) const;
  // `mode` is "me" or "everyone".
  QCoro::Task<> deleteMessagesBulk(QList<qint64> messageIds, QString mode, qint64 requesterUserId) const;
  QCoro::Task<> pinMessage(bool forBoth, qint64 messageId, qint64 requesterUserId) const;
  // Always for both sides.
  QCoro::Task<> unpinMessage(qint64 peerId, qint64 requesterUserId) const;

  QCoro::Task<> deleteDialog(qint64 dialogUserId, bool forBoth, qint64 requesterUserId) const;
  QCoro::Task<> clearDialog(qint64 dialogUserId, bool forBoth, qint64 requesterUserId) const;
  QCoro::Task<> pinDialog(qint64 dialogUserId, qint64 userId) const;
  QCoro::Task<> unpinDialog(qint64 dialogUserId, qint64 userId) const;
  // The first id goes to the top.
  QCoro::Task<> reorderPinnedDialogs(QList<qint64> orderedDialogUserIds, qint64 userId) const;

private:
  static QList<UserProfile> readUsers(const boost::json::value &answer, std::string_view key, bool dialogEntries);
  static DialogPage readPage(const boost::json::value &answer);

  HttpClient m_http;
};
