#pragma once

#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QStringView>

#include <optional>
#include <utility>

class ChatMessage;

// The waveform of a voice message: one bar per 850 ms of sound (28 to 56 bars), each bar's
// height from the loudness of its stretch of samples; a fixed placeholder shape when the sound
// is missing or unreadable. Also the bubble's width, which grows with the duration.
class VoiceWaveform {
public:
  static constexpr int kMinBars = 28;
  static constexpr int kMaxBars = 56;
  static constexpr double kMsPerBar = 850;
  static constexpr double kSilentBar = 0.06;

  // 0.18, 0.32, 0.24, 0.5, 0.3, 0.2
  static const QList<double> &placeholder();

  // round(durationMs / 850) + 28, within 28..56; an absent duration counts as 0.
  static int barCount(std::optional<qint64> durationMs);
  // `count` heights in 0.06..1 from the Base64 audio, or the placeholder when it is absent,
  // undecodable or shorter than two samples.
  static QList<double> computeBars(QStringView base64, int count);
  // The same from PCM bytes; nothing when there are fewer than 4 of them.
  static std::optional<QList<double>> barsFromPcm(QByteArrayView pcm, int count);

  // `count` values for drawing: the list itself when it has `count`, else stretched over the
  // bars (the placeholder's six), never reading past its end.
  static QList<double> spread(const QList<double> &values, int count);
  // A bar's drawn height in pixels: value^0.9 × 17 + 2.
  static double barPixelHeight(double value);
  // How many bars from the start are drawn as played.
  static int playedBars(qint64 positionMs, std::optional<qint64> durationMs, int count);

  // clamp(150 + 3.2 × seconds, 168, 290) with at most 60 seconds counted.
  static double bubbleWidth(std::optional<qint64> durationMs);
};

// Bar heights by message and bar count, each computed once for the life of a conversation.
// Keyed by the pair itself: folding the two into one number overflows for large ids and hands
// one message another's waveform.
class VoiceWaveformCache {
public:
  using Key = std::pair<qint64, int>; // message id, bar count

  const QList<double> &bars(const ChatMessage &message, int count);
  qsizetype size() const { return m_bars.size(); }

private:
  QHash<Key, QList<double>> m_bars;
};
