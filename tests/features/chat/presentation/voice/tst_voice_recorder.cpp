// Recording by press and hold on a microphone fed by the test: the lock and cancel gestures,
// the clock and blink in virtual time, the level, what is sent, refusals and failures.

#include "await_signal.h"
#include "fed_microphone.h"
#include "test_context.h"
#include "voice_audio.h"
#include "voice_recorder.h"

#include <QSignalSpy>
#include <QTest>
#include <QtEndian>

#include <memory>
#include <stdexcept>

namespace {

// The conversation as the recorder sees it; sending can be held back or made to fail.
class Conversation final : public QObject, public VoiceRecorderHost {
  Q_OBJECT
public:
  std::optional<qint64> ownUserId() const override { return own; }
  bool desktopMode() const override { return desktop; }
  bool composerIsBlank() const override { return blank; }
  // Counted apart from the state change, because a start can be announced and then fail;
  // refusals() tells the two apart.
  void voiceRecordingStarting() override { ++startings; }
  void voiceRecordingStateChanged(bool isRecording, bool locked) override {
    recording = isRecording;
    this->locked = locked;
  }
  // The clip is stored before any waiting, so a test can look at it while the upload is still
  // held. failSend is read after the wait, which lets one call be held first and then fail.
  QCoro::Task<> sendVoiceMessage(VoiceClip clip) override {
    sent.append(clip);
    if (holdSend)
      co_await awaitSignal(this, &Conversation::released);
    if (failSend)
      throw std::runtime_error("upload failed");
  }

  // Tests reset this to act as a conversation without a known own user.
  std::optional<qint64> own = 17;
  bool desktop = true;
  bool blank = true;
  bool holdSend = false;
  bool failSend = false;
  int startings = 0;
  bool recording = false;
  bool locked = false;
  QList<VoiceClip> sent;

signals:
  // Emitted by the test to let a held sendVoiceMessage() go on.
  void released();
};

// Makes count 16-bit samples of one constant value, two bytes each. At the 16000 Hz mono that the
// recorder asks for, 1600 samples are 3200 bytes or 100 ms.
QByteArray samples(qsizetype count, qint16 value) {
  QByteArray pcm(count * 2, Qt::Uninitialized);
  for (qsizetype i = 0; i < count; ++i)
    qToLittleEndian(value, pcm.data() + 2 * i);
  return pcm;
}

} // namespace

class TestVoiceRecorder : public QObject {
  Q_OBJECT

private slots:
  void init() {
    m_context = std::make_unique<TestContext>();
    // Cleared first, so the check at the end of init() cannot pass on a pointer left from the test
    // before.
    m_mic = nullptr;
    m_context->platform.makeAudioRecorder = [this] {
      auto mic = std::make_unique<FedMicrophone>();
      // The recorder takes ownership and the test keeps a plain pointer to feed the microphone,
      // valid as long as that recorder lives.
      m_mic = mic.get();
      return mic;
    };
    m_host = std::make_unique<Conversation>();
    m_recorder = std::make_unique<VoiceRecorder>(m_context->context, *m_host);
    // Holds because the VoiceRecorder constructor already calls the factory; the tests set flags
    // on m_mic before the first press.
    QVERIFY(m_mic);
  }

  // The recorder goes first, as it was built on the host and the context. m_mic dangles from here
  // until the next init().
  void cleanup() {
    m_recorder.reset();
    m_host.reset();
    m_context.reset();
  }

