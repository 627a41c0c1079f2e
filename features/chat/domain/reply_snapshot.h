#pragma once

#include <QString>

#include <optional>

// What a reply marker says about the quoted message.
struct ReplySnapshot {
  std::optional<qint64> messageId;
  std::optional<qint64> senderUserId;
  QString senderLabel; // empty when the marker lacks it
  QString previewText; // empty when the marker lacks it
  bool isVoice = false;

  bool operator==(const ReplySnapshot &) const = default;
};
