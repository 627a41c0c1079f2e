// The real microphone and player on the PulseAudio null source and sink of the test session,
// and a machine without any audio device (a child process pointed at no sound server).

#include "audio_error.h"
#include "qt_audio_player.h"
#include "qt_audio_recorder.h"
#include "task_outcome.h"
#include "voice_audio.h"

#include <QAudioDevice>
#include <QFile>
#include <QGuiApplication>
#include <QLocalSocket>
#include <QMediaDevices>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Set by a test for its child process and read in main(). Only its presence counts, not its value.
constexpr const char *kProbeVariable = "ZENTREL_NO_AUDIO_DEVICE_PROBE";
constexpr const char *kDefaultInputProbeVariable = "ZENTREL_DEFAULT_INPUT_PROBE";

// A sound server of the test's own: a silent source listed first and a 440 Hz tone second,
// the tone being the session's default.
constexpr const char *kTwoSourcesScript = R"(load-module module-native-protocol-unix socket=%1 auth-anonymous=1
load-module module-null-source source_name=first_silent
load-module module-sine-source source_name=second_tone frequency=440
set-default-source second_tone
)";

// Builds a mono sine as a WAV in memory. At 16 kHz, 200 ms gives 3200 samples and 6400 bytes of
// PCM, and a step of 0.07 radians a sample is a tone of about 178 Hz. The peak of 9000 stays well
// inside the 16-bit range.
QByteArray toneWav(int ms) {
  const int samples = VoiceAudio::kSampleRate * ms / 1000;
  QByteArray pcm(samples * 2, Qt::Uninitialized);
  for (int i = 0; i < samples; ++i)
    qToLittleEndian(qint16(9000 * std::sin(i * 0.07)), pcm.data() + 2 * i);
  return VoiceAudio::buildWavBytes(pcm);
}

// Runs the event loop until the task is done and returns false on a timeout. The probes use it
// because they run outside a test function and report by exit code.
template <typename T> bool finishes(const std::shared_ptr<TaskOutcome<T>> &outcome, int ms = 10000) {
  return QTest::qWaitFor([&] { return outcome->done; }, ms);
}

