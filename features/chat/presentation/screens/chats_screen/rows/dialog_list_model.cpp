/*
 * Shows a list of dialog rows to Qt views and turns each new list into row signals. setRows
 * matches the rows at both ends by user id, then applyWindow rewrites the middle with removals,
 * moves and insertions, or gives up and lets reset replace everything. On the way adopt swaps in
 * the new row objects, and only rows whose profiles differ are reported as changed. data()
 * computes its values on demand from the row and the DialogRowContext, so a change in the context
 * reaches the view only through refreshUser or refreshAll.
 */
#include "dialog_list_model.h"

#include "app_strings.h"
#include "dialog_row_context.h"
#include "dialog_row_format.h"

#include <QHash>

#include <algorithm>
#include <vector>

namespace {

// Marks, by position in `sequence`, the members of one longest strictly increasing subsequence.
std::vector<bool> longestIncreasingRun(const std::vector<qsizetype> &sequence) {
  const std::size_t n = sequence.size();
  std::vector<std::size_t> tails;            // index in `sequence` of the smallest tail of each length
  std::vector<std::ptrdiff_t> before(n, -1); // predecessor of each element in its run
  // tails stays sorted by value, which allows the binary search; lower_bound replaces an equal
  // value instead of extending it, so runs are strict. For {2, 0, 1} tails becomes [0], then [1],
  // then [1, 2], and following `before` back from index 2 marks indices 1 and 2.
  for (std::size_t i = 0; i < n; ++i) {
    const auto slot = std::lower_bound(tails.begin(), tails.end(), sequence[i],
                                       [&](std::size_t index, qsizetype value) { return sequence[index] < value; });
    if (slot != tails.begin())
      before[i] = static_cast<std::ptrdiff_t>(*(slot - 1));
    if (slot == tails.end())
      tails.push_back(i);
    else
      *slot = i;
  }
  std::vector<bool> member(n, false);
  std::ptrdiff_t at = tails.empty() ? -1 : static_cast<std::ptrdiff_t>(tails.back());
  while (at >= 0) {
    member[static_cast<std::size_t>(at)] = true;
    at = before[static_cast<std::size_t>(at)];
  }
  return member;
}

} // namespace

// The context is kept as a plain pointer and data() uses it unchecked, so it must be non-null and
// outlive the model.
DialogListModel::DialogListModel(const DialogRowContext *context, QObject *parent)
    : QAbstractListModel(parent), m_context(context) {}

void DialogListModel::setRows(const DialogRows &next) {
  // Lists that share one buffer and size hold the same rows, so this costs nothing per row.
  if (m_rows.constData() == next.constData() && m_rows.size() == next.size())
    return;
  const qsizetype before = m_rows.size();
  const qsizetype common = std::min(before, next.size());

  // Rows that keep their place at either end only need their data compared.
  std::vector<qsizetype> changed;
  qsizetype prefix = 0;
  while (prefix < common && m_rows[prefix].userId() == next[prefix].userId()) {
    if (adopt(prefix, next[prefix]))
      changed.push_back(prefix);
    ++prefix;
  }
  qsizetype suffix = 0;
  // The bound leaves out rows already matched by the prefix, so no row of the shorter list is
  // counted at both ends.
  while (suffix < common - prefix && m_rows[before - 1 - suffix].userId() == next[next.size() - 1 - suffix].userId()) {
    if (adopt(before - 1 - suffix, next[next.size() - 1 - suffix]))
      changed.push_back(before - 1 - suffix);
    ++suffix;
  }
  emitRuns(changed); // before the middle moves, while these indices still hold

  if (before - prefix - suffix > 0 || next.size() - prefix - suffix > 0) {
    // A false return may come after some rows were removed or adopted. That is fine because each
    // signal pair was closed and the reset replaces the whole list.
    if (!applyWindow(prefix, next, next.size() - suffix))
      reset(next);
  }
  // Sent once, after all steps, and compared with the starting size, so a pure reorder does not
  // send it.
  if (m_rows.size() != before)
    emit countChanged();
}

