// Playback of a conversation's voice messages on the real player (the test session's null
// sink): play, pause, resume, toggling between messages, completion running on to the next
// newer voice message, neighbours, rate, volume and mute, the player bar and the bubbles.

#include "app_language.h"
#include "qt_audio_player.h"
#include "task_outcome.h"
#include "test_context.h"
#include "voice_audio.h"
#include "voice_playback.h"

#include <QSignalSpy>
#include <QTest>
#include <QtEndian>

#include <cmath>
#include <memory>

namespace {

// Stands in for the open conversation. Tests assign messages and desktop directly and nothing is
// signalled, so a change that a running playback must notice is followed by messagesChanged(). The
// own user is 1, which makes sender 2 the peer.
class Conversation final : public VoicePlaybackHost {
public:
  QList<ChatMessage> loadedMessages() const override { return messages; }
  std::optional<qint64> ownUserId() const override { return 1; }
  QString peerTitle() const override { return QStringLiteral("Anna"); }
  bool desktopMode() const override { return desktop; }

  QList<ChatMessage> messages;
  bool desktop = true;
};

// Builds a real sine tone as base64 WAV, because the player has to decode it and run for its
// length. The product kSampleRate * ms is worked out in int before the division, so it must stay
// below 2^31; the longest clip here is 60000 ms.
QString toneBase64(int ms) {
  const int samples = VoiceAudio::kSampleRate * ms / 1000;
  QByteArray pcm(samples * 2, Qt::Uninitialized);
  // The buffer starts uninitialised, so the loop has to fill both bytes of each sample. The peak
  // of 6000 fits qint16 with room to spare.
  for (int i = 0; i < samples; ++i)
    qToLittleEndian(qint16(6000 * std::sin(i * 0.05)), pcm.data() + 2 * i);
  return VoiceAudio::encodeBase64(VoiceAudio::buildWavBytes(pcm));
}

// The receiver follows from the sender: 1 writes to 2, anyone else to 1. Leaving out durationMs or
// base64 gives a voice message that lacks them, which voiceBodies() and
// undecodableAudioChangesNothing() depend on.
ChatMessage message(qint64 id, ChatMessageType type, std::optional<qint64> durationMs = std::nullopt,
                    std::optional<QString> base64 = std::nullopt, qint64 sender = 2) {
  ChatMessage::Fields f;
  f.id = id;
  f.senderUserId = sender;
  f.receiverUserId = sender == 1 ? 2 : 1;
  f.type = type;
  f.text = type == ChatMessageType::text ? QStringLiteral("hello") : QString();
  f.voiceDurationMs = durationMs;
  f.voiceBase64 = std::move(base64);
  // playerBarOnDesktopOnly() expects the label to call this day today, so the two have to change
  // together.
  f.createdAt = QStringLiteral("2026-03-14T11:00:00Z");
  return ChatMessage(f);
}

// The stated duration equals the real length of the tone, so what the message claims and what the
// player runs agree.
ChatMessage voice(qint64 id, int ms, qint64 sender = 2) {
  return message(id, ChatMessageType::voice, ms, toneBase64(ms), sender);
}

} // namespace

class TestVoicePlayback : public QObject {
  Q_OBJECT

private slots:
  void init() {
    // Rate names and the player bar's label are compared as English text.
    AppLanguage::instance()->setEnglish();
    m_context = std::make_unique<TestContext>();
    // Replaced before VoicePlayback is built from the context, so the playback gets the real
    // player whenever it asks for one.
    m_context->platform.makeAudioPlayer = [] { return std::make_unique<QtAudioPlayer>(); };
    m_host = std::make_unique<Conversation>();
    m_playback = std::make_unique<VoicePlayback>(m_context->context, *m_host);
  }

  // Tears down in reverse order of init(), since the playback was built on the host and the
  // context. AppLanguage is one shared instance, so the language is put back for whatever runs
  // next.
  void cleanup() {
    m_playback.reset();
    m_host.reset();
    m_context.reset();
    AppLanguage::instance()->setRussian();
  }

