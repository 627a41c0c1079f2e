/*
 * Decides the order of dialog rows, builds profiles with changed dialog fields and compares rows
 * and lists. compareDialogs is the rule behind both sorts and the insert position, so a list
 * sorted here can take a new row by binary search. Profiles are not edited in place: the copying
 * functions take the fields, change them and return a new profile. The comparisons of rows and
 * lists try shared storage first and look at fields only when that fails.
 */
#include "dialog_ordering.h"

#include <algorithm>

int DialogOrdering::compareDialogs(const UserProfile &a, const UserProfile &b) {
  if (a.isPinned() != b.isPinned())
    return a.isPinned() ? -1 : 1;
  if (a.isPinned()) {
    const qint64 orderA = effectivePinOrder(a);
    const qint64 orderB = effectivePinOrder(b);
    // Equal pin orders return 0, leaving the tie to the stable sort. Comparing instead of
    // subtracting avoids overflow.
    return orderA < orderB ? -1 : (orderA > orderB ? 1 : 0);
  }
  // Server times of one format sort chronologically as plain text; no time sorts last.
  const QString &timeA = a.lastMessageAt() ? *a.lastMessageAt() : QString();
  const QString &timeB = b.lastMessageAt() ? *b.lastMessageAt() : QString();
  // The arguments are swapped to put the newest first: for a at "10:05" and b at "09:30" the
  // result is negative, so a comes first. A missing time compares as the empty string and goes
  // after any real one.
  const int byTime = QString::compare(timeB, timeA, Qt::CaseSensitive);
  if (byTime != 0)
    return byTime < 0 ? -1 : 1;
  // The id settles equal times, so unpinned rows do not swap places from one sort to the next.
  return a.userId() < b.userId() ? -1 : (a.userId() > b.userId() ? 1 : 0);
}

QList<UserProfile> DialogOrdering::sortDialogs(const QList<UserProfile> &rows) {
  QList<UserProfile> sorted = rows;
  // Stable because pinned rows with the same pin order compare equal.
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const UserProfile &a, const UserProfile &b) { return compareDialogs(a, b) < 0; });
  return sorted;
}

// Sorts its own copy of the list, so the caller's order is untouched; only the row pointers are
// moved, not the profiles.
DialogRows DialogOrdering::sortDialogs(DialogRows rows) {
  std::stable_sort(rows.begin(), rows.end(), comesBefore);
  return rows;
}

qsizetype DialogOrdering::sortedInsertIndex(const DialogRows &sorted, const DialogRow &row) {
  // The list must already be in compareDialogs order, or the binary search gives a meaningless
  // position. A pinned row goes before others with the same pin order.
  return std::lower_bound(sorted.cbegin(), sorted.cend(), row, comesBefore) - sorted.cbegin();
}

DialogRows DialogOrdering::pinnedByOrder(const DialogRows &rows) {
  DialogRows pinned;
  for (const DialogRow &row : rows) {
    if (row->isPinned())
      pinned.append(row);
  }
  // Sorted here, so the input may come in any order: pin orders 2, absent, 1 become 1, 2, absent.
  std::stable_sort(pinned.begin(), pinned.end(), [](const DialogRow &a, const DialogRow &b) {
    return effectivePinOrder(*a) < effectivePinOrder(*b);
  });
  return pinned;
}

// Keeps the incoming order, so the result is sorted only if the input was.
DialogRows DialogOrdering::unpinned(const DialogRows &rows) {
  DialogRows result;
  result.reserve(rows.size());
  for (const DialogRow &row : rows) {
    if (!row->isPinned())
      result.append(row);
  }
  return result;
}

qsizetype DialogOrdering::pinnedCount(const DialogRows &rows) {
  return std::count_if(rows.cbegin(), rows.cend(), [](const DialogRow &row) { return row->isPinned(); });
}

