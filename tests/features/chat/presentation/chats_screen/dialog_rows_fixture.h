/*
 * Provides dialog rows and a row context for tests, without a server. RowBuilder collects profile
 * fields through chained calls and hands them out as a UserProfile or a DialogRow. FixedRowContext
 * answers a row's questions from public members that a test sets directly. idsOf reduces a list to
 * its user ids, in list order, for comparison.
 */
#pragma once

#include "dialog_row.h"
#include "dialog_row_context.h"
#include "user_profile.h"

#include <QSet>

// A dialog row built field by field for tests.
class RowBuilder {
public:
  explicit RowBuilder(qint64 userId) {
    m_f.userId = userId;
    m_f.hasProfile = true;
  }
  // A null last name leaves the field unset; an empty non-null one is stored as an empty name. The
  // first name is set in either case.
  RowBuilder &names(const QString &first, const QString &last = {}) {
    m_f.firstName.emplace(first);
    if (!last.isNull())
      m_f.lastName.emplace(last);
    return *this;
  }
  RowBuilder &username(const QString &name) {
    m_f.username.emplace(name);
    return *this;
  }
  // Passing std::nullopt gives a row that is pinned but has no pin order.
  RowBuilder &pinned(std::optional<qint64> order) {
    m_f.isPinned = true;
    m_f.pinOrder = order;
    return *this;
  }
  RowBuilder &at(const QString &time) {
    m_f.lastMessageAt.emplace(time);
    return *this;
  }
  RowBuilder &text(const QString &text, std::optional<qint64> sender = std::nullopt) {
    m_f.lastMessageText.emplace(text);
    m_f.lastMessageType.emplace(QStringLiteral("text"));
    m_f.lastMessageSenderId = sender;
    return *this;
  }
  // Leaves the text alone, so after text() the row has the voice type and still the earlier text.
  RowBuilder &voice(std::optional<qint64> sender = std::nullopt) {
    m_f.lastMessageType.emplace(QStringLiteral("voice"));
    m_f.lastMessageVoiceDurationMs = 1500;
    m_f.lastMessageSenderId = sender;
    return *this;
  }
  RowBuilder &status(const QString &status) {
    m_f.lastMessageStatus.emplace(status);
    return *this;
  }
  RowBuilder &unread(qint64 count) {
    m_f.unreadCount = count;
    return *this;
  }
  RowBuilder &online(bool online) {
    m_f.isOnline = online;
    return *this;
  }
  RowBuilder &lastSeen(const std::optional<QString> &time) {
    m_f.lastSeenAt = time;
    return *this;
  }
  RowBuilder &hidesOnline() {
    m_f.showOnlineStatus = false;
    return *this;
  }
  RowBuilder &avatar(const QString &url) {
    m_f.avatarUrl.emplace(url);
    return *this;
  }
  UserProfile build() const { return UserProfile(m_f); }
  // The implicit conversion lets a builder chain stand directly in a list of profiles.
  operator UserProfile() const { return build(); }
  DialogRow row() const { return DialogRow(build()); }

private:
  UserProfile::Fields m_f;
};

// A fixed row context: the signed-in user 1 unless told otherwise.
class FixedRowContext final : public DialogRowContext {
public:
  std::optional<qint64> me = 1;
  std::optional<qint64> selected;
  bool desktop = true;
  QSet<qint64> typing;
  bool presence = true;
  QSet<qint64> unsent;
  // A fixed moment in UTC, so texts that depend on the time do not change with the day of the run.
  QDateTime clockNow = QDateTime(QDate(2026, 3, 14), QTime(12, 0), Qt::UTC);

  std::optional<qint64> currentUserId() const override { return me; }
  std::optional<qint64> selectedUserId() const override { return selected; }
  bool desktopLayout() const override { return desktop; }
  bool isUserTyping(qint64 userId) const override { return typing.contains(userId); }
  bool presenceKnown() const override { return presence; }
  bool hasUnsentMessages(qint64 userId) const override { return unsent.contains(userId); }
  QDateTime now() const override { return clockNow; }
  // A row without an avatar gives an empty URL.
  QUrl avatarSource(const UserProfile &row) const override { return QUrl(row.avatarUrl().value_or(QString())); }
  QHash<qint64, QString> drafts;
  QString draftText(qint64 userId) const override { return drafts.value(userId); }
};

inline QList<qint64> idsOf(const DialogRows &rows) {
  QList<qint64> ids;
  for (const DialogRow &row : rows)
    ids.append(row.userId());
  return ids;
}

inline QList<qint64> idsOf(const QList<UserProfile> &rows) {
  QList<qint64> ids;
  for (const UserProfile &row : rows)
    ids.append(row.userId());
  return ids;
}
