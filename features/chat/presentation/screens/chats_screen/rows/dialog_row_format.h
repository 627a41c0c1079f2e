#pragma once

#include "user_profile.h"

#include <QDateTime>
#include <QString>

#include <optional>

class AppStrings;

// What one dialog-list row shows, computed from the row, the signed-in user, the language and
// the current time: title, preview, time, delivery ticks, unread badge and the presence line of
// search results. Times from the server are ISO-8601 texts shown in local time.
class DialogRowFormat {
public:
  enum class Status { None, Sent, Delivered, Read };

  static constexpr int kPreviewLength = 52;
  static constexpr int kBadgeLimit = 99;

  static bool isSelf(const UserProfile &row, std::optional<qint64> currentUserId) {
    return currentUserId && row.userId() == *currentUserId;
  }

  static QString buildUserTitle(const UserProfile &row, std::optional<qint64> currentUserId, const AppStrings &strings);
  // "HH:mm" for a time of today's local date, otherwise "dd.MM"; empty when absent or unreadable.
  static QString formatDialogTime(const std::optional<QString> &text, const QDateTime &now);
  // The preview with the "You: " prefix and the length limit, before the dialog with oneself
  // drops the prefix again.
  static QString buildLastMessagePreview(const UserProfile &row, std::optional<qint64> currentUserId,
                                         const AppStrings &strings);
  static QString dialogPreviewText(const UserProfile &row, std::optional<qint64> currentUserId,
                                   const AppStrings &strings);
  static bool isForwardedLastMessage(const UserProfile &row);
  // A draft as the row shows it after its label: on one line, cut like the preview.
  static QString draftPreview(const QString &draft);
  static Status dialogStatus(const UserProfile &row, std::optional<qint64> currentUserId);
  static QString statusName(Status status);
  static bool shouldShowUnreadBadge(const UserProfile &row, bool desktopLayout, std::optional<qint64> selectedUserId);
  static QString unreadBadgeText(qint64 count);
  // The presence line shown under a search result.
  static QString buildSearchStatus(const UserProfile &row, const QDateTime &now, const AppStrings &strings);

  // An ISO-8601 time in local time; invalid when the text does not read.
  static QDateTime parseServerTime(const QString &text);
  // The first `length` code units, one fewer when the cut would split a surrogate pair.
  static QString leftWhole(const QString &text, qsizetype length);
};
