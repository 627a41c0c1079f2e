// A voice message recorded in one conversation screen and played in the other, against the real
// server: the microphone is fed from a WAV file (the one edge a test cannot reach); the upload,
// the realtime event, the reload, the waveform and the player are the real ones.

#include "auth_api.h"
#include "chat_composer.h"
#include "chat_message_store.h"
#include "chat_realtime_service.h"
#include "chat_screen_state.h"
#include "fed_microphone.h"
#include "message_list_model.h"
#include "qt_audio_player.h"
#include "reference_server.h"
#include "secure_storage_service.h"
#include "conversation_client.h"
#include "task_outcome.h"
#include "test_context.h"
#include "voice_audio.h"
#include "voice_playback.h"
#include "voice_recorder.h"
#include "voice_waveform.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <cmath>

using namespace std::chrono_literals;

namespace {

// One signed-in person with an open conversation, a microphone fed by the test and the real
// player.
struct Client : ConversationClient {
  Client(const QString &baseUrl, const QString &firstName)
      : ConversationClient(baseUrl, firstName, [this](TestContext &t) {
          t.platform.makeAudioRecorder = [this] {
            auto fed = std::make_unique<FedMicrophone>();
            mic = fed.get();
            return fed;
          };
          t.platform.makeAudioPlayer = [] { return std::make_unique<QtAudioPlayer>(); };
        }) {}

  std::optional<ChatMessage> voiceFromServer() const {
    const MessageListModel &model = *state->messages();
    for (qsizetype i = model.size() - 1; i >= 0; --i)
      if (!model.at(i).isPending() && model.at(i).type() == ChatMessageType::voice)
        return model.at(i);
    return std::nullopt;
  }

  FedMicrophone *mic = nullptr;
};

// Three seconds of a rising and falling tone, as a WAV file on disk.
QString writeVoiceFile(const QTemporaryDir &dir) {
  const int samples = VoiceAudio::kSampleRate * 3;
  QByteArray pcm(samples * 2, Qt::Uninitialized);
  for (int i = 0; i < samples; ++i) {
    const double envelope = std::abs(std::sin(i * 3.14159 / samples * 3));
    qToLittleEndian(qint16(20000 * envelope * std::sin(i * 0.11)), pcm.data() + 2 * i);
  }
  const QString path = dir.filePath(QStringLiteral("hello.wav"));
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(VoiceAudio::buildWavBytes(pcm)) < 0)
    return {};
  return path;
}

} // namespace

class TestVoiceEndToEnd : public QObject {
  Q_OBJECT

private slots:
  void initTestCase() { QVERIFY2(m_server.start(), qPrintable(m_server.error())); }

  void recordedByOneAndPlayedByTheOther() {
    QTemporaryDir dir;
    const QString file = writeVoiceFile(dir);
    QVERIFY(!file.isEmpty());
    Client alice(m_server.baseUrl(), QStringLiteral("Alice"));
    Client bob(m_server.baseUrl(), QStringLiteral("Bob"));
    QVERIFY(alice.userId && bob.userId);
    QVERIFY(alice.open(bob.userId, QStringLiteral("Bob")));
    QVERIFY(bob.open(alice.userId, QStringLiteral("Alice")));

    // Alice holds the button for three seconds while the file plays into her microphone.
    VoiceRecorder &recorder = *alice.state->voiceRecorder();
    recorder.handleVoicePressStart(QPointF(17, 17));
    QVERIFY(recorder.isRecording());
    QVERIFY(alice.mic->feedFile(file));
    alice.t.clock.advance(3000ms);
    QCOMPARE(recorder.durationText(), QStringLiteral("00:03.0"));
    recorder.handleVoicePressEnd();
    QVERIFY(!recorder.isRecording());
    QCOMPARE(alice.state->messages()->size(), 1);
    QVERIFY(alice.state->messages()->at(0).isPending());

    // Her copy settles into the server's; Bob's conversation gets it.
    QTRY_VERIFY_WITH_TIMEOUT(alice.voiceFromServer().has_value() && alice.state->messages()->size() == 1, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(bob.voiceFromServer().has_value(), 10000);
    QVERIFY(bob.settle());
    const ChatMessage heard = *bob.voiceFromServer();
    QCOMPARE(heard.senderUserId(), alice.userId);
    QCOMPARE(heard.voiceDurationMs(), std::optional<qint64>(3000));
    QFile original(file);
    QVERIFY(original.open(QIODevice::ReadOnly));
    const QByteArray wav = original.readAll();
    QCOMPARE(VoiceAudio::decodeBase64(heard.voiceBase64().value_or(QString())), std::optional<QByteArray>(wav));

    // Bob's bubble draws the sound's own waveform, not the placeholder.
    VoicePlayback &playback = *bob.state->voicePlayback();
    const QVariantMap body = playback.voiceBody(heard.id());
    QCOMPARE(body.value("barCount").toInt(), VoiceWaveform::barCount(3000));
    QCOMPARE(body.value("durationText").toString(), QStringLiteral("00:03"));
    const QList<double> expected = *VoiceWaveform::barsFromPcm(VoiceAudio::pcmOf(wav), VoiceWaveform::barCount(3000));
    const QVariantList bars = body.value("bars").toList();
    QCOMPARE(bars.size(), expected.size());
    for (qsizetype i = 0; i < bars.size(); ++i)
      QCOMPARE(bars[i].toDouble(), VoiceWaveform::barPixelHeight(expected[i]));
    QVERIFY(*std::max_element(expected.begin(), expected.end()) >
            2 * *std::min_element(expected.begin(), expected.end()));

    // He plays it at 1.5x with the player bar showing who sent it; it runs to its end.
    playback.setRate(1.5);
    playback.toggle(heard.id());
    QTRY_VERIFY_WITH_TIMEOUT(playback.voicePlaying(), 10000);
    QVERIFY(playback.playerBarVisible());
    QVERIFY(playback.metaLabel().startsWith(QStringLiteral("Alice ")));
    QCOMPARE(playback.rateText(), QStringLiteral("1.5x"));
    QTRY_VERIFY_WITH_TIMEOUT(playback.voicePositionMs() > 0, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(!playback.hasActiveVoice(), 20000);
    QVERIFY(!playback.playerBarVisible());

    // Alice plays her own copy too, from its server record.
    VoicePlayback &own = *alice.state->voicePlayback();
    own.toggle(alice.voiceFromServer()->id());
    QTRY_VERIFY_WITH_TIMEOUT(own.voicePlaying(), 10000);
    QVERIFY(own.metaLabel().startsWith(QStringLiteral("Вы ")));
    own.closeVoicePlayback();
    QTRY_VERIFY(!own.hasActiveVoice());
  }

private:
  ReferenceServer m_server;
};

QTEST_GUILESS_MAIN(TestVoiceEndToEnd)
#include "tst_voice_end_to_end.moc"
