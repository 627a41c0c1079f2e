#pragma once

#include "user_profile.h"

#include <QList>

#include <memory>

// One dialog-list row as the list keeps it: an immutable profile shared between the screen state
// and its list models. Copying a 10,000-row list copies pointers, and a row nobody replaced is
// still the same object, which lets the models skip it without comparing fields.
class DialogRow {
public:
  DialogRow() = default;
  explicit DialogRow(UserProfile profile)
      : m_userId(profile.userId()), m_profile(std::make_shared<const UserProfile>(std::move(profile))) {}

  qint64 userId() const { return m_userId; }
  const UserProfile &profile() const { return *m_profile; }
  const UserProfile *operator->() const { return m_profile.get(); }
  const UserProfile &operator*() const { return *m_profile; }

  // The same stored object (not merely equal fields).
  bool isSameObject(const DialogRow &other) const { return m_profile == other.m_profile; }

private:
  qint64 m_userId = 0;
  std::shared_ptr<const UserProfile> m_profile;
};

using DialogRows = QList<DialogRow>;

inline DialogRows toDialogRows(const QList<UserProfile> &profiles) {
  DialogRows rows;
  rows.reserve(profiles.size());
  for (const UserProfile &profile : profiles)
    rows.append(DialogRow(profile));
  return rows;
}

inline QList<UserProfile> toProfiles(const DialogRows &rows) {
  QList<UserProfile> profiles;
  profiles.reserve(rows.size());
  for (const DialogRow &row : rows)
    profiles.append(row.profile());
  return profiles;
}
