// Figures of voice message encoding and drawing against their targets (each at most 10 ms):
//   1. waveform bar heights (56 bars) of a 60-second message from its Base64 text;
//   2. WAV building and Base64 encoding of a 60-second recording;
// with the Qt library's own Base64 for comparison.
//
//   build/bin/voice_bench [repetitions]      (default 25; the median is reported)
#include "voice_audio.h"
#include "voice_waveform.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

struct Figure {
  double median = 0;
  double worst = 0;
};

Figure measure(int repetitions, const std::function<void()> &work) {
  std::vector<double> times;
  for (int i = 0; i < repetitions; ++i) {
    QElapsedTimer timer;
    timer.start();
    work();
    times.push_back(double(timer.nsecsElapsed()) / 1e6);
  }
  std::sort(times.begin(), times.end());
  return {times[times.size() / 2], times.back()};
}

// A minute of something like speech: a tone under a slowly moving envelope.
QByteArray minuteOfPcm() {
  const int samples = VoiceAudio::kSampleRate * 60;
  QByteArray pcm(samples * 2, Qt::Uninitialized);
  for (int i = 0; i < samples; ++i) {
    const double envelope = 0.5 + 0.5 * std::sin(i / 2400.0) * std::sin(i / 530.0);
    qToLittleEndian(qint16(14000 * envelope * std::sin(i * 0.09)), pcm.data() + 2 * i);
  }
  return pcm;
}

void report(const char *what, const Figure &figure, double targetMs = 0) {
  std::printf("%-52s median %6.2f ms   worst %6.2f ms", what, figure.median, figure.worst);
  if (targetMs > 0)
    std::printf("   target <= %.0f ms   %s", targetMs, figure.median <= targetMs ? "ok" : "MISSED");
  std::printf("\n");
}

} // namespace

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 25;
  const QByteArray pcm = minuteOfPcm();
  const QString base64 = VoiceAudio::encodeBase64(VoiceAudio::buildWavBytes(pcm));
  const int bars = VoiceWaveform::barCount(60000);
  std::printf("60 s of 16 kHz mono PCM: %lld bytes, WAV as Base64: %lld characters, %d bars, %d repetitions\n",
              qlonglong(pcm.size()), qlonglong(base64.size()), bars, repetitions);

  volatile double sink = 0;
  report("waveform heights from the Base64 text",
         measure(repetitions, [&] { sink = sink + VoiceWaveform::computeBars(base64, bars).first(); }), 10);
  report("WAV building + Base64 encoding",
         measure(repetitions, [&] { sink = sink + VoiceAudio::encodeBase64(VoiceAudio::buildWavBytes(pcm)).size(); }),
         10);

  std::printf("\nparts, and the Qt library's Base64 for comparison:\n");
  report("  Base64 decoding", measure(repetitions, [&] { sink = sink + VoiceAudio::decodeBase64(base64)->size(); }));
  const QByteArray wav = *VoiceAudio::decodeBase64(base64);
  report("  bar heights from the PCM", measure(repetitions, [&] {
           sink = sink + VoiceWaveform::barsFromPcm(VoiceAudio::pcmOf(wav), bars)->first();
         }));
  report("  Qt: QString -> Latin-1 -> QByteArray::fromBase64",
         measure(repetitions, [&] { sink = sink + QByteArray::fromBase64(base64.toLatin1()).size(); }));
  report("  Qt: QByteArray::toBase64 -> QString", measure(repetitions, [&] {
           sink = sink + QString::fromLatin1(VoiceAudio::buildWavBytes(pcm).toBase64()).size();
         }));
  return 0;
}
