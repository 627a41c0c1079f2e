/*
 * Produces the texts and flags shown in a dialog row from a profile, the current user's id and the
 * interface language. Nothing is stored between calls, and the current time is passed in, so the
 * same arguments and language give the same result. The list preview is built in two steps:
 * buildLastMessagePreview adds the own-message prefix and shortens the text, then
 * dialogPreviewText removes the prefix in the dialog with oneself. Both the row time and the
 * last-seen text read server times through parseServerTime and so work in local time.
 */
#include "dialog_row_format.h"

#include "app_strings.h"
#include "display_text.h"
#include "message_markup.h"
#include "russian_plural.h"

namespace {

// The literals are read as UTF-8, which the Russian texts need.
QString pick(const AppStrings &strings, const char *ru, const char *en) {
  return QString::fromUtf8(strings.isRu() ? ru : en);
}

// Takes a language flag, not the strings object, so dialogPreviewText can test for both prefixes.
const QString &selfPrefix(bool russian) {
  static const QString ru = QStringLiteral("Вы: ");
  static const QString en = QStringLiteral("You: ");
  return russian ? ru : en;
}

} // namespace

QString DialogRowFormat::buildUserTitle(const UserProfile &row, std::optional<qint64> currentUserId,
                                        const AppStrings &strings) {
  // Checked before the name, so the own dialog gets its fixed title even when the profile has a
  // name. The id is the last resort, for a profile without one.
  if (isSelf(row, currentUserId))
    return pick(strings, "Избранное", "Saved Messages");
  if (const QString name = DisplayText::nameOf(row); !name.isEmpty())
    return name;
  return QStringLiteral("ID ") + QString::number(row.userId());
}

QDateTime DialogRowFormat::parseServerTime(const QString &text) {
  // Tries the form with milliseconds first, then the plain one. Text that fits neither gives an
  // invalid QDateTime, which callers must check.
  QDateTime time = QDateTime::fromString(text, Qt::ISODateWithMs);
  if (!time.isValid())
    time = QDateTime::fromString(text, Qt::ISODate);
  return time.isValid() ? time.toLocalTime() : QDateTime();
}

QString DialogRowFormat::formatDialogTime(const std::optional<QString> &text, const QDateTime &now) {
  if (!text || text->isEmpty())
    return QString();
  const QDateTime time = parseServerTime(*text);
  if (!time.isValid())
    return QString();
  // Both sides are local, so "today" follows the user's midnight and not the server's.
  if (time.date() == now.toLocalTime().date())
    return time.toString(QStringLiteral("HH:mm"));
  return time.toString(QStringLiteral("dd.MM"));
}

QString DialogRowFormat::leftWhole(const QString &text, qsizetype length) {
  if (text.size() <= length)
    return text;
  // A character outside the basic plane takes two UTF-16 units, and cutting between them would
  // leave a broken half. With such a pair at units 4 and 5, a length of 5 becomes 4. Reading
  // at(length) is in range because the text is longer than that.
  if (length > 0 && text.at(length - 1).isHighSurrogate() && text.at(length).isLowSurrogate())
    --length;
  return text.left(length);
}

QString DialogRowFormat::buildLastMessagePreview(const UserProfile &row, std::optional<qint64> currentUserId,
                                                 const AppStrings &strings) {
  const bool voice = row.lastMessageType().value_or(QString()).toLower() == QLatin1String("voice");
  const QString body =
      voice ? strings.voiceMessage() : MessageMarkup::stripReplyMetadata(row.lastMessageText().value_or(QString()));
  // Returned before the prefix is added, so an empty message does not show as a bare "You: ".
  if (body.isEmpty())
    return QString();
  QString preview = body;
  // The id is tested first because two empty optionals compare equal: without it, a row with no
  // sender would count as the user's own when no user is known.
  if (currentUserId && row.lastMessageSenderId() == currentUserId)
    preview = selfPrefix(strings.isRu()) + preview;
  // The prefix counts towards the limit and the ellipsis does not, so the result can be one unit
  // longer than kPreviewLength.
  if (preview.size() > kPreviewLength)
    preview = leftWhole(preview, kPreviewLength) + QStringLiteral("…");
  return preview;
}

QString DialogRowFormat::draftPreview(const QString &draft) {
  // Line breaks and repeated spaces become single spaces, so the draft fits one line; a draft of
  // only whitespace becomes empty.
  QString line = draft.simplified();
  if (line.size() > kPreviewLength)
    line = leftWhole(line, kPreviewLength) + QStringLiteral("…");
  return line;
}

