/*
 * Serves a flat list of device sessions to a view, replacing it as a whole. Titles and icons are
 * computed on each read instead of being stored, so a language switch only has to announce that
 * the titles changed.
 */
#include "device_session_list_model.h"

#include "app_strings.h"
#include "device_session_look.h"

void DeviceSessionListModel::setSessions(QList<DeviceSession> sessions) {
  if (sessions == m_sessions)
    return;
  // Compared before the move below replaces the old list. The signal waits until the reset is
  // over, so its listeners read the new count.
  const bool countChanges = sessions.size() != m_sessions.size();
  // A handful of rows, replaced after each action: a reset keeps it simple.
  beginResetModel();
  m_sessions = std::move(sessions);
  endResetModel();
  if (countChanges)
    emit countChanged();
}

void DeviceSessionListModel::refreshTexts() {
  // With no rows the last index would be -1, hence the test. Only the titles depend on the
  // language.
  if (!m_sessions.isEmpty())
    emit dataChanged(index(0), index(int(m_sessions.size()) - 1), {TitleRole});
}

int DeviceSessionListModel::rowCount(const QModelIndex &parent) const {
  // Rows have no children, so a valid parent has none to report.
  return parent.isValid() ? 0 : int(m_sessions.size());
}

QVariant DeviceSessionListModel::data(const QModelIndex &index, int role) const {
  if (!index.isValid() || index.row() >= m_sessions.size())
    return {};
  const DeviceSession &session = m_sessions.at(index.row());
  switch (role) {
  case SessionIdRole:
    return session.sessionId();
  case TitleRole:
    return DeviceSessionLook::deviceTitle(session, AppStrings::instance()->isRu());
  case IconRole:
    return DeviceSessionLook::sessionIcon(session);
  case AppNameRole:
    return session.appName();
  default:
    return {};
  }
}

QHash<int, QByteArray> DeviceSessionListModel::roleNames() const {
  return {{SessionIdRole, "sessionId"}, {TitleRole, "title"}, {IconRole, "icon"}, {AppNameRole, "appName"}};
}
