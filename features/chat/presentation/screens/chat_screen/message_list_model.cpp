/*
 * Holds a conversation's messages oldest first and presents them to a reversed list view, where
 * row 0 is the newest. Messages and their ids sit in two parallel vectors that must change
 * together, between Qt's begin and end calls. What a row shows also depends on its neighbours, on
 * whether a quoted message is in the list, and on shared state such as selection or language. Each
 * change therefore also announces the other rows it affects. setMessages() turns a whole new list
 * into removals, moves, inserts and refreshes, so that kept rows survive in the view.
 */
#include "message_list_model.h"

#include "display_text.h"
#include "message_day_label.h"
#include "message_linkifier.h"
#include "message_markup.h"
#include "message_order.h"
#include "message_row_format.h"

#include <algorithm>

// A message with what was parsed from it. New content gets a whole new Row instead of an edit in
// place, so the cached values below cannot outlive the message they were made from.
struct MessageListModel::Row {
  ChatMessage message;
  ParsedMessagePayload payload;
  // The body as shown: no more of it than the server itself would ever store.
  QString shownBody;
  // Made on first show and kept: a row is drawn many times while scrolling.
  mutable std::optional<QString> styledBody;
  mutable std::optional<QString> time;
  mutable std::optional<QDate> day; // local; invalid when the time does not parse
};

namespace {

const QList<int> kGroupingRoles{MessageListModel::ShowAvatarRole, MessageListModel::BottomSpacingRole};
// The roles that can change while the quoting message stays the same: they depend on the
// participants, the language or whether the quoted message is in the list. Whether there is a
// reply, and to which id, is fixed by the message itself and so is left out.
const QList<int> kReplyRoles{MessageListModel::ReplySenderRole, MessageListModel::ReplyPreviewRole,
                             MessageListModel::ReplyKindRole, MessageListModel::ReplyTappableRole,
                             MessageListModel::ReplyMinWidthRole};

} // namespace

MessageListModel::MessageListModel(QObject *parent) : QAbstractListModel(parent) {}

MessageListModel::~MessageListModel() = default;

int MessageListModel::rowCount(const QModelIndex &parent) const {
  // A flat list: Qt asks with a valid parent for the children of a row, and there are none.
  return parent.isValid() ? 0 : count();
}

QHash<int, QByteArray> MessageListModel::roleNames() const {
  return {
      {MessageIdRole, "messageId"},
      {RowKeyRole, "rowKey"},
      {OutgoingRole, "outgoing"},
      {PendingRole, "pending"},
      {SendFailedRole, "sendFailed"},
      {StatusRole, "status"},
      {VoiceRole, "isVoice"},
      {VoiceDurationRole, "voiceDurationMs"},
      {BodyRole, "body"},
      {StyledBodyRole, "styledBody"},
      {TimeRole, "timeText"},
      {EditedRole, "edited"},
      {PinnedRole, "pinned"},
      {SelectedRole, "selected"},
      {HighlightedRole, "highlighted"},
      {ShowAvatarRole, "showAvatar"},
      {BottomSpacingRole, "bottomSpacing"},
      {BubbleColorRole, "bubbleColor"},
      {MetaPaddingRole, "metaPadding"},
      {ForwardedRole, "forwarded"},
      {ForwardLabelRole, "forwardLabel"},
      {HasReplyRole, "hasReply"},
      {ReplySenderRole, "replySender"},
      {ReplyPreviewRole, "replyPreview"},
      {ReplyKindRole, "replyKind"},
      {ReplyTappableRole, "replyTappable"},
      {ReplyMinWidthRole, "replyMinWidth"},
      {ReplyMessageIdRole, "replyMessageId"},
      {SwipeOffsetRole, "swipeOffset"},
      {DayLabelRole, "dayLabel"},
  };
}

bool MessageListModel::isOutgoing(const ChatMessage &message) const {
  return m_ownUserId && message.senderUserId() == *m_ownUserId;
}

// Looks at the next newer message, so the newest one is never grouped. With senders A, A, B from
// the oldest, only the first is grouped: it gets spacing 3 and no avatar, the other two get 8 and
// an avatar.
bool MessageListModel::grouped(qsizetype i) const {
  return i + 1 < size() &&
         m_rows[std::size_t(i + 1)]->message.senderUserId() == m_rows[std::size_t(i)]->message.senderUserId();
}