  void holdAndReleaseSendsTheRecordingAsWav() {
    m_recorder->handleVoicePressStart(QPointF(17, 17));
    QVERIFY(m_recorder->voicePressActive());
    QVERIFY(m_recorder->isRecording());
    QVERIFY(m_host->recording);
    QCOMPARE(m_host->startings, 1);
    QCOMPARE(m_mic->lastConfig->sampleRate, 16000);
    QCOMPARE(m_mic->lastConfig->channelCount, 1);
    QVERIFY(!m_mic->lastConfig->autoGain && !m_mic->lastConfig->echoCancel && !m_mic->lastConfig->noiseSuppress);

    // One second of silence in 100 ms chunks, and a last buffer the device hands over on stop.
    for (int i = 0; i < 9; ++i)
      QVERIFY(m_mic->feed(samples(1600, 0)));
    // Nine chunks give 14400 samples and this tail the last 1600. A recorder that closed its
    // buffer before stopping the device would lose the tail.
    m_mic->tailOnStop = samples(1600, 0);
    m_context->clock.advance(std::chrono::milliseconds(1000));
    // The duration counts whole ticks of 120 ms: 1000 ms hold 8 of them, so 960. Another 80 ms
    // reach the ninth tick at 1080.
    QCOMPARE(m_recorder->recordingDurationMs(), 960);
    m_context->clock.advance(std::chrono::milliseconds(80));
    QCOMPARE(m_recorder->recordingDurationMs(), 1080);
    // 1080 ms is cut down, not rounded up: tenths on desktop give 01.0, hundredths on mobile give
    // 01,08.
    QCOMPARE(m_recorder->durationText(), QStringLiteral("00:01.0"));
    QCOMPARE(m_recorder->durationTextMobile(), QStringLiteral("0:01,08"));

    m_recorder->handleVoicePressEnd();
    QVERIFY(!m_recorder->voicePressActive());
    QVERIFY(!m_recorder->isRecording());
    QVERIFY(!m_host->recording);
    QCOMPARE(m_recorder->recordingDurationMs(), 0);
    QVERIFY(!m_recorder->bufferedBytes());
    QCOMPARE(m_mic->stops, 1);
    QCOMPARE(m_host->sent.size(), 1);
    // The duration sent comes from the ticks, not from the audio, which is 1000 ms long here.
    QCOMPARE(m_host->sent[0].durationMs, 1080);
    const std::optional<QByteArray> wav = VoiceAudio::decodeBase64(m_host->sent[0].voiceBase64);
    QVERIFY(wav);
    // 16000 samples of 2 bytes are 32000, plus the 44 bytes of the WAV header.
    QCOMPARE(wav->size(), 32044);
    QCOMPARE(*wav, VoiceAudio::buildWavBytes(QByteArray(32000, '\0')));
    // The timers went with the recording.
    QCOMPARE(m_context->clock.activeTimerCount(), 0);
  }

  void clockBlinkAndLevelRunOnTheInjectedClock() {
    m_recorder->handleVoicePressStart(QPointF(0, 0));
    // Attached after the press, so signals from the start itself are not counted.
    QSignalSpy durations(m_recorder.get(), &VoiceRecorder::durationChanged);
    QVERIFY(m_recorder->recordingDotVisible());
    // One millisecond short of the first tick, so nothing may have been reported yet.
    m_context->clock.advance(std::chrono::milliseconds(119));
    QCOMPARE(durations.size(), 0);
    m_context->clock.advance(std::chrono::milliseconds(1));
    QCOMPARE(m_recorder->recordingDurationMs(), 120);
    // 520 ms have passed in all, which is when the dot first goes dark. It turns every 520 ms,
    // apart from the 120 ms clock, so at 1040 ms it shows again while the duration stands at 8
    // ticks, 960.
    m_context->clock.advance(std::chrono::milliseconds(400));
    QVERIFY(!m_recorder->recordingDotVisible());
    m_context->clock.advance(std::chrono::milliseconds(520));
    QVERIFY(m_recorder->recordingDotVisible());
    QCOMPARE(m_recorder->recordingDurationMs(), 960);

    QCOMPARE(m_recorder->recordingLevel(), 0.0);
    // The level is smoothed as 0.45 of the old value plus 0.55 of the new chunk's. Full scale from
    // silence gives 0.55, a second chunk 0.7975. The value -32768 is used because its magnitude
    // does not fit qint16 and must still count as full scale.
    m_mic->feed(samples(160, -32768));
    QCOMPARE(m_recorder->recordingLevel(), 0.55);
    m_mic->feed(samples(160, -32768));
    QCOMPARE(m_recorder->recordingLevel(), 0.45 * 0.55 + 0.55);
    // A single byte holds no whole sample, so the chunk counts as silence and the level falls to
    // 0.45 of 0.7975. The byte is still buffered: 2 * 320 + 1 = 641.
    m_mic->feed(QByteArray(1, '\x7f'));
    QCOMPARE(m_recorder->recordingLevel(), 0.45 * (0.45 * 0.55 + 0.55));
    QCOMPARE(*m_recorder->bufferedBytes(), 641);
  }