  void togglePlaysPausesResumesAndSwitches() {
    // Clips of 4 s leave time to pause, resume and switch before one ends by itself and runs on.
    m_host->messages = {voice(10, 4000), message(11, ChatMessageType::text), voice(12, 4000)};
    m_playback->toggle(10);
    QTRY_VERIFY_WITH_TIMEOUT(m_playback->voicePlaying(), 10000);
    QCOMPARE(m_playback->activeVoiceMessageId(), std::optional<qint64>(10));
    QVERIFY(!m_playback->voicePaused());
    QTRY_VERIFY_WITH_TIMEOUT(m_playback->voicePositionMs() > 0, 10000);

    m_playback->toggle(10);
    QTRY_VERIFY(m_playback->voicePaused());
    QVERIFY(!m_playback->voicePlaying());
    QCOMPARE(m_playback->activeVoiceMessageId(), std::optional<qint64>(10));
    m_playback->toggle(10);
    QTRY_VERIFY(m_playback->voicePlaying());

    // Another message starts from its beginning; the first loses its progress.
    m_playback->toggle(12);
    QTRY_COMPARE_WITH_TIMEOUT(m_playback->activeVoiceMessageId(), std::optional<qint64>(12), 10000);
    QVERIFY(m_playback->voicePlaying());
    // Message 10 had already progressed, so a position under 1 s in a 4 s clip shows that 12 did
    // not take over its place.
    QVERIFY(m_playback->voicePositionMs() < 1000);

    // A text message is nothing to play.
    m_playback->toggle(11);
    // Checked at once, without a wait: 12 has to stay active right through the call for the text
    // message.
    QCOMPARE(m_playback->activeVoiceMessageId(), std::optional<qint64>(12));
    m_playback->closeVoicePlayback();
    QTRY_VERIFY(!m_playback->hasActiveVoice());
    QCOMPARE(m_playback->voicePositionMs(), 0);
    QVERIFY(!m_playback->voicePlaying() && !m_playback->voicePaused());
  }