QDate MessageListModel::dayOf(qsizetype i) const {
  const Row &row = *m_rows[std::size_t(i)];
  // An empty optional means not worked out yet, an invalid date means the time did not parse.
  // Keeping the two apart avoids parsing a bad time again.
  if (!row.day) {
    const std::optional<QDateTime> t = MessageRowFormat::parseTime(row.message.createdAt());
    row.day = t ? t->toLocalTime().date() : QDate();
  }
  return *row.day;
}

// The date chip belongs to the oldest message of a day, so this looks at the next older one. Days
// 1, 1, 2 give chips at indexes 0 and 2. After a message with an unreadable time, the next
// readable one shows its chip again.
QDate MessageListModel::chipDay(qsizetype i) const {
  const QDate day = dayOf(i);
  if (!day.isValid() || (i > 0 && dayOf(i - 1) == day))
    return {};
  return day;
}

QVariant MessageListModel::data(const QModelIndex &index, int role) const {
  if (!index.isValid() || index.row() < 0 || index.row() >= count())
    return {};
  const qsizetype i = indexOfRow(index.row());
  const Row &row = *m_rows[std::size_t(i)];
  const ChatMessage &m = row.message;
  const qint64 id = m.id();
  switch (role) {
  case MessageIdRole:
    return id;
  case RowKeyRole:
    return rowKeyFor(id);
  case OutgoingRole:
    return isOutgoing(m);
  case PendingRole:
    return m.isPending();
  case SendFailedRole:
    // The failed set may still hold an id whose row is no longer pending, so both are checked.
    return m.isPending() && m_failedIds.contains(id);
  case StatusRole:
    return int(m.status());
  case VoiceRole:
    return m.type() == ChatMessageType::voice;
  case VoiceDurationRole:
    return m.voiceDurationMs().value_or(0);
  case BodyRole:
    return row.shownBody;
  case StyledBodyRole:
    if (!row.styledBody)
      row.styledBody = MessageLinkifier::styledText(row.shownBody);
    return *row.styledBody;
  case TimeRole:
    if (!row.time)
      row.time = MessageRowFormat::formatMessageTime(m.createdAt());
    return *row.time;
  case EditedRole:
    return m.editedAt().has_value() && !m.editedAt()->isEmpty();
  case PinnedRole:
    return m_pinnedId && *m_pinnedId == id;
  case SelectedRole:
    return m_selectedIds.contains(id);
  case HighlightedRole:
    return m_highlightedId && *m_highlightedId == id;
  case ShowAvatarRole:
    return !grouped(i);
  case BottomSpacingRole:
    return grouped(i) ? 3 : 8;
  case BubbleColorRole:
    return MessageRowFormat::bubbleColor(m_selectedIds.contains(id), isOutgoing(m),
                                         m_highlightedId && *m_highlightedId == id);
  case MetaPaddingRole:
    return MessageRowFormat::metaPadding(isOutgoing(m), m.editedAt().has_value() && !m.editedAt()->isEmpty(),
                                         m_pinnedId && *m_pinnedId == id);
  case ForwardedRole:
    return row.payload.forward.has_value();
  case ForwardLabelRole:
    return row.payload.forward ? DisplayText::cut(row.payload.forward->senderLabel, DisplayText::kMaxName) : QString();
  case SwipeOffsetRole:
    return m_swipeOffsets.value(id, 0.0);
  case DayLabelRole:
    return MessageDayLabel::text(chipDay(i), m_today, m_isRu);
  default:
    return replyData(row, role);
  }
}