  void slidingUpLocksAndTheButtonSends() {
    m_recorder->handleVoicePressStart(QPointF(17, 17));
    // Offsets count from the press point. Up 60 is far enough to lock, but 43 to the side is too
    // much and 40 is not.
    m_recorder->handleVoicePointerMove(QPointF(17 + 43, 17 - 60));
    QVERIFY(!m_recorder->recordingLocked());
    m_recorder->handleVoicePointerMove(QPointF(17 + 40, 17 - 60));
    QVERIFY(m_recorder->recordingLocked());
    QVERIFY(!m_recorder->recordingCancelArmed());
    QVERIFY(m_host->locked);
    // Moves after the lock change nothing, and the release keeps recording.
    m_recorder->handleVoicePointerMove(QPointF(17, 17 + 100));
    QVERIFY(!m_recorder->recordingCancelArmed());
    m_recorder->handleVoicePressEnd();
    QVERIFY(m_recorder->isRecording());
    m_mic->feed(samples(3200, 100));
    // 20 ticks of 120 ms make exactly the 2400 expected below.
    m_context->clock.advance(std::chrono::milliseconds(2400));
    m_recorder->stopAndSend();
    QVERIFY(!m_recorder->isRecording());
    QVERIFY(!m_recorder->recordingLocked());
    QCOMPARE(m_host->sent.size(), 1);
    QCOMPARE(m_host->sent[0].durationMs, 2400);
  }

  void aLockedRecordingCancelsFromItsButton() {
    m_recorder->handleVoicePressStart(QPointF(0, 0));
    // Straight up by 80, beyond the 60 that locks in the test above, so the release that follows
    // does not end the recording.
    m_recorder->handleVoiceHoldMove(QPointF(0, -80));
    m_recorder->handleVoicePressEnd();
    m_mic->feed(samples(3200, 100));
    // With sound and four ticks there is something to send, so an empty sent list is due to
    // cancel() alone.
    m_context->clock.advance(std::chrono::milliseconds(500));
    m_recorder->cancel();
    QVERIFY(!m_recorder->isRecording());
    QVERIFY(!m_recorder->recordingLocked());
    QCOMPARE(m_mic->stops, 1);
    QVERIFY(m_host->sent.isEmpty());
  }

  // Both points are offsets from the press. Desktop arms on moving down or aside: 30 down is
  // enough and 10 is not, 80 aside is enough and 70 is not. Mobile arms to the left, but 60 of
  // vertical drift prevents it at the same 80.
  void cancelArming_data() {
    QTest::addColumn<bool>("desktop");
    QTest::addColumn<QPointF>("away");
    QTest::addColumn<QPointF>("notAway");
    QTest::newRow("desktop: down 30") << true << QPointF(0, 30) << QPointF(0, 10);
    QTest::newRow("desktop: aside 80") << true << QPointF(80, 5) << QPointF(70, 5);
    QTest::newRow("mobile: left 80") << false << QPointF(-80, 10) << QPointF(-80, 60);
  }

  void cancelArming() {
    QFETCH(bool, desktop);
    QFETCH(QPointF, away);
    QFETCH(QPointF, notAway);
    // Set before the press, so the whole gesture is judged by one mode.
    m_host->desktop = desktop;
    m_recorder->handleVoicePressStart(QPointF(20, 20));
    m_recorder->handleVoicePointerMove(QPointF(20, 20) + notAway);
    QVERIFY(!m_recorder->recordingCancelArmed());
    m_recorder->handleVoicePointerMove(QPointF(20, 20) + away);
    QVERIFY(m_recorder->recordingCancelArmed());
    // Moving back disarms, moving away again arms; the release then cancels.
    m_recorder->handleVoicePointerMove(QPointF(20, 20));
    QVERIFY(!m_recorder->recordingCancelArmed());
    m_recorder->handleVoicePointerMove(QPointF(20, 20) + away);
    QVERIFY(m_recorder->recordingCancelArmed());
    // Sound and five ticks would be sent on a normal release, so the empty list below comes from
    // the armed cancel.
    m_mic->feed(samples(3200, 100));
    m_context->clock.advance(std::chrono::milliseconds(600));
    m_recorder->handleVoicePressEnd();
    QVERIFY(!m_recorder->isRecording());
    QVERIFY(!m_recorder->recordingCancelArmed());
    QCOMPARE(m_mic->stops, 1);
    QVERIFY(m_host->sent.isEmpty());
  }

