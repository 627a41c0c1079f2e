// The real microphone and player on the PulseAudio null source and sink of the test session,
// and a machine without any audio device (a child process pointed at no sound server).

#include "audio_error.h"
#include "qt_audio_player.h"
#include "qt_audio_recorder.h"
#include "task_outcome.h"
#include "voice_audio.h"

#include <QGuiApplication>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QtEndian>

#include <cmath>
#include <cstdio>

namespace {

constexpr const char *kProbeVariable = "ZENTREL_NO_AUDIO_DEVICE_PROBE";

QByteArray toneWav(int ms) {
  const int samples = VoiceAudio::kSampleRate * ms / 1000;
  QByteArray pcm(samples * 2, Qt::Uninitialized);
  for (int i = 0; i < samples; ++i)
    qToLittleEndian(qint16(9000 * std::sin(i * 0.07)), pcm.data() + 2 * i);
  return VoiceAudio::buildWavBytes(pcm);
}

template <typename T> bool finishes(const std::shared_ptr<TaskOutcome<T>> &outcome, int ms = 10000) {
  return QTest::qWaitFor([&] { return outcome->done; }, ms);
}

// Runs in the child without a sound server: every call refuses or fails, none crashes.
int probeWithoutAudioDevice() {
  QtAudioRecorder recorder;
  auto permitted = startTask(recorder.hasPermission());
  if (!finishes(permitted) || permitted->error || *permitted->value) {
    std::fputs("recording was permitted without a microphone\n", stderr);
    return 1;
  }
  auto started = startTask(recorder.startStream(AudioRecordConfig{}));
  if (!finishes(started) || !failureAs<AudioError>(*started) || recorder.isRecording()) {
    std::fputs("a stream started without a microphone\n", stderr);
    return 2;
  }
  QtAudioPlayer player;
  auto played = startTask(player.play(toneWav(200)));
  if (!finishes(played) || !failureAs<AudioError>(*played)) {
    std::fputs("a sound played without a speaker\n", stderr);
    return 3;
  }
  auto stopped = startTask(player.stop());
  auto paused = startTask(player.pause());
  auto volume = startTask(player.setVolume(0.5));
  if (!finishes(stopped) || !finishes(paused) || !finishes(volume) || stopped->error || paused->error ||
      volume->error) {
    std::fputs("the idle player failed\n", stderr);
    return 4;
  }
  return 0;
}

} // namespace

class TestAudioDevices : public QObject {
  Q_OBJECT

private slots:
  void recorderDeliversSixteenBitChunksFromTheNullSource() {
    QtAudioRecorder recorder;
    AWAIT_OK(permitted, recorder.hasPermission());
    QVERIFY2(*permitted->value, "the null source should be a permitted microphone");

    qint64 bytes = 0;
    bool wholeSamples = true;
    bool silent = true;
    QObject::connect(&recorder, &AudioRecorder::chunkRecorded, [&](const QByteArray &pcm) {
      bytes += pcm.size();
      wholeSamples = wholeSamples && pcm.size() % 2 == 0;
      silent = silent && VoiceAudio::computeRecordingLevel(pcm) == 0.0;
    });
    AWAIT_OK(started, recorder.startStream(AudioRecordConfig{}));
    QVERIFY(recorder.isRecording());
    // A fifth of a second at 16 kHz mono, two bytes a sample.
    QTRY_VERIFY_WITH_TIMEOUT(bytes >= 6400, 10000);
    AWAIT_OK(stopped, recorder.stop());
    QVERIFY(!recorder.isRecording());
    QVERIFY(wholeSamples);
    QVERIFY(silent);

    // A second stream on the same recorder works as the first.
    const qint64 before = bytes;
    AWAIT_OK(again, recorder.startStream(AudioRecordConfig{}));
    QTRY_VERIFY_WITH_TIMEOUT(bytes > before, 10000);
    AWAIT_OK(stoppedAgain, recorder.stop());
    AWAIT_OK(stoppedTwice, recorder.stop());
  }

  void playerPlaysInMemoryWavToItsEnd() {
    QtAudioPlayer player;
    QList<qint64> positions;
    QObject::connect(&player, &AudioPlayer::positionChanged, [&](qint64 ms) { positions.append(ms); });
    QSignalSpy completed(&player, &AudioPlayer::completed);
    AWAIT_OK(played, player.play(toneWav(300)));
    QTRY_COMPARE_WITH_TIMEOUT(completed.size(), 1, 15000);
    QVERIFY(!positions.isEmpty());
    QVERIFY(std::is_sorted(positions.begin(), positions.end()));
    QVERIFY(positions.last() >= 200);

    // The same player plays the next sound, and a stop ends it without a completion.
    AWAIT_OK(second, player.play(toneWav(3000)));
    AWAIT_OK(stopped, player.stop());
    QCoreApplication::processEvents();
    QCOMPARE(completed.size(), 1);
  }

  void playerPausesResumesAndKeepsRateAndVolume() {
    QtAudioPlayer player;
    QSignalSpy completed(&player, &AudioPlayer::completed);
    AWAIT_OK(rate, player.setPlaybackRate(2.0));
    AWAIT_OK(volume, player.setVolume(1.7));
    QCOMPARE(player.volume(), 1.0);
    AWAIT_OK(played, player.play(toneWav(400)));
    AWAIT_OK(paused, player.pause());
    AWAIT_OK(volumeDown, player.setVolume(0.25));
    AWAIT_OK(resumed, player.resume());
    QCOMPARE(player.playbackRate(), 2.0);
    QCOMPARE(player.volume(), 0.25);
    QTRY_COMPARE_WITH_TIMEOUT(completed.size(), 1, 15000);
  }

  void playerRefusesBytesThatAreNoSound() {
    QtAudioPlayer player;
    QSignalSpy completed(&player, &AudioPlayer::completed);
    auto played = startTask(player.play(QByteArray(5000, '\x07')));
    QTRY_VERIFY_WITH_TIMEOUT(played->done, 10000);
    QVERIFY(failureAs<AudioError>(*played));
    // Still usable afterwards.
    AWAIT_OK(good, player.play(toneWav(200)));
    QTRY_COMPARE_WITH_TIMEOUT(completed.size(), 1, 15000);
  }

  void withoutAnyAudioDeviceNothingCrashes() {
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kProbeVariable), QStringLiteral("1"));
    // A server address that leads nowhere: no devices, and no sound server started on demand.
    env.insert(QStringLiteral("PULSE_SERVER"), QStringLiteral("unix:/nonexistent/zentrel-no-sound"));
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY(child.waitForFinished(60000));
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QVERIFY2(child.exitCode() == 0, child.readAllStandardError().constData());
  }
};

int main(int argc, char **argv) {
  QGuiApplication app(argc, argv);
  if (qEnvironmentVariableIsSet(kProbeVariable))
    return probeWithoutAudioDevice();
  TestAudioDevices test;
  return QTest::qExec(&test, argc, argv);
}

#include "tst_audio_devices.moc"
