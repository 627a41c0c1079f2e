// The recording rows, the primary button with its halo and lock hint, the voice bubble body and
// the desktop player bar, offscreen in both languages: no QML warnings, the texts, the press
// and hold wiring of the button, the speed menu, and screenshots to look at.

#include "accessibility_walk.h"
#include "app_language.h"
#include "fed_microphone.h"
#include "qt_audio_player.h"
#include "test_context.h"
#include "view_harness.h"
#include "voice_audio.h"
#include "voice_playback.h"
#include "voice_recorder.h"

#include <QQuickItem>
#include <QQuickView>
#include <QTest>
#include <QtEndian>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// Builds five voice recorders and one playback on a stub host, then drives them by direct calls or
// through a QML preview page and checks texts, sizes and states. The stub answers as user 1,
// serves three prepared messages and keeps each sent clip for the tests to inspect. Recording time
// comes from the test context's clock, while playback goes through a real player and has to be
// waited for. The recorders and the playback refer to the host and the context, and the page
// refers to them all, so teardown starts with the page.
class Conversation final : public QObject, public VoiceRecorderHost, public VoicePlaybackHost {
  Q_OBJECT
public:
  std::optional<qint64> ownUserId() const override { return 1; }
  bool desktopMode() const override { return desktop; }
  bool composerIsBlank() const override { return true; }
  void voiceRecordingStarting() override {}
  void voiceRecordingStateChanged(bool, bool) override {}
  // A QCoro task starts running at the call, so the clip is already in the list when the call
  // returns. The button test relies on this and reads the list without waiting.
  QCoro::Task<> sendVoiceMessage(VoiceClip clip) override {
    sent.append(clip);
    co_return;
  }
  QList<ChatMessage> loadedMessages() const override { return messages; }
  QString peerTitle() const override { return QStringLiteral("Anna Petrova"); }

  bool desktop = true;
  QList<VoiceClip> sent;
  QList<ChatMessage> messages;
};

// Makes mono 16-bit little-endian samples, two bytes each, so 500 ms gives half of kSampleRate
// samples. The buffer starts uninitialized, which is fine because the loop writes every sample.
QByteArray speechLikePcm(int ms) {
  const int samples = VoiceAudio::kSampleRate * ms / 1000;
  QByteArray pcm(samples * 2, Qt::Uninitialized);
  for (int i = 0; i < samples; ++i) {
    // The product of the sines lies between -1 and 1, so the envelope stays within 0 to 1. The
    // peak is therefore at most 14000, well inside the qint16 range.
    const double envelope = 0.5 + 0.5 * std::sin(i / 2400.0) * std::sin(i / 530.0);
    qToLittleEndian(qint16(14000 * envelope * std::sin(i * 0.09)), pcm.data() + 2 * i);
  }
  return pcm;
}

// The receiver is whichever of users 1 and 2 did not send, so sender 1 makes an outgoing message
// and sender 2 an incoming one. Duration and audio may both be absent, as in message 3.
ChatMessage voice(qint64 id, qint64 sender, std::optional<qint64> durationMs, std::optional<QString> base64,
                  const QDateTime &createdAt) {
  ChatMessage::Fields f;
  f.id = id;
  f.senderUserId = sender;
  f.receiverUserId = sender == 1 ? 2 : 1;
  f.type = ChatMessageType::voice;
  f.voiceDurationMs = durationMs;
  f.voiceBase64 = std::move(base64);
  f.createdAt = createdAt.toString(Qt::ISODate);
  return ChatMessage(f);
}

} // namespace

