/*
 * Holds user profiles as a flat list for QML and turns them into titles, subtitles and avatar
 * data. setRows() replaces everything and builds the texts once, in a list parallel to the
 * profiles; data() then reads both by the same row index. The static builders take the user's own
 * id and the language as arguments, so they work without a model. A profile with the own id is
 * shown as a place for saved messages rather than as a person.
 */
#include "forward_target_list_model.h"

#include "display_text.h"
#include "message_row_format.h"
#include "presence_text.h"

ForwardTargetListModel::ForwardTargetListModel(ApiConfig api, std::optional<qint64> ownUserId, QObject *parent)
    : QAbstractListModel(parent), m_api(std::move(api)), m_ownUserId(ownUserId) {}

int ForwardTargetListModel::rowCount(const QModelIndex &parent) const {
  // A flat list: rows exist only under the invalid root index, and a valid parent has no children.
  return parent.isValid() ? 0 : count();
}

QHash<int, QByteArray> ForwardTargetListModel::roleNames() const {
  return {{UserIdRole, "userId"},      {TitleRole, "title"},
          {SubtitleRole, "subtitle"},  {SubtitleOnlineRole, "subtitleOnline"},
          {IsSelfRole, "isSelf"},      {AvatarSourceRole, "avatarSource"},
          {OnlineDotRole, "onlineDot"}};
}

QVariant ForwardTargetListModel::data(const QModelIndex &index, int role) const {
  if (!index.isValid() || index.row() < 0 || index.row() >= count())
    return {};
  const UserProfile &profile = m_rows[index.row()];
  switch (role) {
  case UserIdRole:
    return profile.userId();
  case TitleRole:
    return m_texts[index.row()].title;
  case SubtitleRole:
    return m_texts[index.row()].subtitle;
  case SubtitleOnlineRole:
    return subtitleIsOnline(profile, m_ownUserId);
  case IsSelfRole:
    return isSelf(profile);
  case AvatarSourceRole:
    return isSelf(profile) ? QUrl() : m_api.resolveMediaUrl(profile.avatarUrl().value_or(QString()));
  case OnlineDotRole:
    // Asks for showOnlineStatus() as well, which the online subtitle does not.
    return !isSelf(profile) && profile.showOnlineStatus() && profile.isOnline();
  default:
    return {};
  }
}

void ForwardTargetListModel::setRows(const QList<UserProfile> &rows, const QDateTime &now, bool isRu) {
  // The reset must enclose both lists: between the two calls m_texts is shorter than m_rows, and a
  // view must not read it then.
  beginResetModel();
  const int before = count();
  m_rows = rows;
  m_texts.clear();
  for (const UserProfile &profile : rows)
    m_texts.append({buildItemTitle(profile, m_ownUserId, isRu), buildSubtitle(profile, m_ownUserId, now, isRu)});
  endResetModel();
  // Emitted after the reset has ended and only when the number differs, so swapping three rows for
  // three others gives a reset without countChanged.
  if (count() != before)
    emit countChanged();
}

QString ForwardTargetListModel::buildItemTitle(const UserProfile &profile, std::optional<qint64> ownUserId, bool isRu) {
  if (ownUserId && profile.userId() == *ownUserId)
    return isRu ? QStringLiteral("Избранное") : QStringLiteral("Saved Messages");
  if (const QString name = DisplayText::nameOf(profile); !name.isEmpty())
    return name;
  // Last resort for a profile without a usable name: user 42 becomes "ID 42".
  return QStringLiteral("ID ") + QString::number(profile.userId());
}

// The order of the checks decides: own profile, online, hidden status, no last-seen time. Only a
// profile that passes them all, offline with a visible and known time, reaches PresenceText.
QString ForwardTargetListModel::buildSubtitle(const UserProfile &profile, std::optional<qint64> ownUserId,
                                              const QDateTime &now, bool isRu) {
  if (ownUserId && profile.userId() == *ownUserId)
    return isRu ? QStringLiteral("Сохраните на память") : QStringLiteral("Save for memories");
  if (profile.isOnline())
    return isRu ? QStringLiteral("в сети") : QStringLiteral("online");
  if (!profile.showOnlineStatus())
    return isRu ? QStringLiteral("был(а) недавно") : QStringLiteral("last seen recently");
  if (profile.lastSeenAt().value_or(QString()).isEmpty())
    return isRu ? QStringLiteral("не в сети") : QStringLiteral("offline");
  // From here on the texts are those of the conversation header.
  return PresenceText::build(profile, profile.userId(), std::nullopt, now, isRu).value_or(QString());
}

bool ForwardTargetListModel::subtitleIsOnline(const UserProfile &profile, std::optional<qint64> ownUserId) {
  return profile.isOnline() && !(ownUserId && profile.userId() == *ownUserId);
}