  void aReleaseBeforeTheRecorderStartedLeavesItRunning() {
    // The permission answer is held back, so the press is still waiting to start when the release
    // arrives. The later grant starts the recording all the same, unlocked and with no finger
    // down.
    m_mic->holdPermission = true;
    m_recorder->handleVoicePressStart(QPointF(10, 10));
    m_recorder->handleVoicePressEnd();
    QVERIFY(!m_recorder->isRecording());
    m_mic->answerPermission(true);
    QVERIFY(m_recorder->isRecording());
    QVERIFY(!m_recorder->recordingLocked());
    m_mic->feed(samples(1600, 50));
    m_context->clock.advance(std::chrono::milliseconds(360));
    // The next press starts nothing new; its release ends the recording as usual.
    m_recorder->handleVoicePressStart(QPointF(10, 10));
    // The press joins the running recording instead of opening the microphone again; its release
    // sends the 3 ticks, 360 ms, counted since the grant.
    QCOMPARE(m_mic->starts, 1);
    m_recorder->handleVoicePressEnd();
    QVERIFY(!m_recorder->isRecording());
    QCOMPARE(m_host->sent.size(), 1);
    QCOMPARE(m_host->sent[0].durationMs, 360);
  }

  void aHoldShorterThanTheFirstTickIsDropped() {
    m_recorder->handleVoicePressStart(QPointF(10, 10));
    m_mic->feed(samples(1600, 50));
    // No tick has passed, so the duration is still 0 and the clip is dropped although it holds
    // sound.
    m_context->clock.advance(std::chrono::milliseconds(119));
    m_recorder->handleVoicePressEnd();
    QVERIFY(!m_recorder->isRecording());
    QVERIFY(m_host->sent.isEmpty());
  }

  void nothingIsSentWithoutSoundOrOwnUser() {
    m_recorder->handleVoicePressStart(QPointF(10, 10));
    // The reverse of the short hold: the ticks ran, but no sample arrived.
    m_context->clock.advance(std::chrono::milliseconds(500));
    m_recorder->handleVoicePressEnd();
    QVERIFY(m_host->sent.isEmpty());

    // This time sound and duration are both there, so the missing own user is the one reason left
    // for not sending.
    m_host->own.reset();
    m_recorder->handleVoicePressStart(QPointF(10, 10));
    m_mic->feed(samples(1600, 50));
    m_context->clock.advance(std::chrono::milliseconds(500));
    m_recorder->handleVoicePressEnd();
    QVERIFY(m_host->sent.isEmpty());
    QVERIFY(!m_recorder->isRecording());
  }

  void refusals_data() {
    QTest::addColumn<QString>("why");
    QTest::newRow("text in the composer") << "text";
    QTest::newRow("not permitted") << "permission";
    QTest::newRow("start fails") << "start";
  }

  // Each row breaks one condition and leaves the other two in order, so the refusal can be traced
  // to it.
  void refusals() {
    QFETCH(QString, why);
    m_host->blank = why != QLatin1String("text");
    m_mic->permitted = why != QLatin1String("permission");
    m_mic->failStart = why == QLatin1String("start");
    QSignalSpy changes(m_recorder.get(), &VoiceRecorder::recordingChanged);
    m_recorder->handleVoicePressStart(QPointF(10, 10));
    QVERIFY(!m_recorder->isRecording());
    // Either the microphone takes no samples or the recorder has no buffer to put them in; both
    // count as not recording.
    QVERIFY(!m_mic->feed(samples(10, 1)) || !m_recorder->bufferedBytes());
    m_recorder->handleVoicePressEnd();
    QCOMPARE(changes.size(), 0);
    QCOMPARE(m_context->clock.activeTimerCount(), 0);
    QVERIFY(m_host->sent.isEmpty());
    // The host is told of a start after the composer and permission checks but before the device
    // starts, so a failing start is the one row that counts 1.
    QCOMPARE(m_host->startings, why == QLatin1String("start") ? 1 : 0);
  }

