/*
 * Turns a voice message's sound into bar heights and the pixel sizes its bubble is drawn with.
 * computeBars decodes the Base64 text, takes the PCM from it and reduces that to one value per
 * bar; a failure on the way yields the six-value placeholder instead. A result may therefore be
 * shorter than the bar count asked for, and spread fits it before drawing. VoiceWaveformCache
 * keeps the results, so decoding runs once per message and bar count.
 */
#include "voice_waveform.h"

#include "chat_message.h"
#include "voice_audio.h"

#include <QtEndian>

#include <algorithm>
#include <cmath>

const QList<double> &VoiceWaveform::placeholder() {
  static const QList<double> shape{0.18, 0.32, 0.24, 0.5, 0.3, 0.2};
  return shape;
}

int VoiceWaveform::barCount(std::optional<qint64> durationMs) {
  // 10,000 ms gives round(11.76) + 28 = 40 bars; from about 23.4 s on the result stays at 56.
  const double bars = std::round(double(durationMs.value_or(0)) / kMsPerBar) + kMinBars;
  return int(std::clamp(bars, double(kMinBars), double(kMaxBars)));
}

QList<double> VoiceWaveform::computeBars(QStringView base64, int count) {
  if (base64.isEmpty())
    return placeholder();
  const std::optional<QByteArray> audio = VoiceAudio::decodeBase64(base64);
  if (!audio)
    return placeholder();
  return barsFromPcm(VoiceAudio::pcmOf(*audio), count).value_or(placeholder());
}

std::optional<QList<double>> VoiceWaveform::barsFromPcm(QByteArrayView pcm, int count) {
  if (pcm.size() < 4 || count <= 0)
    return std::nullopt;
  const qsizetype samples = pcm.size() / 2;
  // Whole division drops the remainder: 100 samples over 28 bars give a step of 3, so the last 16
  // samples are not read. With fewer samples than bars the step is 1 and the bars past the end are
  // silent.
  const qsizetype step = std::max<qsizetype>(samples / count, 1);
  const char *data = pcm.data();
  QList<double> bars;
  bars.reserve(count);
  for (int i = 0; i < count; ++i) {
    const qsizetype start = step * i;
    if (start >= samples) {
      bars.append(kSilentBar);
      continue;
    }
    const qsizetype end = std::min(samples, start + step);
    // Whole-number sums are exact and cheaper than summing each sample's fraction.
    qint64 sumOfSquares = 0;
    int peak = 0;
    for (qsizetype s = start; s < end; ++s) {
      // Widened to int because the magnitude of -32768 does not fit in 16 bits.
      const int a = std::abs(int(qFromLittleEndian<qint16>(data + 2 * s)));
      sumOfSquares += qint64(a) * a;
      peak = std::max(peak, a);
    }
    const double rms = std::sqrt(double(sumOfSquares) / double(std::max<qsizetype>(end - start, 1))) / 32768.0;
    // Mixes average loudness with the peak, so a short click still shows. An rms and peak of 0.1
    // each give d = 0.33, and the power below lifts that to about 0.40.
    const double d = std::clamp(1.95 * rms + 1.35 * (peak / 32768.0), 0.0, 1.0);
    bars.append(std::clamp(std::pow(d, 0.82), kSilentBar, 1.0));
  }
  return bars;
}

QList<double> VoiceWaveform::spread(const QList<double> &values, int count) {
  if (values.size() == count || count <= 0)
    return count <= 0 ? QList<double>() : values;
  QList<double> bars;
  bars.reserve(count);
  for (int i = 0; i < count; ++i) {
    // Six values over 28 bars: bars 0 to 4 take value 0, bar 5 takes value 1 and bar 27 takes
    // value 5. An empty list gives silent bars.
    const qsizetype index = qsizetype(i) * values.size() / count;
    bars.append(index < values.size() ? values[index] : kSilentBar);
  }
  return bars;
}

double VoiceWaveform::barPixelHeight(double value) {
  return std::pow(std::max(value, 0.0), 0.9) * 17 + 2;
}

int VoiceWaveform::playedBars(qint64 positionMs, std::optional<qint64> durationMs, int count) {
  // At least 1 ms, so the division below never has a zero divisor.
  const double duration = double(std::max<qint64>(durationMs.value_or(1), 1));
  const double progress = std::clamp(double(positionMs) / duration, 0.0, 1.0);
  return int(std::floor(progress * count));
}

double VoiceWaveform::bubbleWidth(std::optional<qint64> durationMs) {
  // The width changes only between about 5.6 s (168) and 43.75 s (290).
  const double seconds = std::min(double(std::max<qint64>(durationMs.value_or(0), 0)) / 1000.0, 60.0);
  return std::clamp(150 + 3.2 * seconds, 168.0, 290.0);
}

// The reference points into the hash, so use it before the next call: an insertion may move the
// stored lists. Placeholder results are cached as well.
const QList<double> &VoiceWaveformCache::bars(const ChatMessage &message, int count) {
  const Key k{message.id(), count};
  auto found = m_bars.constFind(k);
  if (found == m_bars.constEnd())
    found = m_bars.insert(k, VoiceWaveform::computeBars(message.voiceBase64().value_or(QString()), count));
  return *found;
}
