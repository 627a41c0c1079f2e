#pragma once

#include "dialog_row.h"
#include "ui_request.h"

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QVariantList>

#include <optional>

#include <qcoro/qcorotask.h>

class ChatsListState;

// A confirmed clear or delete; `forBoth` also applies it for the peer.
struct DialogDestructiveActionResult {
  bool confirmed = true;
  bool forBoth = false;
};

// The row menu (pin or unpin, clear history, delete chat) and its actions. Clear and delete ask
// first (a dialog with a checkbox on desktop, a bottom sheet on mobile); after the server
// accepts, the row changes at once and the local overrides keep later server lists from
// bringing back what the user removed. Failures are silent and leave the row as it was.
class ChatsDialogActions : public QObject {
  Q_OBJECT

public:
  static constexpr int kMaxPinnedDialogs = 10;

  explicit ChatsDialogActions(ChatsListState *list, QObject *parent = nullptr);

  // The question the view shows now (menu, confirmation dialog or sheet), or null.
  UiRequest *activeRequest() const { return m_activeRequest; }

  // Opens the menu of a row at the pointer; nothing while search results are shown.
  void showDialogActions(qint64 userId, QPointF position);
  QCoro::Task<> runDialogActions(DialogRow row, QPointF position);
  QCoro::Task<> setDialogPinned(DialogRow row, bool pin);
  QCoro::Task<> deleteDialog(DialogRow row);
  QCoro::Task<> clearDialogHistory(DialogRow row);
  QCoro::Task<std::optional<DialogDestructiveActionResult>> showDialogDestructiveConfirmation(DialogRow row,
                                                                                              bool isDelete);
  // Deletes the newest page of the conversation for the user, message by message; throws on the
  // first failure.
  QCoro::Task<> deleteDialogMessagesForMe(DialogRow row);
  void removeDialogLocally(const DialogRow &row);
  void clearDialogHistoryLocally(const DialogRow &row);

  static QString pinActionLabel(bool isPinned);
  // The menu entries of a row: value, icon and label of each, in menu order.
  static QVariantList menuEntries(const UserProfile &row, std::optional<qint64> currentUserId);

signals:
  void activeRequestChanged();

private:
  QCoro::Task<> destructive(DialogRow row, bool isDelete);
  QCoro::Task<std::optional<QVariant>> ask(const QString &kind, const QVariantMap &data);

  ChatsListState *m_list;
  QPointer<UiRequest> m_activeRequest;
};
