#pragma once

#include <QDate>
#include <QString>

// The date chip between messages of different local days, so that 09:05 yesterday and 09:05
// today do not look alike: "Сегодня" / "Today", "Вчера" / "Yesterday", otherwise the day and
// the month's name in the interface language ("5 марта", "5 March"), with the year when it is
// not this year's.
namespace MessageDayLabel {
QString text(QDate day, QDate today, bool isRu);
} // namespace MessageDayLabel