QString DialogRowFormat::dialogPreviewText(const UserProfile &row, std::optional<qint64> currentUserId,
                                           const AppStrings &strings) {
  const QString preview = buildLastMessagePreview(row, currentUserId, strings);
  if (!isSelf(row, currentUserId))
    return preview;
  // In the dialog with oneself the prefix would say nothing. At most one is removed. Shortening
  // came earlier, so a cut preview ends up shorter by the prefix length.
  for (bool russian : {false, true}) {
    if (preview.startsWith(selfPrefix(russian)))
      return preview.mid(selfPrefix(russian).size());
  }
  return preview;
}

bool DialogRowFormat::isForwardedLastMessage(const UserProfile &row) {
  return MessageMarkup::isForwardedLastMessage(row);
}

DialogRowFormat::Status DialogRowFormat::dialogStatus(const UserProfile &row, std::optional<qint64> currentUserId) {
  // Only the current user's own messages to someone else have a status to show.
  if (!currentUserId || isSelf(row, currentUserId) || row.lastMessageSenderId() != currentUserId)
    return Status::None;
  const QString status = row.lastMessageStatus().value_or(QString()).toLower();
  if (status == QLatin1String("read"))
    return Status::Read;
  if (status == QLatin1String("delivered"))
    return Status::Delivered;
  // A missing or unknown status on an own message counts as sent.
  return Status::Sent;
}

QString DialogRowFormat::statusName(Status status) {
  switch (status) {
  case Status::Sent:
    return QStringLiteral("sent");
  case Status::Delivered:
    return QStringLiteral("delivered");
  case Status::Read:
    return QStringLiteral("read");
  case Status::None:
    break;
  }
  return QString();
}

bool DialogRowFormat::shouldShowUnreadBadge(const UserProfile &row, bool desktopLayout,
                                            std::optional<qint64> selectedUserId) {
  if (row.unreadCount() < 1)
    return false;
  // The badge is hidden for the selected dialog in the desktop layout only. With no selection the
  // comparison is false and the badge stays.
  return !(desktopLayout && selectedUserId == row.userId());
}

QString DialogRowFormat::unreadBadgeText(qint64 count) {
  return count <= kBadgeLimit ? QString::number(count) : QStringLiteral("99+");
}

QString DialogRowFormat::buildSearchStatus(const UserProfile &row, const QDateTime &now, const AppStrings &strings) {
  // The order matters: online wins over the privacy setting, and that setting is checked before
  // the last-seen time is read, so a hidden time does not appear in the text.
  if (row.isOnline())
    return strings.onlineText();
  if (!row.showOnlineStatus())
    return strings.lastSeenRecentlyText();
  const QString lastSeenText = row.lastSeenAt().value_or(QString());
  if (lastSeenText.isEmpty())
    return pick(strings, "не в сети", "offline");
  const QDateTime lastSeen = parseServerTime(lastSeenText);
  // A time that cannot be read gives the vague text, while an absent one gives "offline" above.
  if (!lastSeen.isValid())
    return strings.lastSeenRecentlyText();

  // Division drops the fraction, so 59,999 ms is 0 minutes. A last-seen time ahead of `now`, as
  // with clocks that differ, also ends up as "just now".
  const qint64 minutes = lastSeen.msecsTo(now) / 60000;
  if (minutes <= 0)
    return strings.lastSeenJustNowText();
  const bool russian = strings.isRu();
  if (minutes <= 59) {
    return russian ? QStringLiteral("был(а) %1 %2 назад")
                         .arg(minutes)
                         .arg(russianPlural(minutes, QStringLiteral("минуту"), QStringLiteral("минуты"),
                                            QStringLiteral("минут")))
                   : QStringLiteral("last seen %1 min ago").arg(minutes);
  }
  // Rounded down: 119 minutes show as 1 hour.
  const qint64 hours = minutes / 60;
  if (hours <= 23) {
    return russian
               ? QStringLiteral("был(а) %1 %2 назад")
                     .arg(hours)
                     .arg(russianPlural(hours, QStringLiteral("час"), QStringLiteral("часа"), QStringLiteral("часов")))
               : QStringLiteral("last seen %1 h ago").arg(hours);
  }
  const QDateTime localNow = now.toLocalTime();
  // Reached only from 24 hours on, and decided by calendar days. Seen at 01:00 and read at 23:00
  // the next day is 46 hours but still "yesterday"; seen at 23:00 and read 26 hours later, at
  // 01:00, is two days back and gets the full date.
  if (lastSeen.date().daysTo(localNow.date()) == 1) {
    const QString time = lastSeen.toString(QStringLiteral("HH:mm"));
    return russian ? QStringLiteral("был(а) вчера в ") + time : QStringLiteral("last seen yesterday at ") + time;
  }
  const QString date = lastSeen.toString(QStringLiteral("dd.MM.yyyy"));
  return russian ? QStringLiteral("был(а) ") + date : QStringLiteral("last seen ") + date;
}