QVariant MessageListModel::replyData(const Row &row, int role) const {
  const std::optional<ReplySnapshot> &reply = row.payload.reply;
  if (role == HasReplyRole)
    return reply.has_value();
  if (!reply)
    return {};
  // The quoted message counts as missing when its id is not in the list right now. That is why
  // adding or removing messages must also announce their quoters. A reply without an id is never
  // missing, but cannot be tapped either.
  const bool quotedMissing = reply->messageId && !containsId(*reply->messageId);
  const QString sender = reply->senderUserId ? m_participants.displayNameForUserId(*reply->senderUserId)
                                             : DisplayText::cut(reply->senderLabel, DisplayText::kMaxName);
  switch (role) {
  case ReplySenderRole:
    return sender;
  case ReplyPreviewRole:
    return DisplayText::cut(reply->previewText, DisplayText::kMaxName);
  case ReplyKindRole:
    return int(quotedMissing ? ReplyDeleted : (reply->isVoice ? ReplyVoice : ReplyPreview));
  case ReplyTappableRole:
    return reply->messageId.has_value() && !quotedMissing;
  case ReplyMinWidthRole: {
    const QString deleted = m_isRu ? QStringLiteral("Удалённое сообщение") : QStringLiteral("Deleted message");
    // Measured with the label that is shown: for a missing quote, the deleted text in the current
    // language.
    return MessageRowFormat::replyBlockMinWidth(sender, quotedMissing ? deleted : reply->previewText);
  }
  case ReplyMessageIdRole:
    return reply->messageId ? QVariant(*reply->messageId) : QVariant();
  default:
    return {};
  }
}

const ChatMessage &MessageListModel::at(qsizetype i) const {
  return m_rows[std::size_t(i)]->message;
}

const ParsedMessagePayload &MessageListModel::payloadAt(qsizetype i) const {
  return m_rows[std::size_t(i)]->payload;
}

const QString &MessageListModel::shownBodyAt(qsizetype i) const {
  return m_rows[std::size_t(i)]->shownBody;
}

QList<ChatMessage> MessageListModel::messages() const {
  QList<ChatMessage> out;
  out.reserve(size());
  for (const auto &row : m_rows)
    out.append(row->message);
  return out;
}

// A linear search that returns the first match when an id occurs twice, and -1 when there is none.
qsizetype MessageListModel::indexOfId(qint64 id) const {
  const auto it = std::find(m_ids.begin(), m_ids.end(), id);
  return it == m_ids.end() ? -1 : qsizetype(it - m_ids.begin());
}

std::optional<ChatMessage> MessageListModel::messageWithId(qint64 id) const {
  const qsizetype i = indexOfId(id);
  if (i < 0)
    return std::nullopt;
  return at(i);
}

QList<qint64> MessageListModel::nonPendingIds() const {
  QList<qint64> out;
  out.reserve(qsizetype(m_rows.size()));
  for (const auto &row : m_rows)
    if (!row->message.isPending())
      out.append(row->message.id());
  return out;
}

// The answer has three states: in order, out of order, or unknown. Only unknown costs a full pass,
// and the result is kept until a change makes it doubtful. Neighbours that compare equal count as
// ordered.
bool MessageListModel::isInOrder() const {
  if (!m_inOrder) {
    bool ordered = true;
    for (std::size_t i = 1; i < m_rows.size() && ordered; ++i)
      ordered = !MessageOrder::less(m_rows[i]->message, m_rows[i - 1]->message);
    m_inOrder = ordered;
  }
  return *m_inOrder;
}

// After one message changed in a list known to be in order, only its two neighbours can disagree
// with it. An unknown state stays unknown, and this check never turns "out of order" back into "in
// order".
void MessageListModel::checkOrderAround(qsizetype i) {
  if (!m_inOrder || !*m_inOrder)
    return;
  const ChatMessage &m = at(i);
  if ((i > 0 && MessageOrder::less(m, at(i - 1))) || (i + 1 < size() && MessageOrder::less(at(i + 1), m)))
    m_inOrder = false;
}

// Does not register the row's quote: callers pair this with addQuoter(), and call removeQuoter()
// before the old row is dropped, or the index would name messages that no longer quote.
std::unique_ptr<MessageListModel::Row> MessageListModel::makeRow(const ChatMessage &message) const {
  auto row = std::make_unique<Row>();
  row->message = message;
  row->payload = MessageMarkup::parseMessagePayload(message.text());
  row->shownBody = DisplayText::cut(row->payload.text, DisplayText::kMaxMessageText);
  return row;
}

// Maps the quoted id to the quoting one, so that rows can be found when the message they quote
// comes or goes. One message may have several quoters.
void MessageListModel::addQuoter(const Row &row) {
  if (row.payload.reply && row.payload.reply->messageId)
    m_quoters.insert(*row.payload.reply->messageId, row.message.id());
}