class TestVoiceViews : public QObject {
  Q_OBJECT

private slots:
  void init() {
    AppLanguage::instance()->setEnglish();
    m_context = std::make_unique<TestContext>();
    m_context->platform.makeAudioRecorder = [this] {
      auto mic = std::make_unique<FedMicrophone>();
      // Only a raw pointer is kept, since ownership goes to the caller with the return. The
      // pointers follow the order in which microphones are requested.
      m_mics.push_back(mic.get());
      return mic;
    };
    m_context->platform.makeAudioPlayer = [] { return std::make_unique<QtAudioPlayer>(); };
    m_host = std::make_unique<Conversation>();
    const QDateTime sentAt = m_context->clock.now().addSecs(-3600);
    m_host->messages = {
        voice(1, 2, 8000, VoiceAudio::encodeBase64(VoiceAudio::buildWavBytes(speechLikePcm(8000))), sentAt),
        voice(2, 1, 60000, VoiceAudio::encodeBase64(VoiceAudio::buildWavBytes(speechLikePcm(60000))), sentAt),
        voice(3, 1, std::nullopt, std::nullopt, sentAt)};
    for (auto *recorder : {&m_held, &m_armed, &m_locked, &m_mobileHeld, &m_mobileLocked})
      *recorder = std::make_unique<VoiceRecorder>(m_context->context, *m_host);
    m_playback = std::make_unique<VoicePlayback>(m_context->context, *m_host);
  }

  void cleanup() {
    // The view goes first because its page holds raw pointers to the recorders, the playback and
    // the host. The host and then the context follow once nothing built on them is left.
    m_harness.reset();
    for (auto *recorder : {&m_held, &m_armed, &m_locked, &m_mobileHeld, &m_mobileLocked})
      recorder->reset();
    m_mics.clear();
    m_playback.reset();
    m_host.reset();
    m_context.reset();
    AppLanguage::instance()->setRussian();
  }

  void piecesInBothLanguages() {
    m_held->handleVoicePressStart(QPointF(17, 17));
    m_armed->handleVoicePressStart(QPointF(17, 17));
    // The pointer goes from y 17 to 50, 33 px down, which arms cancelling. The locked recorder
    // goes the other way, 67 px up to -50.
    m_armed->handleVoicePointerMove(QPointF(17, 50));
    m_locked->handleVoicePressStart(QPointF(17, 17));
    m_locked->handleVoicePointerMove(QPointF(17, -50));
    m_mobileHeld->handleVoicePressStart(QPointF(24, 24));
    m_mobileLocked->handleVoicePressStart(QPointF(24, 24));
    m_mobileLocked->handleVoiceHoldMove(QPointF(0, -70));
    for (FedMicrophone *mic : m_mics)
      mic->feed(speechLikePcm(80));
    // The labels checked below read 12.2 and 12,24 seconds, about 0.1 s behind this advance, so
    // changing the number means changing both texts.
    m_context->clock.advance(std::chrono::milliseconds(12340));
    QVERIFY(m_armed->recordingCancelArmed());
    QVERIFY(m_locked->recordingLocked());

    // The 8-second message plays, paused a little way in.
    m_playback->toggle(1);
    // The player runs in real time, hence the long timeout. Pausing soon after 300 ms stays far
    // from the end of the 8-second message, so the bar is still there for the screenshots.
    QTRY_VERIFY_WITH_TIMEOUT(m_playback->voicePositionMs() > 300, 15000);
    m_playback->togglePause();
    QTRY_VERIFY(m_playback->voicePaused());

    QVERIFY(load());
    QStringList texts = m_harness->visibleTexts();
    QVERIFY2(texts.contains(QStringLiteral("00:12.2")), qPrintable(texts.join(" | ")));
    QVERIFY(texts.contains(QStringLiteral("0:12,24")));
    QVERIFY(texts.contains(QStringLiteral("Release outside to cancel")));
    QVERIFY(texts.contains(QStringLiteral("Release to cancel")));
    QVERIFY(texts.contains(QStringLiteral("Cancel")));
    QVERIFY(texts.contains(QStringLiteral("Swipe left to cancel")));
    QVERIFY(texts.contains(QStringLiteral("00:08")));
    QVERIFY(texts.contains(QStringLiteral("01:00")));
    QVERIFY(texts.contains(QStringLiteral("00:00")));
    QVERIFY(texts.contains(QStringLiteral("1.0x")));
    // The filter matches part of a text, which leaves the time after "at" open, and the count
    // requires exactly one such title.
    QVERIFY(texts.filter(QStringLiteral("Anna Petrova today at")).size() == 1);
    QCOMPARE(m_harness->find(QStringLiteral("voiceBody3"))->width(), 168.0);
    QCOMPARE(m_harness->find(QStringLiteral("voiceBody2"))->width(), 290.0);
    QVERIFY(m_harness->savePng(QStringLiteral("voice_pieces_en")));

    AppLanguage::instance()->setRussian();
    // The page is not reloaded, so its texts must change in place. The list is a snapshot and has
    // to be read again.
    texts = m_harness->visibleTexts();
    QVERIFY(texts.contains(QStringLiteral("Для отмены отпустите курсор вне поля")));
    QVERIFY(texts.contains(QStringLiteral("Отпустите — отмена")));
    QVERIFY(texts.contains(QStringLiteral("Отмена")));
    QVERIFY(texts.contains(QStringLiteral("Влево - отмена")));
    QVERIFY(texts.filter(QStringLiteral("Anna Petrova сегодня в")).size() == 1);
    QVERIFY(m_harness->savePng(QStringLiteral("voice_pieces_ru")));
    QVERIFY2(m_harness->warnings().isEmpty(), qPrintable(m_harness->warnings().join('\n')));
  }

