/*
 * Derives a message row's clock text, bubble colour and minimum widths from plain values, with no
 * state kept between calls. The time text goes through the ISO parser, so unreadable input ends as
 * an empty string.
 */
#include "message_row_format.h"

#include <QRegularExpression>

#include <algorithm>

std::optional<QDateTime> MessageRowFormat::parseTime(const QString &iso) {
  // Qt reads a longer fraction than milliseconds by rounding, which can carry a time just
  // before midnight into the next day: cut it to milliseconds first.
  static const QRegularExpression longFraction(QStringLiteral("(\\.\\d{3})\\d+"));
  QString cut = iso;
  cut.replace(longFraction, QStringLiteral("\\1"));
  const QDateTime t = QDateTime::fromString(cut, Qt::ISODateWithMs);
  if (!t.isValid())
    return std::nullopt;
  return t;
}

QString MessageRowFormat::formatMessageTime(const QString &createdAt) {
  const std::optional<QDateTime> t = parseTime(createdAt);
  // A time with an offset or Z is converted here; one without is already read as local.
  return t ? t->toLocalTime().toString(QStringLiteral("HH:mm")) : QString();
}

QColor MessageRowFormat::bubbleColor(bool selected, bool outgoing, bool highlighted) {
  QColor c;
  if (selected)
    c = QColor(0x3A, 0x51, 0x99, qRound(0.44 * 255));
  else if (outgoing)
    c = QColor(0x3A, 0x51, 0x99, qRound(0.28 * 255));
  else
    c = QColor(0x23, 0x22, 0x29);
  if (!highlighted)
    return c;
  // Blends each channel over the page. Outgoing red is 58 at alpha 71/255 over 47, which gives
  // about 50. An opaque incoming bubble comes out unchanged.
  const QColor page(0x2F, 0x2E, 0x33);
  const double a = c.alphaF();
  return QColor::fromRgbF(float(c.redF() * a + page.redF() * (1 - a)), float(c.greenF() * a + page.greenF() * (1 - a)),
                          float(c.blueF() * a + page.blueF() * (1 - a)), 1.0f);
}

int MessageRowFormat::metaPadding(bool outgoing, bool edited, bool pinned) {
  return (outgoing ? 64 : 34) + (edited ? 54 : 0) + (pinned ? 16 : 0);
}

int MessageRowFormat::replyBlockMinWidth(const QString &senderLine, const QString &measuredText) {
  const qsizetype m = std::max(senderLine.size(), measuredText.size());
  // Up to 4 characters give 112, 10 give 144, and 23 or more give 220.
  return int(std::clamp<qsizetype>(6 * m + 84, 112, 220));
}
