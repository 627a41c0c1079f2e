/*
 * Converts voice audio between raw PCM, WAV bytes and Base64 text, and derives the recording
 * meter's level. Sending wraps PCM with buildWavBytes and turns bytes into text with encodeBase64;
 * decodeBase64 and pcmOf undo these steps. The functions keep no state, so the caller of
 * smoothRecordingLevel must pass in the previous level itself.
 */
#include "voice_audio.h"

#include <QtEndian>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// Decoded values need only six bits, so the top bit is free to mark a character outside the
// alphabet.
constexpr quint8 kInvalid = 0x80;

constexpr std::array<quint8, 128> makeDecodeTable() {
  std::array<quint8, 128> table{};
  for (auto &entry : table)
    entry = kInvalid;
  for (quint8 i = 0; i < 64; ++i)
    table[quint8(kAlphabet[i])] = i;
  return table;
}

constexpr std::array<quint8, 128> kDecode = makeDecodeTable();

void putLe32(char *at, quint32 value) {
  qToLittleEndian(value, at);
}
void putLe16(char *at, quint16 value) {
  qToLittleEndian(value, at);
}

} // namespace

QByteArray VoiceAudio::buildWavBytes(QByteArrayView pcm) {
  const auto n = quint32(pcm.size());
  QByteArray wav(kWavHeaderSize + pcm.size(), Qt::Uninitialized);
  char *h = wav.data();
  std::memcpy(h, "RIFF", 4);
  // The RIFF size leaves out its own first 8 bytes: 44 - 8 = 36 header bytes plus the PCM.
  putLe32(h + 4, n + 36);
  std::memcpy(h + 8, "WAVE", 4);
  std::memcpy(h + 12, "fmt ", 4);
  putLe32(h + 16, 16);
  putLe16(h + 20, 1);
  putLe16(h + 22, 1);
  putLe32(h + 24, kSampleRate);
  // Bytes per second: 16,000 samples of 2 bytes on one channel, 32,000. The next two fields are
  // the bytes per sample frame and the bits per sample.
  putLe32(h + 28, kSampleRate * 2);
  putLe16(h + 32, 2);
  putLe16(h + 34, 16);
  std::memcpy(h + 36, "data", 4);
  putLe32(h + 40, n);
  if (!pcm.isEmpty())
    std::memcpy(h + kWavHeaderSize, pcm.data(), size_t(pcm.size()));
  return wav;
}

QByteArrayView VoiceAudio::pcmOf(QByteArrayView audio) {
  if (audio.size() >= kWavHeaderSize + 1 && audio.startsWith("RIFF"))
    return audio.sliced(kWavHeaderSize);
  return audio;
}

double VoiceAudio::computeRecordingLevel(QByteArrayView chunk) {
  // An odd last byte is not a whole sample and is ignored.
  const qsizetype samples = chunk.size() / 2;
  if (samples == 0)
    return 0.0;
  const char *data = chunk.data();
  int peak = 0;
  // The sample is widened to int before abs, because 32768, the magnitude of the lowest value,
  // does not fit in 16 bits.
  for (qsizetype i = 0; i < samples; ++i)
    peak = std::max(peak, std::abs(int(qFromLittleEndian<qint16>(data + 2 * i))));
  // A peak of 8192 is a quarter of full scale and gives a level of 0.5.
  return std::clamp(std::sqrt(peak / 32768.0), 0.0, 1.0);
}

double VoiceAudio::smoothRecordingLevel(double previous, double level) {
  // A step from 0.2 to 0.8 shows 0.09 + 0.44 = 0.53.
  return std::clamp(0.45 * previous + 0.55 * level, 0.0, 1.0);
}

QString VoiceAudio::encodeBase64(QByteArrayView bytes) {
  const auto *in = reinterpret_cast<const quint8 *>(bytes.data());
  const qsizetype n = bytes.size();
  // Each started group of 3 bytes takes 4 characters: 4 bytes give (4 + 2) / 3 * 4 = 8.
  QString text((n + 2) / 3 * 4, Qt::Uninitialized);
  auto *out = reinterpret_cast<char16_t *>(text.data());
  qsizetype i = 0;
  for (; i + 3 <= n; i += 3) {
    const quint32 v = quint32(in[i]) << 16 | quint32(in[i + 1]) << 8 | in[i + 2];
    out[0] = char16_t(kAlphabet[v >> 18]);
    out[1] = char16_t(kAlphabet[(v >> 12) & 63]);
    out[2] = char16_t(kAlphabet[(v >> 6) & 63]);
    out[3] = char16_t(kAlphabet[v & 63]);
    out += 4;
  }
  // One byte left over gives two characters and "==", two bytes give three characters and "=".
  if (const qsizetype rest = n - i; rest > 0) {
    const quint32 v = quint32(in[i]) << 16 | (rest == 2 ? quint32(in[i + 1]) << 8 : 0);
    out[0] = char16_t(kAlphabet[v >> 18]);
    out[1] = char16_t(kAlphabet[(v >> 12) & 63]);
    out[2] = rest == 2 ? char16_t(kAlphabet[(v >> 6) & 63]) : u'=';
    out[3] = u'=';
  }
  return text;
}

std::optional<QByteArray> VoiceAudio::decodeBase64(QStringView text) {
  qsizetype n = text.size();
  const auto *in = reinterpret_cast<const char16_t *>(text.data());
  // Padding is removed only from a text whose length is a multiple of 4. Such a non-empty text has
  // at least 4 characters, so reading in[n - 2] stays in range.
  if (n % 4 == 0 && n > 0 && in[n - 1] == u'=')
    n -= in[n - 2] == u'=' ? 2 : 1;
  // One leftover character carries 6 bits, too few for a byte.
  if (n % 4 == 1)
    return std::nullopt;
  // Two leftover characters add one byte and three add two: 6 characters give 3 + 1 = 4 bytes.
  QByteArray bytes(n / 4 * 3 + (n % 4 == 0 ? 0 : n % 4 - 1), Qt::Uninitialized);
  auto *out = reinterpret_cast<quint8 *>(bytes.data());
  // Invalid characters are gathered in two flags and checked once, which keeps the loop tight.
  char16_t wide = 0;
  quint8 bad = 0;
  qsizetype i = 0;
  for (; i + 4 <= n; i += 4) {
    const char16_t c0 = in[i], c1 = in[i + 1], c2 = in[i + 2], c3 = in[i + 3];
    wide |= c0 | c1 | c2 | c3;
    // The mask keeps the index inside the table. It can also turn a non-ASCII character into a
    // valid one, which is why wide collects the unmasked values.
    const quint8 a = kDecode[c0 & 127], b = kDecode[c1 & 127], c = kDecode[c2 & 127], d = kDecode[c3 & 127];
    bad |= a | b | c | d;
    const quint32 v = quint32(a) << 18 | quint32(b) << 12 | quint32(c) << 6 | d;
    out[0] = quint8(v >> 16);
    out[1] = quint8(v >> 8);
    out[2] = quint8(v);
    out += 3;
  }
  if (const qsizetype rest = n - i; rest > 0) {
    quint32 v = 0;
    for (qsizetype k = 0; k < rest; ++k) {
      wide |= in[i + k];
      const quint8 x = kDecode[in[i + k] & 127];
      bad |= x;
      v |= quint32(x) << (18 - 6 * k);
    }
    out[0] = quint8(v >> 16);
    if (rest == 3)
      out[1] = quint8(v >> 8);
  }
  if (wide >= 128 || (bad & kInvalid))
    return std::nullopt;
  return bytes;
}