// Runs in the child without a sound server: every call refuses or fails, none crashes.
int probeWithoutAudioDevice() {
  QtAudioRecorder recorder;
  auto permitted = startTask(recorder.hasPermission());
  // The order of the conditions matters: the value is read only once the task is known to have
  // finished without an error. The expected answer is a plain "no", not a failure.
  if (!finishes(permitted) || permitted->error || *permitted->value) {
    std::fputs("recording was permitted without a microphone\n", stderr);
    return 1;
  }
  auto started = startTask(recorder.startStream(AudioRecordConfig{}));
  // The failure has to be an AudioError, and the recorder must not be left claiming that it
  // records.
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
  // Unlike play(), these three need no device, so on an idle player they must succeed.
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

// Runs in the child against the two-source server: exit 0 when the recorder heard the tone.
int probeDefaultInput() {
  const QList<QAudioDevice> inputs = QMediaDevices::audioInputs();
  // The precondition of the probe: if the silent source were not listed first, a recorder that
  // opens the first source would hear the tone too and the result would mean nothing.
  if (inputs.size() != 2 || inputs.first().id() != "first_silent") {
    std::fputs("the server does not list the silent source first\n", stderr);
    return 10;
  }
  QtAudioRecorder recorder;
  double loudest = 0;
  // Connected before the stream starts, so that the first chunks count as well.
  QObject::connect(&recorder, &AudioRecorder::chunkRecorded,
                   [&](const QByteArray &pcm) { loudest = std::max(loudest, VoiceAudio::computeRecordingLevel(pcm)); });
  auto started = startTask(recorder.startStream(AudioRecordConfig{}));
  if (!finishes(started) || started->error) {
    std::fputs("the recording did not start\n", stderr);
    return 11;
  }
  // Silence measures 0.0, as the null source test below checks, so a level above 0.1 can only come
  // from the tone.
  const bool heard = QTest::qWaitFor([&] { return loudest > 0.1; }, 5000);
  auto stopped = startTask(recorder.stop());
  // Judged only after the stop has been waited for, so the stream is ended whether or not the tone
  // was heard.
  if (!finishes(stopped) || !heard) {
    std::fputs("the recorder heard silence: it opened the first source, not the default\n", stderr);
    return 12;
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
      // The two flags only ever go from true to false, so one bad chunk among many is remembered
      // until they are checked after the stop.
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
    // Stopping when nothing is being recorded must succeed too.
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
    // The sound lasts 300 ms. The last reported position may fall short of that by up to 100 ms,
    // since positions arrive in steps.
    QVERIFY(positions.last() >= 200);

    // The same player plays the next sound, and a stop ends it without a completion.
    AWAIT_OK(second, player.play(toneWav(3000)));
    AWAIT_OK(stopped, player.stop());
    // Lets a completion that is already queued be delivered, so that the count below would show
    // it.
    QCoreApplication::processEvents();
    QCOMPARE(completed.size(), 1);
  }

  void playerPausesResumesAndKeepsRateAndVolume() {
    QtAudioPlayer player;
    QSignalSpy completed(&player, &AudioPlayer::completed);
    AWAIT_OK(rate, player.setPlaybackRate(2.0));
    // Above the allowed range, so it is brought down to 1.0, as the next line checks.
    AWAIT_OK(volume, player.setVolume(1.7));
    QCOMPARE(player.volume(), 1.0);
    AWAIT_OK(played, player.play(toneWav(400)));
    AWAIT_OK(paused, player.pause());
    // Changed while paused: the value must survive the resume, as must the rate set before play().
    AWAIT_OK(volumeDown, player.setVolume(0.25));
    AWAIT_OK(resumed, player.resume());
    QCOMPARE(player.playbackRate(), 2.0);
    QCOMPARE(player.volume(), 0.25);
    QTRY_COMPARE_WITH_TIMEOUT(completed.size(), 1, 15000);
  }

  void playerRefusesBytesThatAreNoSound() {
    QtAudioPlayer player;
    QSignalSpy completed(&player, &AudioPlayer::completed);
    // 5000 equal bytes have no WAV header, so the player must fail the task instead of waiting for
    // a sound that never begins.
    auto played = startTask(player.play(QByteArray(5000, '\x07')));
    QTRY_VERIFY_WITH_TIMEOUT(played->done, 10000);
    QVERIFY(failureAs<AudioError>(*played));
    // Still usable afterwards.
    AWAIT_OK(good, player.play(toneWav(200)));
    QTRY_COMPARE_WITH_TIMEOUT(completed.size(), 1, 15000);
  }

  void recordsFromTheSessionDefaultNotTheFirstSource() {
    // Declared first so that it is removed last, after the guard below has stopped the server that
    // keeps its socket here.
    QTemporaryDir dir;
    const QString socket = dir.filePath(QStringLiteral("native"));
    QFile script(dir.filePath(QStringLiteral("two-sources.pa")));
    QVERIFY(script.open(QIODevice::WriteOnly));
    // Puts the socket path in place of %1. The file is closed before the server starts, so that it
    // reads the complete script.
    script.write(QString::fromLatin1(kTwoSourcesScript).arg(socket).toUtf8());
    script.close();

    QProcess server;
    QProcessEnvironment serverEnv = QProcessEnvironment::systemEnvironment();
    // Its own runtime and state directories keep this server apart from the one the session
    // already runs.
    serverEnv.insert(QStringLiteral("PULSE_RUNTIME_PATH"), dir.filePath(QStringLiteral("runtime")));
    serverEnv.insert(QStringLiteral("PULSE_STATE_PATH"), dir.filePath(QStringLiteral("state")));
    // Off the session bus, where the session's own server holds the name a second one would
    // take (and quit over).
    serverEnv.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    serverEnv.remove(QStringLiteral("DISPLAY"));
    server.setProcessEnvironment(serverEnv);
    // It stays in the foreground so that terminate() reaches it, does not quit when idle, and with
    // -n skips the default script, so that only the two sources above exist.
    server.start(QStringLiteral("pulseaudio"), {QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"),
                                                QStringLiteral("--use-pid-file=no"), QStringLiteral("-n"),
                                                QStringLiteral("-F"), script.fileName()});
    QVERIFY2(server.waitForStarted(10000), "pulseaudio did not start");
    // A failed check returns from the test at once, and the guard stops the server on that path as
    // well.
    const auto stopServer = qScopeGuard([&] {
      server.terminate();
      server.waitForFinished(5000);
    });
    // Listening, not only bound.
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
          // Each attempt uses a new socket, so a refused connection leaves nothing behind for the
          // next one.
          QLocalSocket probe;
          probe.connectToServer(socket);
          return probe.waitForConnected(200);
        }(),
        10000);

    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kDefaultInputProbeVariable), QStringLiteral("1"));
    env.insert(QStringLiteral("PULSE_SERVER"), QStringLiteral("unix:") + socket);
    child.setProcessEnvironment(env);
    // The child is this same program. The variable set above makes main() run the probe instead of
    // the tests.
    child.start(QCoreApplication::applicationFilePath(), {});
    // Longer than the probe's own waits, which add up to 25 seconds: 10 to start, 5 to listen and
    // 10 to stop.
    QVERIFY(child.waitForFinished(60000));
    // Checked before the exit code, which means nothing after a crash.
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QVERIFY2(child.exitCode() == 0, child.readAllStandardError().constData());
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
    // A crash in one of the audio calls shows up here and leaves the test program itself running.
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QVERIFY2(child.exitCode() == 0, child.readAllStandardError().constData());
  }
};

int main(int argc, char **argv) {
  // Comes before the probes as well, since they need the application object for their event loop
  // and devices.
  QGuiApplication app(argc, argv);
  // Both probes are looked for before the tests run. Otherwise a child would run the whole suite
  // and start children of its own.
  if (qEnvironmentVariableIsSet(kProbeVariable))
    return probeWithoutAudioDevice();
  if (qEnvironmentVariableIsSet(kDefaultInputProbeVariable))
    return probeDefaultInput();
  TestAudioDevices test;
  return QTest::qExec(&test, argc, argv);
}

#include "tst_audio_devices.moc"