  void aStopFailureDropsTheRecordingQuietly() {
    m_recorder->handleVoicePressStart(QPointF(10, 10));
    m_mic->feed(samples(1600, 50));
    m_context->clock.advance(std::chrono::milliseconds(600));
    // Set after the start, so the failure hits the stop alone. State, duration and timers must be
    // cleared even though stopping threw nothing usable back.
    m_mic->failStop = true;
    m_recorder->handleVoicePressEnd();
    QVERIFY(!m_recorder->isRecording());
    QCOMPARE(m_recorder->recordingDurationMs(), 0);
    QVERIFY(m_host->sent.isEmpty());
    QCOMPARE(m_context->clock.activeTimerCount(), 0);
    // Cancelling ignores a stop failure too.
    m_mic->failStop = false;
    // A second start works after the failed stop, so the failure left nothing behind that blocks
    // recording.
    m_recorder->handleVoicePressStart(QPointF(10, 10));
    m_mic->failStop = true;
    m_recorder->cancel();
    QVERIFY(!m_recorder->isRecording());
  }

  void aNewRecordingRunsWhileTheLastOneUploads() {
    // Holds the first upload open across the second press; once released, it resumes and throws.
    m_host->holdSend = true;
    m_host->failSend = true;
    m_recorder->handleVoicePressStart(QPointF(10, 10));
    m_mic->feed(samples(1600, 50));
    m_context->clock.advance(std::chrono::milliseconds(240));
    m_recorder->handleVoicePressEnd();
    QCOMPARE(m_host->sent.size(), 1);
    m_recorder->handleVoicePressStart(QPointF(10, 10));
    QVERIFY(m_recorder->isRecording());
    m_context->clock.advance(std::chrono::milliseconds(360));
    // The first upload fails now: the running recording is not touched.
    emit m_host->released();
    QVERIFY(m_recorder->isRecording());
    QCOMPARE(m_recorder->recordingDurationMs(), 360);
    // An engaged value here means that a recording has a buffer, not that it holds sound: nothing
    // was fed to this second one.
    QVERIFY(m_recorder->bufferedBytes());
  }

  void closingTheConversationMidRecordingDropsIt() {
    m_recorder->handleVoicePressStart(QPointF(10, 10));
    m_mic->feed(samples(1600, 50));
    // QPointer turns null when the object is deleted, which shows that the microphone went with
    // its recorder; m_mic itself would just dangle.
    QPointer<FedMicrophone> mic(m_mic);
    m_recorder.reset();
    QVERIFY(!mic);
    QCOMPARE(m_context->clock.activeTimerCount(), 0);
    // Time runs on after the recorder is gone, so a tick left behind would have to show itself
    // here.
    m_context->clock.advance(std::chrono::milliseconds(1000));
    QVERIFY(m_host->sent.isEmpty());
  }

  void withoutAMicrophoneEveryPressIsRefused() {
    m_context->platform.makeAudioRecorder = nullptr;
    // A separate recorder is needed, since m_recorder already got its microphone in init(). The
    // release and the cancel have to be harmless with no device behind them.
    VoiceRecorder recorder(m_context->context, *m_host);
    QVERIFY(!recorder.hasMicrophone());
    recorder.handleVoicePressStart(QPointF(1, 1));
    QVERIFY(!recorder.isRecording());
    recorder.handleVoicePressEnd();
    recorder.cancel();
    QCOMPARE(m_host->startings, 0);
  }

private:
  // Reverse destruction removes the recorder, and with it the microphone, before the host and
  // context.
  std::unique_ptr<TestContext> m_context;
  std::unique_ptr<Conversation> m_host;
  std::unique_ptr<VoiceRecorder> m_recorder;
  FedMicrophone *m_mic = nullptr;
};

QTEST_GUILESS_MAIN(TestVoiceRecorder)
#include "tst_voice_recorder.moc"