UserProfile DialogOrdering::copyWithDialogState(const UserProfile &row, const DialogState &state) {
  // An absent value means "keep", so this function cannot clear a field; clearDialogState does
  // that for the message fields. A present 0 or false is a real value and does overwrite.
  UserProfile::Fields f = row.fields();
  if (state.isPinned)
    f.isPinned = *state.isPinned;
  if (state.lastMessageAt)
    f.lastMessageAt = state.lastMessageAt;
  if (state.lastMessageSenderId)
    f.lastMessageSenderId = state.lastMessageSenderId;
  if (state.lastMessageStatus)
    f.lastMessageStatus = state.lastMessageStatus;
  if (state.lastMessageText)
    f.lastMessageText = state.lastMessageText;
  if (state.lastMessageType)
    f.lastMessageType = state.lastMessageType;
  if (state.lastMessageVoiceDurationMs)
    f.lastMessageVoiceDurationMs = state.lastMessageVoiceDurationMs;
  // A row that gets unpinned may keep its old pin order; compareDialogs looks at it only for
  // pinned rows.
  if (state.pinOrder)
    f.pinOrder = state.pinOrder;
  if (state.unreadCount)
    f.unreadCount = *state.unreadCount;
  return UserProfile(std::move(f));
}

UserProfile DialogOrdering::clearDialogState(const UserProfile &row) {
  UserProfile::Fields f = row.fields();
  f.lastMessageText.reset();
  f.lastMessageType.reset();
  f.lastMessageVoiceDurationMs.reset();
  // Without a time, an unpinned row sorts after the unpinned rows that have one.
  f.lastMessageAt.reset();
  f.lastMessageSenderId.reset();
  f.lastMessageStatus.reset();
  f.unreadCount = 0;
  return UserProfile(std::move(f));
}

UserProfile DialogOrdering::withUnreadCount(const UserProfile &row, qint64 unreadCount) {
  UserProfile::Fields f = row.fields();
  f.unreadCount = unreadCount;
  return UserProfile(std::move(f));
}

bool DialogOrdering::sameUser(const UserProfile &a, const UserProfile &b) {
  const UserProfile::Fields &x = a.fields();
  const UserProfile::Fields &y = b.fields();
  const bool same = x.userId == y.userId && x.username == y.username && x.firstName == y.firstName &&
                    x.lastName == y.lastName && x.avatarUrl == y.avatarUrl &&
                    x.showOnlineStatus == y.showOnlineStatus && x.lastMessageText == y.lastMessageText &&
                    x.lastMessageType == y.lastMessageType &&
                    x.lastMessageVoiceDurationMs == y.lastMessageVoiceDurationMs &&
                    x.lastMessageAt == y.lastMessageAt && x.lastMessageSenderId == y.lastMessageSenderId &&
                    x.lastMessageStatus == y.lastMessageStatus && x.unreadCount == y.unreadCount &&
                    x.isPinned == y.isPinned && x.pinOrder == y.pinOrder && x.isOnline == y.isOnline;
  if (!same)
    return false;
  // The online flags were found equal above, so either one being set means both are. A changed
  // last-seen time then makes no difference.
  if (x.isOnline || y.isOnline)
    return true;
  return x.lastSeenAt.value_or(QString()) == y.lastSeenAt.value_or(QString());
}

bool DialogOrdering::sameUser(const DialogRow &a, const DialogRow &b) {
  // The pointer check spares the field comparison for rows nobody replaced.
  return a.isSameObject(b) || sameUser(*a, *b);
}

bool DialogOrdering::sameNullableUser(const std::optional<DialogRow> &a, const std::optional<DialogRow> &b) {
  // Two absent rows are equal; an absent and a present one are not.
  if (!a || !b)
    return !a && !b;
  return sameUser(*a, *b);
}

bool DialogOrdering::sameUserLists(const DialogRows &a, const DialogRows &b) {
  // Copies of a list share their buffer until one is modified, so an untouched copy is recognised
  // without visiting its rows.
  if (a.constData() == b.constData() && a.size() == b.size())
    return true;
  if (a.size() != b.size())
    return false;
  for (qsizetype i = 0; i < a.size(); ++i) {
    // Compared position by position: the same users in another order make a different list.
    if (!sameUser(a[i], b[i]))
      return false;
  }
  return true;
}

// Reads the id kept in the row itself, without touching the profile. Gives the first match, or -1.
qsizetype DialogOrdering::indexOfUser(const DialogRows &rows, qint64 userId) {
  for (qsizetype i = 0; i < rows.size(); ++i) {
    if (rows[i].userId() == userId)
      return i;
  }
  return -1;
}
