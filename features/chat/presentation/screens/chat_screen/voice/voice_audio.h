#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <optional>

// The sound of a voice message: 16 kHz mono signed 16-bit little-endian PCM, wrapped in a WAV
// file with a fixed 44-byte header and carried as standard Base64 text.
class VoiceAudio {
public:
  static constexpr int kSampleRate = 16000;
  static constexpr int kWavHeaderSize = 44;

  // The WAV file of these PCM bytes. The header's values are constants, never the recorder's.
  static QByteArray buildWavBytes(QByteArrayView pcm);
  // The PCM of a message's audio: what follows the header when the bytes are a WAV (at least
  // 45 bytes beginning with "RIFF"), otherwise all of them.
  static QByteArrayView pcmOf(QByteArrayView audio);

  // 0..1 from the loudest sample of a chunk (its square root, so quiet speech still shows);
  // 0 for a chunk without a whole sample.
  static double computeRecordingLevel(QByteArrayView chunk);
  // The level shown next: mostly the new chunk's, partly the previous one's.
  static double smoothRecordingLevel(double previous, double level);

  // Standard alphabet with "=" padding.
  static QString encodeBase64(QByteArrayView bytes);
  // Standard alphabet; the padding may be left out. Absent for any other character or a
  // length that no encoding has.
  static std::optional<QByteArray> decodeBase64(QStringView text);
};
