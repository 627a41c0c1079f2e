#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

class ChatMessage;

// The texts of voice recording and playback.
class VoiceTexts {
public:
  // The six playback speeds, slowest first, as the speed menu lists them.
  static const QList<double> &playbackRates();

  // "01:05.4": minutes (hours dropped), seconds, tenths.
  static QString formatRecordingDuration(qint64 ms);
  // "1:05,43": minutes without a leading zero (hours dropped), seconds, hundredths.
  static QString formatRecordingDurationMobile(qint64 ms);
  // "01:05": minutes (hours dropped) and seconds.
  static QString formatVoiceDuration(qint64 ms);

  // The desktop hint under a held recording.
  static QString recordingHintText(bool cancelArmed, bool isRu);

  // "1.5x Fast".
  static QString playbackRateMenuItemText(bool isRu, double rate);
  // "1.0x".
  static QString playbackRateButtonText(double rate);
  static bool isCurrentRate(double rate, double current) { return qAbs(rate - current) < 0.01; }

  // "You today at 14:05", "Anna 03.02.2026 at 09:30"; only who when the time does not read.
  static QString voicePlaybackMetaLabel(const ChatMessage &message, std::optional<qint64> ownUserId,
                                        const QString &peerTitle, const QDateTime &now, bool isRu);
};