bool DialogListModel::adopt(qsizetype index, const DialogRow &row) {
  if (m_rows[index].isSameObject(row))
    return false;
  // Must be read before the assignment below replaces the old profile. The new object is taken in
  // either case; the result only tells the caller whether to report the row.
  const bool changed = !(m_rows[index].profile() == row.profile());
  m_rows[index] = row; // share the caller's object so the next comparison is a pointer check
  return changed;
}

// Joins neighbouring indices into one signal: {7, 2, 3} is reported as 2..3 and 7..7. Sorting is
// needed because the suffix scan collects its indices in descending order. The list is left empty
// for reuse.
void DialogListModel::emitRuns(std::vector<qsizetype> &indices) {
  std::sort(indices.begin(), indices.end());
  for (std::size_t i = 0; i < indices.size();) {
    std::size_t j = i;
    while (j + 1 < indices.size() && indices[j + 1] == indices[j] + 1)
      ++j;
    emitChanged(indices[i], indices[j]);
    i = j + 1;
  }
  indices.clear();
}

// Turns m_rows[begin, size - suffix) into next[begin, nextEnd). False when a reset is better.
bool DialogListModel::applyWindow(qsizetype begin, const DialogRows &next, qsizetype nextEnd) {
  // The same number of trailing rows is already matched in both lists, so it marks the window's
  // end in each.
  const qsizetype suffix = next.size() - nextEnd;
  qsizetype oldEnd = m_rows.size() - suffix;
  const qsizetype oldLength = oldEnd - begin;
  const qsizetype newLength = nextEnd - begin;
  std::vector<qsizetype> changed;

  // The common case of one realtime change: a single row moved up or down.
  if (oldLength == newLength && oldLength > 1) {
    const auto sameKeys = [&](qsizetype oldFrom, qsizetype newFrom, qsizetype length) {
      for (qsizetype i = 0; i < length; ++i) {
        if (m_rows[oldFrom + i].userId() != next[newFrom + i].userId())
          return false;
      }
      return true;
    };
    qsizetype from = -1;
    qsizetype to = -1;
    // The matched ends are trimmed, so a single moved row sits at an edge of the window. Old [A,
    // B, C] and new [C, A, B] give from = 2 and to = 0; the branch below handles the opposite
    // direction.
    if (m_rows[oldEnd - 1].userId() == next[begin].userId() && sameKeys(begin, begin + 1, oldLength - 1)) {
      from = oldEnd - 1;
      to = begin;
    } else if (m_rows[begin].userId() == next[nextEnd - 1].userId() && sameKeys(begin + 1, begin, oldLength - 1)) {
      from = begin;
      to = oldEnd - 1;
    }
    if (from >= 0) {
      for (qsizetype i = begin; i < oldEnd; ++i) {
        // The new index of the row now at i. The moved row goes to `to`, and the others shift by
        // one to fill its place: with from = 2 and to = 0, A at 0 takes its data from index 1.
        const qsizetype t = i == from ? to : (from < to ? i - 1 : i + 1);
        if (adopt(i, next[t]))
          changed.push_back(i);
      }
      emitRuns(changed);
      // Qt counts the destination before the row is taken out, as the row to insert in front of,
      // so a move down needs to + 1. QList::move takes the final index instead.
      beginMoveRows({}, int(from), int(from), {}, int(from < to ? to + 1 : to));
      m_rows.move(from, to);
      endMoveRows();
      return true;
    }
  }

  // User id to position in the new window, counted from `begin`.
  QHash<qint64, qsizetype> target;
  target.reserve(newLength);
  for (qsizetype j = begin; j < nextEnd; ++j) {
    if (target.contains(next[j].userId()))
      return false; // a list that repeats a user has no keyed diff
    target.insert(next[j].userId(), j - begin);
  }

  // Rows that are gone, in runs from the end.
  for (qsizetype i = oldEnd - 1; i >= begin;) {
    if (target.contains(m_rows[i].userId())) {
      --i;
      continue;
    }
    qsizetype first = i;
    while (first - 1 >= begin && !target.contains(m_rows[first - 1].userId()))
      --first;
    beginRemoveRows({}, int(first), int(i));
    m_rows.remove(first, i - first + 1);
    endRemoveRows();
    oldEnd -= i - first + 1;
    i = first - 1;
  }

  // The rows that stay take their new data in place; then the fewest of them move.
  const qsizetype survivors = oldEnd - begin;
  std::vector<qsizetype> targets(static_cast<std::size_t>(survivors));
  std::vector<char> kind(static_cast<std::size_t>(newLength), 0); // 0 new, 1 moves, 2 stays
  for (qsizetype i = begin; i < oldEnd; ++i) {
    // Each row left in the window is in `target`, since the loop above removed the others.
    const qsizetype t = target.value(m_rows[i].userId());
    if (kind[static_cast<std::size_t>(t)] != 0)
      return false; // the shown list repeats a user
    kind[static_cast<std::size_t>(t)] = 1;
    targets[static_cast<std::size_t>(i - begin)] = t;
    // Rows adopted before an early return above are not reported, which the caller's reset makes
    // up for.
    if (adopt(i, next[begin + t]))
      changed.push_back(i);
  }
  emitRuns(changed);

  // Rows in this run already stand in the right relative order and can stay. With targets {2, 0,
  // 1} the rows for 0 and 1 stay and only the row for 2 moves.
  const std::vector<bool> inRun = longestIncreasingRun(targets);
  qsizetype steps = newLength - survivors;
  for (std::size_t i = 0; i < targets.size(); ++i) {
    if (inRun[i])
      kind[static_cast<std::size_t>(targets[i])] = 2;
    else
      ++steps;
  }
  // Each step may scan the window, hence the product. Steps never exceed newLength, so a window of
  // 2,000 rows gives at most 4,000,000 and is still applied step by step.
  if (steps * std::max<qsizetype>(newLength, 1) > kStepBudget)
    return false;

  // From the end: each row that is new or moves goes right before its successor in the new order.
  qsizetype windowEnd = oldEnd;
  for (qsizetype t = newLength - 1; t >= 0; --t) {
    const char k = kind[static_cast<std::size_t>(t)];
    if (k == 2)
      continue;
    // The successor is already in place, because it either stays or was handled in the previous
    // pass, so the search finds it. The last row has no successor in the window and goes to its
    // end.
    const qsizetype anchor =
        t == newLength - 1 ? windowEnd : findInWindow(next[begin + t + 1].userId(), begin, windowEnd);
    if (k == 0) {
      beginInsertRows({}, int(anchor), int(anchor));
      m_rows.insert(anchor, next[begin + t]);
      endInsertRows();
      ++windowEnd;
      continue;
    }
    const qsizetype from = findInWindow(next[begin + t].userId(), begin, windowEnd);
    // Already right before its successor. Qt also refuses such a move in beginMoveRows, and
    // endMoveRows must not follow a refused one.
    if (from == anchor - 1)
      continue;
    beginMoveRows({}, int(from), int(from), {}, int(anchor));
    // Taking out a row above the anchor shifts the anchor up by one, hence anchor - 1.
    m_rows.move(from, from < anchor ? anchor - 1 : anchor);
    endMoveRows();
  }
  return true;
}

