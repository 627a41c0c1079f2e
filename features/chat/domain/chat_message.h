#pragma once

#include "chat_message_status.h"
#include "chat_message_type.h"

#include <QString>

#include <boost/json/fwd.hpp>

#include <initializer_list>
#include <optional>
#include <string_view>

// One message of a one-to-one conversation: read from the server's JSON, or made by the composer
// while it is still being sent (isPending, negative id). An immutable value: build a changed
// copy from fields() to change it.
class ChatMessage {
public:
  struct Fields {
    qint64 id = 0;
    qint64 senderUserId = 0;
    qint64 receiverUserId = 0;
    QString text; // may begin with reply or forward markers
    ChatMessageType type = ChatMessageType::text;
    std::optional<QString> voiceBase64;
    std::optional<qint64> voiceDurationMs;
    QString createdAt;
    std::optional<QString> editedAt;    // present: edited
    std::optional<QString> deliveredAt; // empty: delivered without a time
    std::optional<QString> readAt;      // empty: read without a time
    bool isPending = false;

    bool operator==(const Fields &) const = default;
  };

  ChatMessage() = default;
  explicit ChatMessage(Fields fields) : m_f(std::move(fields)) {}

  // The lenient reading: alternative keys for the delivery, read and edit information, a status
  // text standing in for missing times. Throws FormatError when "id", "senderUserId",
  // "receiverUserId", "text", "createdAt", "voiceBase64" or "voiceDurationMs" has the wrong type.
  static ChatMessage fromJson(const boost::json::object &map);
  static ChatMessage fromJson(const boost::json::value &value);

  // The first key whose value is a non-empty text; keys holding anything else are skipped.
  static std::optional<QString> readOptionalString(const boost::json::object &map,
                                                   std::initializer_list<std::string_view> keys);
  // The first key whose value is a JSON truth value; keys holding anything else are skipped.
  static std::optional<bool> readOptionalBool(const boost::json::object &map,
                                              std::initializer_list<std::string_view> keys);
  static std::optional<QString> resolveDeliveredAt(const std::optional<QString> &deliveredText,
                                                   std::optional<bool> deliveredFlag,
                                                   const std::optional<QString> &statusText);
  static std::optional<QString> resolveReadAt(std::optional<bool> readFlag, const std::optional<QString> &statusText,
                                              const std::optional<QString> &readText);

  // Derived: pending, then read, then delivered, else sent.
  ChatMessageStatus status() const;

  const Fields &fields() const { return m_f; }
  qint64 id() const { return m_f.id; }
  qint64 senderUserId() const { return m_f.senderUserId; }
  qint64 receiverUserId() const { return m_f.receiverUserId; }
  const QString &text() const { return m_f.text; }
  ChatMessageType type() const { return m_f.type; }
  const std::optional<QString> &voiceBase64() const { return m_f.voiceBase64; }
  std::optional<qint64> voiceDurationMs() const { return m_f.voiceDurationMs; }
  const QString &createdAt() const { return m_f.createdAt; }
  const std::optional<QString> &editedAt() const { return m_f.editedAt; }
  const std::optional<QString> &deliveredAt() const { return m_f.deliveredAt; }
  const std::optional<QString> &readAt() const { return m_f.readAt; }
  bool isPending() const { return m_f.isPending; }

  bool operator==(const ChatMessage &) const = default;

private:
  Fields m_f;
};
