#include "voice_texts.h"

#include "chat_message.h"
#include "message_row_format.h"

#include <algorithm>

namespace {

QString twoDigits(qint64 value) {
  return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

} // namespace

const QList<double> &VoiceTexts::playbackRates() {
  static const QList<double> rates{0.5, 1.0, 1.2, 1.5, 1.7, 2.0};
  return rates;
}

QString VoiceTexts::formatRecordingDuration(qint64 ms) {
  ms = std::max<qint64>(ms, 0);
  return twoDigits(ms / 60000 % 60) + QLatin1Char(':') + twoDigits(ms / 1000 % 60) + QLatin1Char('.') +
         QString::number(ms % 1000 / 100);
}

QString VoiceTexts::formatRecordingDurationMobile(qint64 ms) {
  ms = std::max<qint64>(ms, 0);
  return QString::number(ms / 60000 % 60) + QLatin1Char(':') + twoDigits(ms / 1000 % 60) + QLatin1Char(',') +
         twoDigits(ms % 1000 / 10);
}

QString VoiceTexts::formatVoiceDuration(qint64 ms) {
  ms = std::max<qint64>(ms, 0);
  return twoDigits(ms / 60000 % 60) + QLatin1Char(':') + twoDigits(ms / 1000 % 60);
}

QString VoiceTexts::recordingHintText(bool cancelArmed, bool isRu) {
  if (cancelArmed)
    return isRu ? QStringLiteral("Отпустите — отмена") : QStringLiteral("Release to cancel");
  return isRu ? QStringLiteral("Для отмены отпустите курсор вне поля") : QStringLiteral("Release outside to cancel");
}

QString VoiceTexts::playbackRateMenuItemText(bool isRu, double rate) {
  struct Label {
    double rate;
    const char *ru;
    const char *en;
  };
  static constexpr Label kLabels[] = {
      {0.5, "Медленно", "Slow"}, {1.0, "По умолчанию", "Default"},   {1.2, "Ускоренно", "Faster"},
      {1.5, "Быстро", "Fast"},   {1.7, "Очень быстро", "Very fast"}, {2.0, "Сверхбыстро", "Ultra fast"},
  };
  QString label;
  for (const Label &entry : kLabels) {
    if (isCurrentRate(entry.rate, rate))
      label = QString::fromUtf8(isRu ? entry.ru : entry.en);
  }
  return QString::number(rate, 'f', 1) + QStringLiteral("x ") + label;
}

QString VoiceTexts::playbackRateButtonText(double rate) {
  return QString::number(rate, 'f', 1) + QLatin1Char('x');
}

QString VoiceTexts::voicePlaybackMetaLabel(const ChatMessage &message, std::optional<qint64> ownUserId,
                                           const QString &peerTitle, const QDateTime &now, bool isRu) {
  const bool own = ownUserId && message.senderUserId() == *ownUserId;
  const QString who = own ? (isRu ? QStringLiteral("Вы") : QStringLiteral("You")) : peerTitle;
  const std::optional<QDateTime> created = MessageRowFormat::parseTime(message.createdAt());
  if (!created)
    return who;
  const QDateTime local = created->toLocalTime();
  const QString day = local.date() == now.toLocalTime().date()
                          ? (isRu ? QStringLiteral("сегодня") : QStringLiteral("today"))
                          : local.toString(QStringLiteral("dd.MM.yyyy"));
  return who + QLatin1Char(' ') + day + QLatin1Char(' ') + (isRu ? QStringLiteral("в") : QStringLiteral("at")) +
         QLatin1Char(' ') + local.toString(QStringLiteral("HH:mm"));
}