void MessageListModel::removeQuoter(const Row &row) {
  if (row.payload.reply && row.payload.reply->messageId)
    m_quoters.remove(*row.payload.reply->messageId, row.message.id());
}

void MessageListModel::emitRow(qsizetype i, const QList<int> &roles) {
  // Callers may pass a neighbour's index without checking it: -1 or size() is ignored.
  if (i < 0 || i >= size())
    return;
  const QModelIndex idx = index(rowOfIndex(i));
  emit dataChanged(idx, idx, roles);
}

void MessageListModel::emitAllRows(const QList<int> &roles) {
  if (!isEmpty())
    emit dataChanged(index(0), index(count() - 1), roles);
}

void MessageListModel::emitMessage(std::optional<qint64> messageId, const QList<int> &roles) {
  if (messageId)
    emitRow(indexOfId(*messageId), roles);
}

void MessageListModel::emitGroupingOf(qsizetype i) {
  emitRow(i, kGroupingRoles);
}

QDate MessageListModel::chipDayOrNone(qsizetype i) const {
  return i >= 0 && i < size() ? chipDay(i) : QDate();
}

// Call this after the change, with the chip read before it and the index the message has now. Two
// invalid dates compare equal, so a row without a chip before and after stays quiet.
void MessageListModel::emitDayLabelIfChanged(qsizetype i, QDate before) {
  if (chipDayOrNone(i) != before)
    emitRow(i, {DayLabelRole});
}

void MessageListModel::emitQuotersOf(const QSet<qint64> &messageIds) {
  if (m_quoters.isEmpty())
    return;
  for (const qint64 id : messageIds) {
    const auto range = m_quoters.equal_range(id);
    for (auto it = range.first; it != range.second; ++it)
      emitRow(indexOfId(it.value()), kReplyRoles);
  }
}

void MessageListModel::insertMessage(qsizetype i, const ChatMessage &message) {
  i = std::clamp<qsizetype>(i, 0, size());
  // The message now at i is about to become i + 1. Its chip depends on its older neighbour, which
  // the insert replaces.
  const QDate newerChip = chipDayOrNone(i);
  // Counted from the newest end: with 5 messages, index 5 becomes row 0 and index 0 becomes row 5.
  const int row = int(size() - i);
  beginInsertRows({}, row, row);
  auto made = makeRow(message);
  addQuoter(*made);
  m_rows.insert(m_rows.begin() + i, std::move(made));
  m_ids.insert(m_ids.begin() + i, message.id());
  endInsertRows();
  checkOrderAround(i);
  // Grouping looks towards the newer side, so it is the older neighbour whose avatar and spacing
  // may change.
  emitGroupingOf(i - 1);
  emitDayLabelIfChanged(i + 1, newerChip);
  emitQuotersOf({message.id()});
  emit countChanged();
}

void MessageListModel::appendMessages(const QList<ChatMessage> &messages) {
  if (messages.isEmpty())
    return;
  const qsizetype from = size();
  // New messages take the top rows, the last of them row 0. Existing chips need no check, as they
  // depend only on older messages.
  beginInsertRows({}, 0, int(messages.size()) - 1);
  QSet<qint64> added;
  for (const ChatMessage &m : messages) {
    auto made = makeRow(m);
    addQuoter(*made);
    m_rows.push_back(std::move(made));
    m_ids.push_back(m.id());
    added.insert(m.id());
  }
  endInsertRows();
  for (qsizetype i = from; i < size(); ++i)
    checkOrderAround(i);
  emitGroupingOf(from - 1);
  emitQuotersOf(added);
  emit countChanged();
}

