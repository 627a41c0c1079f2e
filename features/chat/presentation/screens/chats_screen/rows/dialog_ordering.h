#pragma once

#include "dialog_row.h"

#include <optional>

// The order of the dialog list and the row-level rules the list state merges with: pinned rows
// first by pin order, then the newest conversations; copies with changed dialog fields; and the
// field comparisons that decide whether a new list is worth showing.
class DialogOrdering {
public:
  // A pinned row without a pin order sorts as if it had this one.
  static constexpr qint64 kAbsentPinOrder = 9999;

  // The dialog fields `copyWithDialogState` may replace; an absent value keeps the row's own.
  struct DialogState {
    std::optional<bool> isPinned;
    std::optional<QString> lastMessageAt;
    std::optional<qint64> lastMessageSenderId;
    std::optional<QString> lastMessageStatus;
    std::optional<QString> lastMessageText;
    std::optional<QString> lastMessageType;
    std::optional<qint64> lastMessageVoiceDurationMs;
    std::optional<qint64> pinOrder;
    std::optional<qint64> unreadCount;
  };

  // Negative when `a` comes first, 0 when the order between them is not decided.
  static int compareDialogs(const UserProfile &a, const UserProfile &b);
  static bool comesBefore(const DialogRow &a, const DialogRow &b) { return compareDialogs(*a, *b) < 0; }

  // A sorted copy; rows that compare equal keep their relative order.
  static QList<UserProfile> sortDialogs(const QList<UserProfile> &rows);
  static DialogRows sortDialogs(DialogRows rows);
  // Where `row` goes in an already sorted list: before every row it does not come after.
  static qsizetype sortedInsertIndex(const DialogRows &sorted, const DialogRow &row);

  // The pinned rows by ascending pin order (absent counting as 9999), equal ones in list order.
  static DialogRows pinnedByOrder(const DialogRows &rows);
  static DialogRows unpinned(const DialogRows &rows);
  static qsizetype pinnedCount(const DialogRows &rows);
  static qint64 effectivePinOrder(const UserProfile &row) { return row.pinOrder().value_or(kAbsentPinOrder); }

  static UserProfile copyWithDialogState(const UserProfile &row, const DialogState &state);
  // No last message, no unread; identity, profile, presence and pin state kept.
  static UserProfile clearDialogState(const UserProfile &row);
  static UserProfile withUnreadCount(const UserProfile &row, qint64 unreadCount);

  // Equal in every field the list shows (the account key and hasProfile are not compared; the
  // last-seen time only while both are offline, absent equal to empty).
  static bool sameUser(const UserProfile &a, const UserProfile &b);
  static bool sameUser(const DialogRow &a, const DialogRow &b);
  static bool sameNullableUser(const std::optional<DialogRow> &a, const std::optional<DialogRow> &b);
  static bool sameUserLists(const DialogRows &a, const DialogRows &b);

  static qsizetype indexOfUser(const DialogRows &rows, qint64 userId);
};
