#pragma once

#include "chat_api.h"
#include "user_profile.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <optional>

#include <qcoro/qcorotask.h>

class AppLanguage;
class Clock;
class ClockTimer;
class ForwardTargetListModel;

// The "Forward to" dialog while it is open: the user's dialogs, and the people found by the
// query typed into its search field (searched 260 ms after the last change). Results that come
// in after it closed are dropped.
class ForwardTargetDialogState : public QObject {
  Q_OBJECT
  Q_MOC_INCLUDE("forward_target_list_model.h")
  QML_ELEMENT
  QML_UNCREATABLE("Made by forwarding")
  Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY changed)
  // A query is typed: the list shows the people found instead of the dialogs.
  Q_PROPERTY(bool showingSearch READ showingSearch NOTIFY changed)
  // The shown list is still coming: a progress indicator instead of it.
  Q_PROPERTY(bool busy READ busy NOTIFY changed)
  // "No chats" or "No users found" when the shown list is empty; empty otherwise.
  Q_PROPERTY(QString emptyText READ emptyText NOTIFY changed)
  Q_PROPERTY(ForwardTargetListModel *items READ items CONSTANT)

public:
  static constexpr std::chrono::milliseconds kSearchDebounce{260};

  // Texts follow `language` (Russian without one).
  ForwardTargetDialogState(ChatApi api, ApiConfig config, Clock &clock, std::optional<qint64> ownUserId,
                           AppLanguage *language, QObject *parent = nullptr);
  ~ForwardTargetDialogState() override;

  QString searchText() const { return m_searchText; }
  void setSearchText(const QString &text);
  bool showingSearch() const;
  bool busy() const;
  QString emptyText() const;
  ForwardTargetListModel *items() const { return m_items; }

  // Started once, when the dialog is first shown.
  QCoro::Task<> loadDialogs();
  QCoro::Task<> runSearch(QString query);
  // The dialog has closed: nothing changes any more.
  void close();

  bool isOpen() const { return m_open; }
  bool loadStarted() const { return m_loadStarted; }
  bool dialogsLoading() const { return m_dialogsLoading; }
  bool searching() const { return m_searching; }
  const QList<UserProfile> &dialogs() const { return m_dialogs; }
  const QList<UserProfile> &searchResults() const { return m_searchResults; }
  // The shown row with this user, or none.
  std::optional<UserProfile> profileFor(qint64 userId) const;

signals:
  void changed();

private:
  void rebuild();
  bool isRu() const;

  ChatApi m_api;
  Clock &m_clock;
  std::optional<qint64> m_ownUserId;
  AppLanguage *m_language;
  ForwardTargetListModel *m_items = nullptr;
  ClockTimer *m_searchTimer = nullptr;
  QString m_searchText;
  QList<UserProfile> m_dialogs;
  QList<UserProfile> m_searchResults;
  bool m_dialogsLoading = true;
  bool m_searching = false;
  bool m_open = true;
  bool m_loadStarted = false;
};