  void completionRunsOnToTheNextNewerVoiceMessage() {
    // The list runs from oldest to newest. Message 4 is the user's own, which shows that running
    // on does not depend on the sender.
    m_host->messages = {voice(1, 300), message(2, ChatMessageType::text), voice(3, 300), voice(4, 300, 1)};
    QList<qint64> order;
    // activeChanged may come more than once for the same message, and also when nothing is active,
    // so an id is noted only when it differs from the last one.
    QObject::connect(m_playback.get(), &VoicePlayback::activeChanged, [&] {
      if (m_playback->hasActiveVoice() && (order.isEmpty() || order.last() != *m_playback->activeVoiceMessageId()))
        order.append(*m_playback->activeVoiceMessageId());
    });
    // Starting at 3 rather than 1 leaves an older voice message in the list, so a run in the wrong
    // direction would show up in order.
    m_playback->toggle(3);
    QTRY_VERIFY_WITH_TIMEOUT(m_playback->hasActiveVoice(), 10000);
    // Played to the end, the newest voice message stops the playback; the older one was skipped.
    QTRY_COMPARE_WITH_TIMEOUT(order, QList<qint64>({3, 4}), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(!m_playback->hasActiveVoice(), 20000);
    QVERIFY(!m_playback->playerBarVisible());
  }

  void completionRules() {
    m_host->messages = {voice(1, 4000), voice(2, 4000)};
    m_playback->toggle(1);
    QTRY_VERIFY_WITH_TIMEOUT(m_playback->voicePlaying(), 10000);
    // A paused message that ends does not run on.
    m_playback->togglePause();
    QTRY_VERIFY(m_playback->voicePaused());
    // Called directly instead of waiting for the clip to end. Message 2 is newer and playable, so
    // the pause alone is what keeps it from starting.
    m_playback->handleVoicePlaybackCompleted();
    QVERIFY(!m_playback->hasActiveVoice());

    // An active message no longer in the list ends the playback.
    m_playback->toggle(2);
    QTRY_VERIFY_WITH_TIMEOUT(m_playback->voicePlaying(), 10000);
    m_host->messages = {voice(1, 4000)};
    // The bar hides as soon as the host reports the shorter list. Completion then finds no place
    // for message 2 in it and ends the playback.
    m_playback->messagesChanged();
    QVERIFY(!m_playback->playerBarVisible());
    m_playback->handleVoicePlaybackCompleted();
    QVERIFY(!m_playback->hasActiveVoice());
  }

  void neighboursAndLookups() {
    // Long enough that none ends by itself (and moves on) while a loaded machine is slow to look.
    m_host->messages = {voice(1, 20000), message(2, ChatMessageType::text), voice(3, 20000), voice(4, 20000)};
    QCOMPARE(m_playback->voiceMessagesInDialog().size(), 3);
    QVERIFY(!m_playback->findVoiceMessageById(2));
    QVERIFY(!m_playback->findVoiceMessageById(std::nullopt));
    QCOMPARE(m_playback->findVoiceMessageById(3)->id(), 3);
    // Index 2 holds id 3. The newer neighbour is 4; the older one is 1, because the text message 2
    // between them is skipped.
    QCOMPARE(m_playback->adjacentVoiceMessage(m_host->messages[2], true)->id(), 4);
    QCOMPARE(m_playback->adjacentVoiceMessage(m_host->messages[2], false)->id(), 1);
    // The ends do not wrap around: nothing is newer than 4 or older than 1. A text message has no
    // voice neighbour at all, even though 3 follows it.
    QVERIFY(!m_playback->adjacentVoiceMessage(m_host->messages[3], true));
    QVERIFY(!m_playback->adjacentVoiceMessage(m_host->messages[0], false));
    QVERIFY(!m_playback->adjacentVoiceMessage(m_host->messages[1], true));

    m_playback->toggle(3);
    QTRY_VERIFY_WITH_TIMEOUT(m_playback->voicePlaying(), 10000);
    QVERIFY(m_playback->hasOlderVoice());
    QVERIFY(m_playback->hasNewerVoice());
    m_playback->playAdjacentVoice(true);
    QTRY_COMPARE_WITH_TIMEOUT(m_playback->activeVoiceMessageId(), std::optional<qint64>(4), 10000);
    QVERIFY(!m_playback->hasNewerVoice());
    // At the newest message this step must leave 4 active, because the step back right after it is
    // counted from the active message and has to arrive at 3.
    m_playback->playAdjacentVoice(true);
    m_playback->playAdjacentVoice(false);
    QTRY_COMPARE_WITH_TIMEOUT(m_playback->activeVoiceMessageId(), std::optional<qint64>(3), 10000);
  }

  void rateVolumeAndMute() {
    QCOMPARE(m_playback->rateText(), QStringLiteral("1.0x"));
    m_playback->setRate(1.7);
    QCOMPARE(m_playback->voicePlaybackRate(), 1.7);
    QCOMPARE(m_playback->rateText(), QStringLiteral("1.7x"));
    // isCurrentRate() takes the rate in use as an argument, so the outcome depends on both values
    // passed in.
    QVERIFY(m_playback->isCurrentRate(1.7, m_playback->voicePlaybackRate()));
    QVERIFY(!m_playback->isCurrentRate(1.5, m_playback->voicePlaybackRate()));
    QCOMPARE(m_playback->rateMenuItemText(1.7, false), QStringLiteral("1.7x Very fast"));
    QCOMPARE(m_playback->playbackRates(), QList<double>({0.5, 1.0, 1.2, 1.5, 1.7, 2.0}));

    m_playback->setVolume(0.4);
    // Muting sets the volume itself to 0 and remembers 0.4 for the second toggle.
    m_playback->toggleMuted();
    QCOMPARE(m_playback->voicePlaybackVolume(), 0.0);
    QVERIFY(m_playback->muted());
    m_playback->toggleMuted();
    QCOMPARE(m_playback->voicePlaybackVolume(), 0.4);
    // The slider at 0, then unmute: the last audible volume comes back.
    m_playback->setVolume(0.7);
    // -2 is clamped to 0 and counts as silence, so it does not replace the remembered 0.7. At the
    // other end, 3 is clamped to 1.0.
    m_playback->setVolume(-2);
    QCOMPARE(m_playback->voicePlaybackVolume(), 0.0);
    m_playback->toggleMuted();
    QCOMPARE(m_playback->voicePlaybackVolume(), 0.7);
    m_playback->setVolume(3);
    QCOMPARE(m_playback->voicePlaybackVolume(), 1.0);

    // A fresh conversation muted by the slider unmutes to full volume.
    VoicePlayback fresh(m_context->context, *m_host);
    fresh.setVolume(0);
    fresh.toggleMuted();
    QCOMPARE(fresh.voicePlaybackVolume(), 1.0);

    // Rate and volume reach the player before it plays.
    m_host->messages = {voice(5, 3000)};
    // The rate is still 1.7 from the start of the test, so neither setting is at its default when
    // the first clip starts.
    m_playback->setVolume(0.3);
    m_playback->toggle(5);
    QTRY_VERIFY_WITH_TIMEOUT(m_playback->voicePlaying(), 10000);
  }

  void undecodableAudioChangesNothing() {
    // Three ways to have no usable audio: text that is not base64, valid base64 whose 900 bytes
    // are no WAV, and no audio at all.
    m_host->messages = {message(1, ChatMessageType::voice, 1000, QStringLiteral("***")),
                        message(2, ChatMessageType::voice, 1000, VoiceAudio::encodeBase64(QByteArray(900, '\x05'))),
                        message(3, ChatMessageType::voice, 1000)};
    QSignalSpy changes(m_playback.get(), &VoicePlayback::activeChanged);
    for (const ChatMessage &undecodable : m_host->messages) {
      // The task is awaited, unlike with toggle(), so the signal count below is read after each
      // attempt has finished.
      AWAIT_OK(played, m_playback->toggleVoicePlayback(undecodable));
    }
    QCOMPARE(changes.size(), 0);
    QVERIFY(!m_playback->hasActiveVoice());
  }

  void playerBarOnDesktopOnly() {
    m_host->messages = {voice(7, 3000), voice(8, 3000, 1)};
    m_playback->toggle(8);
    QTRY_VERIFY_WITH_TIMEOUT(m_playback->voicePlaying(), 10000);
    QVERIFY(m_playback->playerBarVisible());
    // Sender 1 is the own user, hence "You". Just the first 9 characters are compared; the Russian
    // text takes 10.
    QCOMPARE(m_playback->metaLabel().left(9), QStringLiteral("You today"));
    // No reload follows the switch: metaLabel() has to give the text in the language current at
    // the call.
    AppLanguage::instance()->setRussian();
    QCOMPARE(m_playback->metaLabel().left(10), QStringLiteral("Вы сегодня"));
    m_host->desktop = false;
    m_playback->messagesChanged();
    QVERIFY(!m_playback->playerBarVisible());
  }

  void voiceBodies() {
    // Message 1 has neither duration nor audio and still gets a full body of 28 bars with a zero
    // time, so a bubble can be drawn for it.
    m_host->messages = {message(1, ChatMessageType::voice), voice(2, 60000)};
    const QVariantMap absent = m_playback->voiceBody(1);
    QCOMPARE(absent.value("barCount").toInt(), 28);
    QCOMPARE(absent.value("width").toDouble(), 168.0);
    QCOMPARE(absent.value("durationText").toString(), QStringLiteral("00:00"));
    QCOMPARE(absent.value("bars").toList().size(), 28);
    const QVariantMap minute = m_playback->voiceBody(2);
    QCOMPARE(minute.value("barCount").toInt(), 56);
    QCOMPARE(minute.value("width").toDouble(), 290.0);
    QCOMPARE(minute.value("durationText").toString(), QStringLiteral("01:00"));
    for (const QVariant &height : minute.value("bars").toList())
      QVERIFY(height.toDouble() >= 2 && height.toDouble() <= 19);
    // One waveform for each voice message, the one without audio included.
    QCOMPARE(m_playback->waveforms().size(), 2);
  }

  void withoutAPlayerNothingPlays() {
    m_context->platform.makeAudioPlayer = nullptr;
    // A second playback is built because m_playback was created while the factory was still set.
    // Rate and mute work without a player, as the volume is kept by VoicePlayback itself.
    VoicePlayback silent(m_context->context, *m_host);
    m_host->messages = {voice(1, 1000)};
    silent.toggle(1);
    silent.setRate(2.0);
    silent.toggleMuted();
    QVERIFY(!silent.hasActiveVoice());
    QCOMPARE(silent.voicePlaybackVolume(), 0.0);
  }

private:
  // Declared so that destruction in reverse order also removes the playback before the host and
  // context it uses.
  std::unique_ptr<TestContext> m_context;
  std::unique_ptr<Conversation> m_host;
  std::unique_ptr<VoicePlayback> m_playback;
};

QTEST_GUILESS_MAIN(TestVoicePlayback)
#include "tst_voice_playback.moc"
