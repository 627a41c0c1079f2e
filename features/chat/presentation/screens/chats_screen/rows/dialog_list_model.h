#pragma once

#include "dialog_row.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

#include <vector>

class DialogRowContext;

// The rows of one dialog list (all dialogs, the pinned section, the unpinned rest, or search
// results) with typed roles for the row delegate. A new list is applied as the smallest change:
// rows removed, inserted and moved one by one, changed rows reported as data changes, so the
// view keeps its delegates and its scroll position. Only a wholesale reshuffle of a long list
// (never a single realtime change) is applied as a reset.
class DialogListModel : public QAbstractListModel {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Owned by the dialog list state")
  Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
  enum Role {
    UserIdRole = Qt::UserRole + 1,
    TitleRole,
    AvatarSourceRole,
    IsSelfRole,
    IsOnlineRole,
    PreviewTextRole,
    IsForwardedRole,
    TimeTextRole,
    DeliveryStatusRole,
    UnreadCountRole,
    BadgeTextRole,
    ShowUnreadBadgeRole,
    IsPinnedRole,
    IsSelectedRole,
    IsTypingRole,
    SearchStatusRole,
    IsSearchStatusOnlineRole,
    DraftTextRole,
    SendFailedRole, // a message to the peer waits, marked as not sent
  };
  Q_ENUM(Role)

  // Roles that follow the selection, the typing marks, the language and the layout.
  static QList<int> selectionRoles() { return {IsSelectedRole, ShowUnreadBadgeRole}; }
  static QList<int> typingRoles() { return {IsTypingRole}; }
  static QList<int> languageRoles() { return {TitleRole, PreviewTextRole, SearchStatusRole}; }
  static QList<int> layoutRoles() { return {ShowUnreadBadgeRole}; }
  static QList<int> presenceRoles() { return {IsOnlineRole}; }
  static QList<int> draftRoles() { return {DraftTextRole}; }
  static QList<int> outboxRoles() { return {SendFailedRole}; }

  explicit DialogListModel(const DialogRowContext *context, QObject *parent = nullptr);

  void setRows(const DialogRows &rows);
  const DialogRows &rows() const { return m_rows; }
  int count() const { return int(m_rows.size()); }

  // Reports the row of this user (if shown) as changed in these roles.
  void refreshUser(qint64 userId, const QList<int> &roles);
  void refreshAll(const QList<int> &roles);

  int rowCount(const QModelIndex &parent = {}) const override;
  QVariant data(const QModelIndex &index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

  // Counts resets since the model was made (a benchmark and the tests check it stays put).
  int resetCount() const { return m_resetCount; }

  // Above this many row operations times rows scanned, a reset is cheaper than the steps.
  static constexpr qint64 kStepBudget = 4'000'000;

signals:
  void countChanged();

private:
  void reset(const DialogRows &rows);
  // Takes the caller's object for this row; true when its values differ from the shown ones.
  bool adopt(qsizetype index, const DialogRow &row);
  void emitRuns(std::vector<qsizetype> &indices);
  bool applyWindow(qsizetype begin, const DialogRows &next, qsizetype nextEnd);
  qsizetype findInWindow(qint64 userId, qsizetype begin, qsizetype end) const;
  void emitChanged(qsizetype first, qsizetype last);

  const DialogRowContext *m_context;
  DialogRows m_rows;
  int m_resetCount = 0;
};