// A linear scan, which is the cost that kStepBudget limits.
qsizetype DialogListModel::findInWindow(qint64 userId, qsizetype begin, qsizetype end) const {
  for (qsizetype i = begin; i < end; ++i) {
    if (m_rows[i].userId() == userId)
      return i;
  }
  return -1;
}

void DialogListModel::reset(const DialogRows &rows) {
  beginResetModel();
  m_rows = rows;
  endResetModel();
  ++m_resetCount;
}

void DialogListModel::emitChanged(qsizetype first, qsizetype last) {
  // Without a role list Qt takes all roles as changed, which fits a replaced profile.
  emit dataChanged(index(int(first)), index(int(last)));
}

// For values that come from the context while the row object stays the same. A user who is not in
// this list is ignored.
void DialogListModel::refreshUser(qint64 userId, const QList<int> &roles) {
  const qsizetype at = findInWindow(userId, 0, m_rows.size());
  if (at >= 0)
    emit dataChanged(index(int(at)), index(int(at)), roles);
}

void DialogListModel::refreshAll(const QList<int> &roles) {
  if (!m_rows.isEmpty())
    emit dataChanged(index(0), index(int(m_rows.size() - 1)), roles);
}

int DialogListModel::rowCount(const QModelIndex &parent) const {
  // A flat list: rows have no children, so a valid parent reports 0.
  return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant DialogListModel::data(const QModelIndex &index, int role) const {
  if (!index.isValid() || index.row() >= m_rows.size())
    return {};
  const UserProfile &row = m_rows[index.row()].profile();
  const AppStrings &strings = *AppStrings::instance();
  const std::optional<qint64> me = m_context->currentUserId();
  switch (role) {
  case UserIdRole:
    return row.userId();
  case TitleRole:
    return DialogRowFormat::buildUserTitle(row, me, strings);
  case AvatarSourceRole:
    return m_context->avatarSource(row);
  case IsSelfRole:
    return DialogRowFormat::isSelf(row, me);
  case IsOnlineRole:
    // With the connection lost, a stored online flag is not shown as online.
    return row.isOnline() && m_context->presenceKnown();
  case PreviewTextRole:
    return DialogRowFormat::dialogPreviewText(row, me, strings);
  case IsForwardedRole:
    return DialogRowFormat::isForwardedLastMessage(row);
  case DraftTextRole:
    return DialogRowFormat::draftPreview(m_context->draftText(row.userId()));
  case TimeTextRole:
    return DialogRowFormat::formatDialogTime(row.lastMessageAt(), m_context->now());
  case DeliveryStatusRole:
    return DialogRowFormat::statusName(DialogRowFormat::dialogStatus(row, me));
  case UnreadCountRole:
    return row.unreadCount();
  case BadgeTextRole:
    return DialogRowFormat::unreadBadgeText(row.unreadCount());
  case ShowUnreadBadgeRole:
    return DialogRowFormat::shouldShowUnreadBadge(row, m_context->desktopLayout(), m_context->selectedUserId());
  case IsPinnedRole:
    return row.isPinned();
  case IsSelectedRole:
    // With nothing selected the empty optional equals no id, so no row is marked.
    return m_context->selectedUserId() == row.userId();
  case IsTypingRole:
    return m_context->isUserTyping(row.userId());
  case SearchStatusRole:
    return DialogRowFormat::buildSearchStatus(row, m_context->now(), strings);
  case IsSearchStatusOnlineRole:
    return row.isOnline();
  case SendFailedRole:
    return m_context->hasUnsentMessages(row.userId());
  default:
    return {};
  }
}

// Delegates bind to these strings, so renaming one here breaks them without a compile error.
QHash<int, QByteArray> DialogListModel::roleNames() const {
  return {
      {UserIdRole, "userId"},
      {TitleRole, "title"},
      {AvatarSourceRole, "avatarSource"},
      {IsSelfRole, "isSelf"},
      {IsOnlineRole, "isOnline"},
      {PreviewTextRole, "previewText"},
      {IsForwardedRole, "isForwarded"},
      {DraftTextRole, "draftText"},
      {TimeTextRole, "timeText"},
      {DeliveryStatusRole, "deliveryStatus"},
      {UnreadCountRole, "unreadCount"},
      {BadgeTextRole, "badgeText"},
      {ShowUnreadBadgeRole, "showUnreadBadge"},
      {IsPinnedRole, "isPinned"},
      {IsSelectedRole, "isSelected"},
      {IsTypingRole, "isTyping"},
      {SearchStatusRole, "searchStatus"},
      {IsSearchStatusOnlineRole, "isSearchStatusOnline"},
      {SendFailedRole, "sendFailed"},
  };
}
