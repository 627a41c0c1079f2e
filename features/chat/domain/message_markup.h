#pragma once

#include "parsed_message_payload.h"

#include <QByteArray>
#include <QString>

#include <optional>

class UserProfile;

// The reply and forward markers at the start of a message text, shared with every other client
// of the server: a prefix, a payload (compact JSON, UTF-8, URL-safe Base64 with padding), "]]"
// and, as written, one line feed.
class MessageMarkup {
public:
  static constexpr const char *kReplyPrefix = "[[zentrel_reply:";
  static constexpr const char *kForwardPrefix = "[[zentrel_forward:";

  // Takes off a forward marker at index 0 and then a reply marker right after it (or at 0).
  // Never fails: a marker that does not decode stays in the body (a broken forward marker makes
  // the whole text plain). The body is not trimmed.
  static ParsedMessagePayload parseMessagePayload(const QString &text);

  // A reply marker followed by its line feed; absent ids are written as null.
  static QString replyMarker(const ReplySnapshot &snapshot);
  // A forward marker followed by its line feed.
  static QString forwardMarker(const QString &senderLabel);

  // For one-line previews of the dialog list: the trimmed text without up to two leading markers
  // of any kind and order, payloads not decoded.
  static QString stripReplyMetadata(const QString &text);
  // The dialog's last message text, leading white space removed, starts with a forward prefix.
  static bool isForwardedLastMessage(const UserProfile &dialog);

  // The payload encoding on its own: URL-safe Base64 with padding of the UTF-8 text.
  static QString encodePayload(const QByteArray &json);
  // Base64 with padding in either alphabet (URL-safe or standard); absent when malformed.
  static std::optional<QByteArray> decodeBase64(QStringView payload);
};
