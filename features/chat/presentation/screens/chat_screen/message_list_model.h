#pragma once

#include "chat_message.h"
#include "conversation_participants.h"
#include "parsed_message_payload.h"

#include <QAbstractListModel>
#include <QDate>
#include <QHash>
#include <QList>
#include <QSet>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>
#include <vector>

// The conversation's messages as list rows. It holds the messages oldest first, and shows them
// newest first (row 0 is the newest message, at the bottom of the reversed list). Every change
// is applied as the smallest update: an insert is one row insert (plus the older neighbour's
// grouping), a status change one row's dataChanged; only a whole new list is diffed.
class MessageListModel : public QAbstractListModel {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Owned by the conversation")
  Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
  enum Role {
    MessageIdRole = Qt::UserRole + 1,
    RowKeyRole,
    OutgoingRole,
    PendingRole,
    SendFailedRole,
    StatusRole, // ChatMessageStatus as an integer
    VoiceRole,
    VoiceDurationRole,
    BodyRole,
    StyledBodyRole, // the body with link anchors, or empty without links
    TimeRole,
    EditedRole,
    PinnedRole,
    SelectedRole,
    HighlightedRole,
    ShowAvatarRole,
    BottomSpacingRole,
    BubbleColorRole,
    MetaPaddingRole,
    ForwardedRole,
    ForwardLabelRole,
    HasReplyRole,
    ReplySenderRole,
    ReplyPreviewRole,
    ReplyKindRole, // ReplyKind
    ReplyTappableRole,
    ReplyMinWidthRole,
    ReplyMessageIdRole,
    SwipeOffsetRole, // touch layouts: the row's shift while swiped to reply, −72 to 0
    DayLabelRole,    // the date chip above the first message of a local day, else empty
  };
  Q_ENUM(Role)

  // What the quoted block's second line shows.
  enum ReplyKind { ReplyPreview = 0, ReplyDeleted = 1, ReplyVoice = 2 };
  Q_ENUM(ReplyKind)

  explicit MessageListModel(QObject *parent = nullptr);
  ~MessageListModel() override;

  int rowCount(const QModelIndex &parent = {}) const override;
  QVariant data(const QModelIndex &index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;
  int count() const { return int(m_rows.size()); }

  // Messages by list index, oldest first (list index i is row count − 1 − i).
  qsizetype size() const { return qsizetype(m_rows.size()); }
  bool isEmpty() const { return m_rows.empty(); }
  const ChatMessage &at(qsizetype i) const;
  const ParsedMessagePayload &payloadAt(qsizetype i) const;
  // The body as the row shows it (a text beyond the server's own limit is cut).
  const QString &shownBodyAt(qsizetype i) const;
  QList<ChatMessage> messages() const;
  // -1 when no message has this id.
  qsizetype indexOfId(qint64 id) const;
  bool containsId(qint64 id) const { return indexOfId(id) >= 0; }
  std::optional<ChatMessage> messageWithId(qint64 id) const;
  // The ids of the messages that are not pending (being sent or failed), oldest first.
  QList<qint64> nonPendingIds() const;
  int rowOfIndex(qsizetype i) const { return int(size() - 1 - i); }
  qsizetype indexOfRow(int row) const { return size() - 1 - row; }
  // Whether the list is in conversation order; kept up to date as rows change.
  bool isInOrder() const;

  void insertMessage(qsizetype i, const ChatMessage &message);
  void appendMessages(const QList<ChatMessage> &messages);
  void prependMessages(const QList<ChatMessage> &messages);
  void replaceMessage(qsizetype i, const ChatMessage &message);
  void removeMessage(qsizetype i);
  // Becomes `next` with the fewest row changes (removals, moves, inserts, changed rows).
  void setMessages(const QList<ChatMessage> &next);

  // A stable key per message row, made on first use and kept until pruned.
  qint64 rowKeyFor(qint64 messageId) const;
  const QHash<qint64, qint64> &rowKeys() const { return m_rowKeys; }
  void retainRowKeys(const QSet<qint64> &messageIds);
  void removeRowKey(qint64 messageId) { m_rowKeys.remove(messageId); }

  // What the rows depend on besides their message; each change updates only the rows it touches.
  void setOwnUserId(std::optional<qint64> ownUserId);
  void setPinnedMessageId(std::optional<qint64> messageId);
  void setHighlightedMessageId(std::optional<qint64> messageId);
  void setSelectedMessageIds(const QSet<qint64> &messageIds);
  const QSet<qint64> &selectedMessageIds() const { return m_selectedIds; }
  void setFailedMessageIds(const QSet<qint64> &messageIds);
  // 0 drops the message's offset.
  void setSwipeOffset(qint64 messageId, double offset);
  double swipeOffset(qint64 messageId) const { return m_swipeOffsets.value(messageId, 0.0); }
  // Reply sender names follow the participants; the deleted-message and date texts follow the
  // language.
  void setParticipants(const ConversationParticipants &participants, bool isRu);
  // The local date the date chips count "today" and "yesterday" from.
  void setToday(QDate today);

signals:
  void countChanged();

private:
  struct Row;
  using Key = std::pair<qint64, int>; // id and occurrence, so repeated ids stay apart

  std::unique_ptr<Row> makeRow(const ChatMessage &message) const;
  bool grouped(qsizetype i) const;
  QDate dayOf(qsizetype i) const;
  // The local day whose chip stands above message i, or an invalid date for none.
  QDate chipDay(qsizetype i) const;
  QDate chipDayOrNone(qsizetype i) const; // none outside the list
  void emitDayLabelIfChanged(qsizetype i, QDate before);
  bool isOutgoing(const ChatMessage &message) const;
  void addQuoter(const Row &row);
  void removeQuoter(const Row &row);
  void emitRow(qsizetype i, const QList<int> &roles = {});
  void emitAllRows(const QList<int> &roles);
  void emitMessage(std::optional<qint64> messageId, const QList<int> &roles);
  void emitGroupingOf(qsizetype i);
  void emitQuotersOf(const QSet<qint64> &messageIds);
  std::vector<Key> keys() const;
  void checkOrderAround(qsizetype i);

  QVariant replyData(const Row &row, int role) const;

  std::vector<std::unique_ptr<Row>> m_rows;
  std::vector<qint64> m_ids;            // parallel to m_rows, for fast look-ups
  QMultiHash<qint64, qint64> m_quoters; // quoted id → ids of the messages quoting it
  mutable QHash<qint64, qint64> m_rowKeys;
  mutable qint64 m_nextRowKey = 1;
  mutable std::optional<bool> m_inOrder = true;

  std::optional<qint64> m_ownUserId;
  std::optional<qint64> m_pinnedId;
  std::optional<qint64> m_highlightedId;
  QSet<qint64> m_selectedIds;
  QSet<qint64> m_failedIds;
  QHash<qint64, double> m_swipeOffsets;
  ConversationParticipants m_participants{std::nullopt, std::nullopt, QString(), true};
  bool m_isRu = true;
  QDate m_today;
};