  void pressHoldLockAndTapOnTheButton() {
    QVERIFY(load());
    QQuickItem *button = m_harness->find(QStringLiteral("heldButton"));
    QVERIFY(button);
    // Mouse events take window coordinates, so the button's centre is mapped to the scene first.
    const QPoint centre = button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint();
    QQuickView *view = m_harness->view();
    QTest::mousePress(view, Qt::LeftButton, {}, centre);
    QVERIFY(m_held->isRecording());
    QVERIFY(findItem(button, QStringLiteral("recordingLockIndicator"))->isVisible());
    // Moving 30 px up must not lock yet, while 60 px up must. Once locked, releasing the mouse
    // leaves the recording running.
    QTest::mouseMove(view, centre + QPoint(20, -30));
    QVERIFY(!m_held->recordingLocked());
    QTest::mouseMove(view, centre + QPoint(30, -60));
    QVERIFY(m_held->recordingLocked());
    QTest::mouseRelease(view, Qt::LeftButton, {}, centre + QPoint(30, -60));
    QVERIFY(m_held->isRecording());
    QCOMPARE(findItem(button, QStringLiteral("primaryButtonIcon"))->property("text").toString(),
             QStringLiteral("send"));
    QVERIFY(!findItem(button, QStringLiteral("recordingLockIndicator"))->isVisible());

    m_mics[0]->feed(speechLikePcm(500));
    // The expected duration of 600 ms is the clock's advance, not the 500 ms of audio fed in.
    m_context->clock.advance(std::chrono::milliseconds(600));
    QTest::mouseClick(view, Qt::LeftButton, {}, centre);
    QVERIFY(!m_held->isRecording());
    QCOMPARE(m_host->sent.size(), 1);
    QCOMPARE(m_host->sent[0].durationMs, 600);
    QVERIFY2(m_harness->warnings().isEmpty(), qPrintable(m_harness->warnings().join('\n')));
  }

