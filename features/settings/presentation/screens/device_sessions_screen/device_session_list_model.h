#pragma once

#include "device_session.h"

#include <QAbstractListModel>
#include <QList>
#include <QtQml/qqmlregistration.h>

// The sessions shown as tiles, each with its title and icon in the current language.
class DeviceSessionListModel : public QAbstractListModel {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Owned by the device sessions screen")
  Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
  enum Role { SessionIdRole = Qt::UserRole + 1, TitleRole, IconRole, AppNameRole };

  using QAbstractListModel::QAbstractListModel;

  void setSessions(QList<DeviceSession> sessions);
  // The titles follow a language switch.
  void refreshTexts();
  const QList<DeviceSession> &sessions() const { return m_sessions; }
  int count() const { return int(m_sessions.size()); }

  int rowCount(const QModelIndex &parent = {}) const override;
  QVariant data(const QModelIndex &index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

signals:
  void countChanged();

private:
  QList<DeviceSession> m_sessions;
};