void MessageListModel::prependMessages(const QList<ChatMessage> &messages) {
  if (messages.isEmpty())
    return;
  const int n = count();
  // Only the message that was oldest can lose its chip, when the older page ends on the same day.
  // Grouping of the existing rows depends on newer messages and stays as it was.
  const QDate oldestChip = chipDayOrNone(0);
  beginInsertRows({}, n, n + int(messages.size()) - 1);
  std::vector<std::unique_ptr<Row>> rows;
  rows.reserve(std::size_t(messages.size()));
  QSet<qint64> added;
  for (const ChatMessage &m : messages) {
    rows.push_back(makeRow(m));
    addQuoter(*rows.back());
    added.insert(m.id());
  }
  m_rows.insert(m_rows.begin(), std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
  std::vector<qint64> ids;
  for (const ChatMessage &m : messages)
    ids.push_back(m.id());
  m_ids.insert(m_ids.begin(), ids.begin(), ids.end());
  endInsertRows();
  // A whole page was added, so the order is left unknown until isInOrder() is asked.
  m_inOrder.reset();
  emitDayLabelIfChanged(messages.size(), oldestChip);
  emitQuotersOf(added);
  emit countChanged();
}

void MessageListModel::replaceMessage(qsizetype i, const ChatMessage &message) {
  if (i < 0 || i >= size())
    return;
  Row &row = *m_rows[std::size_t(i)];
  // Copied now because storing the new row below frees the one that `row` refers to.
  const qint64 oldId = row.message.id();
  const QDate newerChip = chipDayOrNone(i + 1);
  removeQuoter(row);
  auto made = makeRow(message);
  addQuoter(*made);
  m_rows[std::size_t(i)] = std::move(made);
  m_ids[std::size_t(i)] = message.id();
  // A replace can also put a disordered list back in order: "known out of order" becomes
  // "unknown" and is checked again when asked.
  if (m_inOrder && !*m_inOrder)
    m_inOrder.reset();
  else
    checkOrderAround(i);
  emitRow(i);
  emitGroupingOf(i - 1);
  emitDayLabelIfChanged(i + 1, newerChip);
  // With the same id the quoted message was present before and after, so its quoters show nothing
  // new.
  if (oldId != message.id())
    emitQuotersOf({oldId, message.id()});
}

void MessageListModel::removeMessage(qsizetype i) {
  if (i < 0 || i >= size())
    return;
  const int row = rowOfIndex(i);
  const qint64 id = m_ids[std::size_t(i)];
  const QDate newerChip = chipDayOrNone(i + 1);
  beginRemoveRows({}, row, row);
  removeQuoter(*m_rows[std::size_t(i)]);
  m_rows.erase(m_rows.begin() + i);
  m_ids.erase(m_ids.begin() + i);
  endRemoveRows();
  // Taking a message out cannot disturb a list that is in order, but it can remove the one that
  // was out of place.
  if (m_inOrder && !*m_inOrder)
    m_inOrder.reset();
  emitGroupingOf(i - 1);
  emitDayLabelIfChanged(i, newerChip);
  emitQuotersOf({id});
  emit countChanged();
}

// Pairs each id with its occurrence number, so repeated ids stay distinct: 7, 7, 9 gives (7,0),
// (7,1), (9,0). setMessages() relies on these keys being unique.
std::vector<MessageListModel::Key> MessageListModel::keys() const {
  std::vector<Key> out;
  out.reserve(m_ids.size());
  QHash<qint64, int> seen;
  for (const qint64 id : m_ids)
    out.emplace_back(id, seen[id]++);
  return out;
}

// Works in three steps: drop what is not in `next`, walk `next` from the oldest to put each
// position right, then announce kept rows whose neighbours changed. `cur` mirrors the keys of the
// stored rows and must follow each erase, move and insert.
void MessageListModel::setMessages(const QList<ChatMessage> &next) {
  std::vector<Key> nextKeys;
  nextKeys.reserve(std::size_t(next.size()));
  {
    QHash<qint64, int> seen;
    for (const ChatMessage &m : next)
      nextKeys.emplace_back(m.id(), seen[m.id()]++);
  }
  const QSet<Key> wanted(nextKeys.begin(), nextKeys.end());
  std::vector<Key> cur = keys();
  // What each kept row showed of its neighbours: its grouping and its date chip.
  struct Neighbours {
    bool grouped;
    QDate chip;
  };
  QHash<Key, Neighbours> before;
  before.reserve(qsizetype(cur.size()));
  for (std::size_t i = 0; i < cur.size(); ++i)
    before.insert(cur[i], {grouped(qsizetype(i)), chipDay(qsizetype(i))});
  QSet<qint64> changedIds;
  const int countBefore = count();

  // Removals, as contiguous runs from the end.
  for (qsizetype i = size() - 1; i >= 0;) {
    if (wanted.contains(cur[std::size_t(i)])) {
      --i;
      continue;
    }
    qsizetype first = i;
    while (first > 0 && !wanted.contains(cur[std::size_t(first - 1)]))
      --first;
    const int n = count();
    // Qt wants the lower row first, which is the newer end of the run. With 6 messages, indexes 3
    // to 4 are rows 1 to 2. The count is read again for each run because earlier removals changed
    // it.
    beginRemoveRows({}, n - 1 - int(i), n - 1 - int(first));
    for (qsizetype k = first; k <= i; ++k) {
      removeQuoter(*m_rows[std::size_t(k)]);
      changedIds.insert(m_ids[std::size_t(k)]);
    }
    m_rows.erase(m_rows.begin() + first, m_rows.begin() + i + 1);
    m_ids.erase(m_ids.begin() + first, m_ids.begin() + i + 1);
    cur.erase(cur.begin() + first, cur.begin() + i + 1);
    endRemoveRows();
    i = first - 1;
  }

  // What stays is now in `next` too: walk it, moving, inserting and refreshing rows in place.
  QSet<Key> present(cur.begin(), cur.end());
  // At the start of each pass, the positions before i already match `next`.
  for (qsizetype i = 0; i < next.size();) {
    const Key &k = nextKeys[std::size_t(i)];
    if (i < size() && cur[std::size_t(i)] == k) {
      // Rows with equal fields are left alone, so they keep their cached text and the view does
      // not redraw them.
      if (!(m_rows[std::size_t(i)]->message.fields() == next[i].fields())) {
        removeQuoter(*m_rows[std::size_t(i)]);
        m_rows[std::size_t(i)] = makeRow(next[i]);
        addQuoter(*m_rows[std::size_t(i)]);
        emitRow(i);
      }
      ++i;
      continue;
    }
    if (present.contains(k)) {
      // The key must lie after i: the earlier positions are settled, keys are unique, and position
      // i was just compared.
      const auto found = std::find(cur.begin() + i + 1, cur.end(), k);
      const qsizetype j = qsizetype(found - cur.begin());
      const int n = count();
      const int sourceRow = n - 1 - int(j);
      const int targetRow = n - 1 - int(i);
      // Qt counts the destination before the move and places the row ahead of it, so a move
      // towards higher rows needs one more. With 5 messages, moving index 3 to index 1 takes row 1
      // to row 3, passed as 4.
      beginMoveRows({}, sourceRow, sourceRow, {}, targetRow + 1);
      auto moved = std::move(m_rows[std::size_t(j)]);
      m_rows.erase(m_rows.begin() + j);
      m_rows.insert(m_rows.begin() + i, std::move(moved));
      m_ids.erase(m_ids.begin() + j);
      m_ids.insert(m_ids.begin() + i, k.first);
      cur.erase(cur.begin() + j);
      cur.insert(cur.begin() + i, k);
      endMoveRows();
      continue; // compared (and refreshed) on the next pass
    }
    // Gathers neighbouring new messages into one insert. The run holds at least one, since k
    // itself is not present.
    qsizetype end = i;
    while (end < next.size() && !present.contains(nextKeys[std::size_t(end)]))
      ++end;
    const int n = count();
    const int added = int(end - i);
    beginInsertRows({}, n - int(i), n - int(i) + added - 1);
    std::vector<std::unique_ptr<Row>> rows;
    for (qsizetype k2 = i; k2 < end; ++k2) {
      rows.push_back(makeRow(next[k2]));
      addQuoter(*rows.back());
      changedIds.insert(next[k2].id());
    }
    m_rows.insert(m_rows.begin() + i, std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
    // The zeros only make room; the loop below writes the real ids before endInsertRows() lets the
    // view read them.
    m_ids.insert(m_ids.begin() + i, end - i, 0);
    for (qsizetype k2 = i; k2 < end; ++k2) {
      m_ids[std::size_t(k2)] = next[k2].id();
      cur.insert(cur.begin() + k2, nextKeys[std::size_t(k2)]);
      present.insert(nextKeys[std::size_t(k2)]);
    }
    endInsertRows();
    i = end;
  }

  for (qsizetype i = 0; i < size(); ++i) {
    const auto was = before.constFind(cur[std::size_t(i)]);
    // Rows inserted in this call have no earlier state, and the view reads them fresh anyway.
    if (was == before.constEnd())
      continue;
    if (was->grouped != grouped(i))
      emitGroupingOf(i);
    emitDayLabelIfChanged(i, was->chip);
  }
  // Done last, when the list is complete, so that quoting rows look up the quoted message in its
  // final state.
  emitQuotersOf(changedIds);
  m_inOrder.reset();
  if (count() != countBefore)
    emit countChanged();
}

// Gives a message a number when first asked and returns the same one afterwards. The counter only
// grows, so a key dropped by retainRowKeys() is not handed to another message.
qint64 MessageListModel::rowKeyFor(qint64 messageId) const {
  auto it = m_rowKeys.find(messageId);
  if (it == m_rowKeys.end())
    it = m_rowKeys.insert(messageId, m_nextRowKey++);
  return *it;
}

void MessageListModel::retainRowKeys(const QSet<qint64> &messageIds) {
  m_rowKeys.removeIf([&](const auto &entry) { return !messageIds.contains(entry.key()); });
}

void MessageListModel::setOwnUserId(std::optional<qint64> ownUserId) {
  if (ownUserId == m_ownUserId)
    return;
  m_ownUserId = ownUserId;
  emitAllRows({OutgoingRole, BubbleColorRole, MetaPaddingRole});
}

void MessageListModel::setPinnedMessageId(std::optional<qint64> messageId) {
  if (messageId == m_pinnedId)
    return;
  const std::optional<qint64> old = m_pinnedId;
  // Stored before the signals, because a view may call data() while dataChanged is being emitted.
  // Both the old and the new row are announced; an id that is not in the list is ignored.
  m_pinnedId = messageId;
  emitMessage(old, {PinnedRole, MetaPaddingRole});
  emitMessage(messageId, {PinnedRole, MetaPaddingRole});
}

void MessageListModel::setHighlightedMessageId(std::optional<qint64> messageId) {
  if (messageId == m_highlightedId)
    return;
  const std::optional<qint64> old = m_highlightedId;
  m_highlightedId = messageId;
  emitMessage(old, {HighlightedRole, BubbleColorRole});
  emitMessage(messageId, {HighlightedRole, BubbleColorRole});
}

void MessageListModel::setSelectedMessageIds(const QSet<qint64> &messageIds) {
  if (messageIds == m_selectedIds)
    return;
  const QSet<qint64> old = m_selectedIds;
  m_selectedIds = messageIds;
  // Only rows whose state differs are announced: going from {1, 2} to {2, 3} touches 1 and 3.
  for (const qint64 id : old)
    if (!messageIds.contains(id))
      emitMessage(id, {SelectedRole, BubbleColorRole});
  for (const qint64 id : messageIds)
    if (!old.contains(id))
      emitMessage(id, {SelectedRole, BubbleColorRole});
}

void MessageListModel::setFailedMessageIds(const QSet<qint64> &messageIds) {
  if (messageIds == m_failedIds)
    return;
  const QSet<qint64> old = m_failedIds;
  m_failedIds = messageIds;
  for (const qint64 id : old)
    if (!messageIds.contains(id))
      emitMessage(id, {SendFailedRole});
  for (const qint64 id : messageIds)
    if (!old.contains(id))
      emitMessage(id, {SendFailedRole});
}

void MessageListModel::setSwipeOffset(qint64 messageId, double offset) {
  if (offset == swipeOffset(messageId))
    return;
  // Zero is stored as no entry, which data() reads back as 0.0, so the map holds only rows that
  // are displaced.
  if (offset == 0)
    m_swipeOffsets.remove(messageId);
  else
    m_swipeOffsets.insert(messageId, offset);
  emitMessage(messageId, {SwipeOffsetRole});
}

void MessageListModel::setParticipants(const ConversationParticipants &participants, bool isRu) {
  m_participants = participants;
  const bool languageChanged = isRu != m_isRu;
  m_isRu = isRu;
  // Only the reply roles change, and only rows with a reply show them; the date chips with the
  // language.
  emitAllRows(languageChanged ? kReplyRoles + QList<int>{DayLabelRole} : kReplyRoles);
}

// Chip wording is made from today's date on each read, while the messages' own cached days stay
// valid.
void MessageListModel::setToday(QDate today) {
  if (today == m_today)
    return;
  m_today = today;
  emitAllRows({DayLabelRole});
}