  // Last: turning accessibility on stays for the whole process.
  void speedMenuAndPlayerBar() {
    m_playback->toggle(1);
    QTRY_VERIFY_WITH_TIMEOUT(m_playback->voicePlaying(), 15000);
    // Accessibility is turned on before the page loads, so that its items are created with it
    // active.
    accessibility_walk::activate();
    QVERIFY(load());
    QQuickItem *bar = m_harness->find(QStringLiteral("playerBar"));
    QVERIFY(bar->isVisible());
    QCOMPARE(bar->height(), 32.0);
    // Message 1 is the first in the host's list, so there is a next message to go to but no
    // previous one.
    QVERIFY(findItem(bar, QStringLiteral("voiceNextButton"))->isEnabled());
    QVERIFY(!findItem(bar, QStringLiteral("voicePreviousButton"))->isEnabled());

    m_harness->click(m_harness->find(QStringLiteral("playbackRateButton")));
    QList<QQuickItem *> entries;
    // The macro evaluates its expression again on each try, so the assignment inside it refreshes
    // the entries until all six are visible.
    QTRY_VERIFY((entries = visibleNamed(QStringLiteral("playbackRateEntry"))).size() == 6);
    QVERIFY(m_harness->savePng(QStringLiteral("voice_rate_menu_en")));
    QCOMPARE(entries[0]->height(), 38.0);
    QVERIFY(entries[0]->width() >= 154);
    // A screen reader names every piece: the bar's icon buttons, the volume, the speeds.
    const accessibility_walk::Findings found = accessibility_walk::controlsOf(m_harness->view());
    // Without a minimum count, a walk that found no controls would pass the check for unnamed
    // ones.
    QVERIFY(found.controls > 10);
    QVERIFY2(found.unnamed.isEmpty(), qPrintable(found.unnamed.join(QStringLiteral(", "))));
    m_harness->click(entries[4]);
    QCOMPARE(m_playback->voicePlaybackRate(), 1.7);
    QTRY_COMPARE(m_harness->find(QStringLiteral("playbackRateLabel"))->property("text").toString(),
                 QStringLiteral("1.7x"));

    m_harness->click(m_harness->find(QStringLiteral("voiceMuteButton")));
    QVERIFY(m_playback->muted());
    m_harness->click(m_harness->find(QStringLiteral("voiceCloseButton")));
    QTRY_VERIFY(!m_playback->hasActiveVoice());
    QTRY_VERIFY(!bar->isVisible());
    QVERIFY2(m_harness->warnings().isEmpty(), qPrintable(m_harness->warnings().join('\n')));
  }

private:
  bool load() {
    m_harness = std::make_unique<ViewHarness>(QSize(1180, 760));
    // The page is read from the source tree, so this environment variable must hold its root.
    const QString preview = qEnvironmentVariable("ZENTREL_TEST_SOURCES") +
                            QStringLiteral("/features/chat/presentation/voice/VoicePiecesPreview.qml");
    return m_harness->load(QUrl::fromLocalFile(preview), m_host.get(),
                           {{"held", QVariant::fromValue(m_held.get())},
                            {"armed", QVariant::fromValue(m_armed.get())},
                            {"locked", QVariant::fromValue(m_locked.get())},
                            {"mobileHeld", QVariant::fromValue(m_mobileHeld.get())},
                            {"mobileLocked", QVariant::fromValue(m_mobileLocked.get())},
                            {"playback", QVariant::fromValue(m_playback.get())}}) != nullptr;
  }

  // Popups live in the window's overlay, outside the root item.
  QList<QQuickItem *> visibleNamed(const QString &name) const {
    QList<QQuickItem *> out;
    collect(m_harness->view()->contentItem(), name, out);
    return out;
  }

  static void collect(QQuickItem *item, const QString &name, QList<QQuickItem *> &out) {
    // A hidden item ends the search of its branch. Nothing is lost, because Qt Quick reports the
    // children of a hidden item as not visible too.
    if (!item->isVisible())
      return;
    if (item->objectName() == name)
      out.append(item);
    for (QQuickItem *child : item->childItems())
      collect(child, name, out);
  }

  std::unique_ptr<TestContext> m_context;
  std::unique_ptr<Conversation> m_host;
  std::vector<FedMicrophone *> m_mics;
  std::unique_ptr<VoiceRecorder> m_held, m_armed, m_locked, m_mobileHeld, m_mobileLocked;
  std::unique_ptr<VoicePlayback> m_playback;
  std::unique_ptr<ViewHarness> m_harness;
};

QTEST_MAIN(TestVoiceViews)
#include "tst_voice_views.moc"
