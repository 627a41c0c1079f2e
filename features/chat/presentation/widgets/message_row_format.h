#pragma once

#include <QColor>
#include <QDateTime>
#include <QString>

#include <optional>

// The measures and colours of one message row that follow from its data.
class MessageRowFormat {
public:
  static constexpr int kMaxBubbleWidth = 420;
  static constexpr int kAvatarSize = 34;

  // An ISO-8601 time, with any number of second fractions; nothing when it does not parse.
  static std::optional<QDateTime> parseTime(const QString &iso);
  // "HH:mm" in local time; empty when it does not parse.
  static QString formatMessageTime(const QString &createdAt);

  // The bubble's colour; a highlighted bubble is its colour laid over the page background, so
  // it turns opaque.
  static QColor bubbleColor(bool selected, bool outgoing, bool highlighted);
  // Room kept free beside the text's last line for the meta line.
  static int metaPadding(bool outgoing, bool edited, bool pinned);
  // clamp(6 × m + 84, 112, 220), m the longer of the sender line and the quoted text.
  static int replyBlockMinWidth(const QString &senderLine, const QString &measuredText);
};
