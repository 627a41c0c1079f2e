#pragma once

#include "api_config.h"
#include "user_profile.h"

#include <QAbstractListModel>
#include <QDateTime>
#include <QList>
#include <QtQml/qqmlregistration.h>

#include <optional>

// The rows of the forward target dialog: the user's dialogs or the people found, each with its
// title, subtitle and avatar as the dialog shows them.
class ForwardTargetListModel : public QAbstractListModel {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Owned by the forward target dialog")
  Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
  enum Role {
    UserIdRole = Qt::UserRole + 1,
    TitleRole,
    SubtitleRole,
    SubtitleOnlineRole, // the subtitle is blue
    IsSelfRole,
    AvatarSourceRole,
    OnlineDotRole,
  };
  Q_ENUM(Role)

  ForwardTargetListModel(ApiConfig api, std::optional<qint64> ownUserId, QObject *parent = nullptr);

  int rowCount(const QModelIndex &parent = {}) const override;
  QVariant data(const QModelIndex &index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;
  int count() const { return int(m_rows.size()); }

  // A small list shown while a dialog is open: replaced as a whole. Texts are made for `now`
  // in the given language.
  void setRows(const QList<UserProfile> &rows, const QDateTime &now, bool isRu);
  const QList<UserProfile> &rows() const { return m_rows; }

  static QString buildItemTitle(const UserProfile &profile, std::optional<qint64> ownUserId, bool isRu);
  static QString buildSubtitle(const UserProfile &profile, std::optional<qint64> ownUserId, const QDateTime &now,
                               bool isRu);
  static bool subtitleIsOnline(const UserProfile &profile, std::optional<qint64> ownUserId);

signals:
  void countChanged();

private:
  struct Texts {
    QString title;
    QString subtitle;
  };

  bool isSelf(const UserProfile &profile) const { return m_ownUserId && profile.userId() == *m_ownUserId; }

  ApiConfig m_api;
  std::optional<qint64> m_ownUserId;
  QList<UserProfile> m_rows;
  QList<Texts> m_texts;
};
