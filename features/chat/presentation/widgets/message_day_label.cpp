#include "message_day_label.h"

#include <QLocale>

QString MessageDayLabel::text(QDate day, QDate today, bool isRu) {
  if (!day.isValid())
    return {};
  if (day == today)
    return isRu ? QStringLiteral("Сегодня") : QStringLiteral("Today");
  if (day == today.addDays(-1))
    return isRu ? QStringLiteral("Вчера") : QStringLiteral("Yesterday");
  // "MMMM" is the month's name as it stands after a day number: "марта" in Russian.
  const QLocale locale(isRu ? QLocale::Russian : QLocale::English);
  return locale.toString(day, day.year() == today.year() ? QStringLiteral("d MMMM") : QStringLiteral("d MMMM yyyy"));
}
