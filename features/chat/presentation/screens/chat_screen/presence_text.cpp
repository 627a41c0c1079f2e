/*
 * Chooses the presence line by falling through cases from the most to the least immediate: online,
 * unknown time, just now, minutes, hours, yesterday, then a plain date. Each case returns, so a
 * later one can rely on the earlier ones having failed. The caller passes the current time in, and
 * both times are made local before calendar days are compared.
 */
#include "presence_text.h"

#include "message_row_format.h"
#include "russian_plural.h"

std::optional<QString> PresenceText::build(const std::optional<UserProfile> &peer, qint64 peerUserId,
                                           std::optional<qint64> ownUserId, const QDateTime &now, bool isRu) {
  if (!peer || (ownUserId && *ownUserId == peerUserId))
    return std::nullopt;
  const QString recently = isRu ? QStringLiteral("был(а) недавно") : QStringLiteral("last seen recently");
  if (peer->isOnline())
    return isRu ? QStringLiteral("в сети") : QStringLiteral("online");
  if (!peer->showOnlineStatus())
    return recently;
  const QString lastSeen = peer->lastSeenAt().value_or(QString());
  if (lastSeen.isEmpty())
    return recently;
  const std::optional<QDateTime> parsed = MessageRowFormat::parseTime(lastSeen);
  if (!parsed)
    return recently;
  const QDateTime t = parsed->toLocalTime();
  const QDateTime localNow = now.toLocalTime();

  // 59,999 ms gives 0 minutes, so it reads as "just now". So does a last-seen time ahead of this
  // clock, whose difference is negative.
  const qint64 minutes = t.msecsTo(localNow) / 60000; // truncated toward zero
  if (minutes < 1)
    return isRu ? QStringLiteral("был(а) только что") : QStringLiteral("last seen just now");
  if (minutes < 60) {
    if (isRu)
      return QStringLiteral("был(а) %1 %2 назад")
          .arg(minutes)
          .arg(russianPlural(minutes, QStringLiteral("минуту"), QStringLiteral("минуты"), QStringLiteral("минут")));
    return QStringLiteral("last seen %1 min ago").arg(minutes);
  }
  const qint64 hours = t.msecsTo(localNow) / 3600000;
  if (hours < 24) {
    if (isRu)
      return QStringLiteral("был(а) %1 %2 назад")
          .arg(hours)
          .arg(russianPlural(hours, QStringLiteral("час"), QStringLiteral("часа"), QStringLiteral("часов")));
    return QStringLiteral("last seen %1 h ago").arg(hours);
  }
  // At least 24 hours have passed here, so the calendar day decides: Monday 10:00 seen from
  // Tuesday 20:00 is yesterday, while Monday 23:00 seen from Wednesday 01:00 shows the date.
  if (t.date().daysTo(localNow.date()) == 1) {
    const QString time = t.toString(QStringLiteral("HH:mm"));
    return isRu ? QStringLiteral("был(а) вчера в ") + time : QStringLiteral("last seen yesterday at ") + time;
  }
  const QString date = t.toString(QStringLiteral("dd.MM.yyyy"));
  return isRu ? QStringLiteral("был(а) ") + date : QStringLiteral("last seen ") + date;
}
