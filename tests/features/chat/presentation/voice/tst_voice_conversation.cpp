// Voice messages in the conversation screen against a scripted server: the recording goes out
// through the pending path as a WAV in Base64, an upload that fails stays marked and can be
// sent again or deleted, the composer's text and lock decide what the primary button does, a
// peer change ends recording and playback; and the screen with its voice pieces in both
// languages and both layouts.

#include "../conversation_fixture.h"
#include "app_language.h"
#include "fed_microphone.h"
#include "message_list_controller.h"
#include "qt_audio_player.h"
#include "view_harness.h"
#include "voice_audio.h"
#include "voice_playback.h"
#include "voice_recorder.h"

#include <QQuickItem>
#include <QQuickView>
#include <QTest>
#include <QtEndian>

#include <cmath>
#include <ctime>

// Runs the conversation state, and in the last test the QML screen too, on a hand-moved clock and
// scripted HTTP replies. The test body opens a VoiceFixture with ready(), queues the replies it
// needs, drives the recorder, composer or playback, and then reads the message list and the
// captured request bodies. A reply has to be queued before the action that triggers its request.
// Recording lengths come from the test clock, while playback runs in real time through the real
// player, hence the long timeouts. Each test builds its own fixture; the interface language is the
// one setting they share.
static const bool kUtc = [] {
  // Being a static initialiser, this runs before main and so before the tests convert a time.
  // tzset makes the C library reread TZ; clock texts then do not depend on the machine's zone.
  qputenv("TZ", "UTC");
  tzset();
  return true;
}();

using namespace conversation;
using namespace std::chrono_literals;

namespace {

// Builds little-endian 16-bit mono samples. The result depends on ms alone, so a test can call it
// again and compare the upload byte for byte. At 16000 samples a second, 1080 ms gives 17280
// samples, or 34560 bytes. The product is taken in int before the division, which holds up to
// about 134 seconds; the longest clip here is 60.
QByteArray tonePcm(int ms) {
  const int samples = VoiceAudio::kSampleRate * ms / 1000;
  QByteArray pcm(samples * 2, Qt::Uninitialized);
  for (int i = 0; i < samples; ++i) {
    // Both sine factors lie within -1 to 1, so the envelope stays between 0 and 1 and the peak of
    // 14000 fits a qint16.
    const double envelope = 0.5 + 0.5 * std::sin(i / 2400.0) * std::sin(i / 530.0);
    qToLittleEndian(qint16(14000 * envelope * std::sin(i * 0.09)), pcm.data() + 2 * i);
  }
  return pcm;
}

// Server-side JSON of a voice message. Without withAudio the voiceBase64 key is left out
// altogether and only the duration remains.
QJsonObject voiceMessage(qint64 id, qint64 sender, int ms, const QString &createdAt, bool withAudio = true) {
  QJsonObject extra{{"messageType", "voice"}, {"voiceDurationMs", ms}};
  if (withAudio)
    extra.insert("voiceBase64", VoiceAudio::encodeBase64(VoiceAudio::buildWavBytes(tonePcm(ms))));
  return message(id, sender, QString(), createdAt, extra);
}

// The item of that name inside the row of the pending message -1.
QQuickItem *failedRowItem(ViewHarness &harness, const QString &name) {
  // Walks the item tree with an explicit stack. The row is found first and the name is looked up
  // inside it, because other rows can hold items of the same name. An item without a messageId
  // property reads as 0 and cannot match -1. Returns null when the row is absent.
  QList<QQuickItem *> stack{harness.root()};
  while (!stack.isEmpty()) {
    QQuickItem *item = stack.takeLast();
    if (item->objectName() == QLatin1String("messageRow") && item->property("messageId").toLongLong() == -1)
      return findItem(item, name);
    stack.append(item->childItems());
  }
  return nullptr;
}

// The conversation fixture with a fed microphone and the real player.
class VoiceFixture : public Fixture {
public:
  // Both factories are replaced here, before ready() opens the conversation. The recorder's
  // factory captures this, so the fixture must stay where it was built. The unique_ptr it returns
  // owns the microphone; mic merely observes it and is null until the factory has run.
  VoiceFixture() {
    t.platform.makeAudioRecorder = [this] {
      auto fed = std::make_unique<FedMicrophone>();
      mic = fed.get();
      return fed;
    };
    t.platform.makeAudioPlayer = [] { return std::make_unique<QtAudioPlayer>(); };
  }

  // The same page answers the opening request and, as the default reply, later requests that have
  // no script of their own, so a reload leaves the list unchanged until a test sets another
  // default. Returns false if seeding or opening fails, so call it inside QVERIFY.
  bool ready(const QJsonArray &list, bool desktop = true) {
    if (!seed())
      return false;
    scriptOpen(page(list, false));
    http.setDefaultReply(page(list, false));
    ChatScreenParams params;
    params.desktopMode = desktop;
    return openLoaded(params);
  }

  VoiceRecorder &recorder() { return *state->voiceRecorder(); }
  VoicePlayback &playback() { return *state->voicePlayback(); }

  // Holds the button, records `ms` of sound and lets go.
  void record(int ms) {
    // The press has to come first so that the microphone is running when the sound is fed. Feeding
    // takes no time, so the clock is advanced separately, and it is the clock that sets the
    // reported duration.
    recorder().handleVoicePressStart(QPointF(17, 17));
    mic->feed(tonePcm(ms));
    t.clock.advance(std::chrono::milliseconds(ms));
    recorder().handleVoicePressEnd();
  }

  // Collects the bodies in the order sent, including sends that were answered with an error, so a
  // failed upload and its retry count as two.
  QList<QJsonObject> sentBodies() const {
    QList<QJsonObject> out;
    for (const RecordedRequest &r : http.requests())
      if (r.path == QLatin1String("/messages/send"))
        out.append(QJsonDocument::fromJson(r.body).object());
    return out;
  }

  FedMicrophone *mic = nullptr;
  // As a member of the derived class, the harness is destroyed before the base fixture that holds
  // the state its screen is bound to.
  ViewHarness harness;
};

} // namespace

class TestVoiceConversation : public QObject {
  Q_OBJECT

private slots:
  // The language is a process-wide singleton. It is reset on both sides of a test because a failed
  // check returns early from an English row, and the next test expects Russian texts.
  void init() { AppLanguage::instance()->setRussian(); }
  void cleanup() { AppLanguage::instance()->setRussian(); }

  void aRecordingGoesOutPendingAsWavInBase64() {
    VoiceFixture f;
    QVERIFY(f.ready(messages(1, 3)));
    // The held reply leaves the upload unanswered, which keeps the message pending for as long as
    // the checks below need.
    f.http.script(QStringLiteral("/messages/send"), ScriptedReply::hold());
    f.record(1080);
    QVERIFY(!f.recorder().isRecording());

    // Shown at once, as the newest message, pending.
    QCOMPARE(f.model().size(), 4);
    const ChatMessage pending = f.model().at(3);
    QVERIFY(pending.isPending());
    // Local messages carry negative ids, so they cannot collide with the server's positive ones.
    QVERIFY(pending.id() < 0);
    QCOMPARE(pending.type(), ChatMessageType::voice);
    QCOMPARE(pending.voiceDurationMs(), std::optional<qint64>(1080));
    QCOMPARE(pending.senderUserId(), kOwn);

    // The request goes out asynchronously; until it is held, sentBodies() may be empty and first()
    // would be invalid.
    QTRY_COMPARE(f.http.heldCount(), 1);
    const QJsonObject body = f.sentBodies().first();
    QCOMPARE(body.value("messageType").toString(), QStringLiteral("voice"));
    QCOMPARE(body.value("senderUserId").toInteger(), kOwn);
    QCOMPARE(body.value("receiverUserId").toInteger(), kPeer);
    QCOMPARE(body.value("voiceDurationMs").toInteger(), 1080);
    QCOMPARE(body.value("text").toString(), QString());
    const std::optional<QByteArray> wav = VoiceAudio::decodeBase64(body.value("voiceBase64").toString());
    QVERIFY(wav);
    QCOMPARE(*wav, VoiceAudio::buildWavBytes(tonePcm(1080)));
    QCOMPARE(body.value("voiceBase64").toString(), *pending.voiceBase64());

    // Once sent, the pending copy gives way and the newest page is loaded.
    const int loadsBefore = f.requestsTo(QStringLiteral("/messages/dialog"));
    QJsonArray after = messages(1, 3);
    after.append(voiceMessage(4, kOwn, 1080, at(59)));
    f.http.setDefaultReply(page(after, false));
    f.http.answerHeld(ScriptedReply::json("{}"));
    QTRY_COMPARE(f.requestsTo(QStringLiteral("/messages/dialog")), loadsBefore + 1);
    QVERIFY(f.settle());
    // Ids 1 to 4 with no negative one: the server's record has replaced the pending copy and does
    // not stand beside it.
    QCOMPARE(ids(f.model()), range(1, 4));
    QVERIFY(!f.model().at(3).isPending());
  }

  void aFailedUploadStaysToBeSentAgainOrDeleted() {
    VoiceFixture f;
    QVERIFY(f.ready(messages(1, 2)));
    // The script serves a single request. The resend further down finds none left, gets the
    // default reply and succeeds.
    f.http.script(QStringLiteral("/messages/send"), ScriptedReply::json("{\"detail\":\"down\"}", 500));
    f.record(600);
    QTRY_VERIFY(f.composer().failedMessageIds().contains(-1));
    QVERIFY(f.model().containsId(-1));
    // A reload keeps it.
    f.store().scheduleMessagesSync();
    QVERIFY(f.settle());
    // Gives the scheduled reload time to fall due on the test clock; otherwise the message might
    // still be there simply because nothing had been reloaded.
    f.t.clock.advance(900ms);
    QVERIFY(f.settle());
    QVERIFY(f.model().containsId(-1));
    QCOMPARE(f.model().messageWithId(-1)->type(), ChatMessageType::voice);

    // Sent again: the same audio goes out and the message settles.
    f.composer().resendFailedMessage(-1);
    // Waiting for the second body also makes the index 1 below valid.
    QTRY_COMPARE(f.sentBodies().size(), 2);
    QCOMPARE(f.sentBodies()[1].value("voiceBase64"), f.sentBodies()[0].value("voiceBase64"));
    QCOMPARE(f.sentBodies()[1].value("voiceDurationMs").toInteger(), 600);
    QTRY_VERIFY(!f.model().containsId(-1));
    QVERIFY(f.composer().failedMessageIds().isEmpty());

    // Another one fails and is deleted unsent.
    f.http.script(QStringLiteral("/messages/send"), ScriptedReply::json("{}", 503));
    f.record(480);
    // Local ids count downwards and are not reused: the first recording was -1, this one is -2.
    QTRY_VERIFY(f.composer().failedMessageIds().contains(-2));
    f.composer().discardFailedMessage(-2);
    QVERIFY(!f.model().containsId(-2));
    QVERIFY(f.composer().failedMessageIds().isEmpty());
    // One failed send, its retry and the second failure make three; discarding sends nothing.
    QCOMPARE(f.sentBodies().size(), 3);
  }

  void textInTheComposerSendsTextAndRecordsNothing() {
    VoiceFixture f;
    QVERIFY(f.ready(messages(1, 2)));
    // The surrounding spaces are there to be trimmed: the body must carry the bare word.
    f.composer().setText(QStringLiteral("  привет  "));
    f.recorder().handleVoicePressStart(QPointF(10, 10));
    QVERIFY(!f.recorder().isRecording());
    QCOMPARE(f.mic->starts, 0);
    // A release with no recording running must do nothing, so the body that follows is the text
    // alone.
    f.recorder().handleVoicePressEnd();
    f.composer().primaryAction();
    QTRY_COMPARE(f.sentBodies().size(), 1);
    QCOMPARE(f.sentBodies()[0].value("messageType").toString(), QStringLiteral("text"));
    QCOMPARE(f.sentBodies()[0].value("text").toString(), QStringLiteral("привет"));
  }

  void aLockedRecordingIsSentByThePrimaryButton() {
    VoiceFixture f;
    QVERIFY(f.ready(messages(1, 2)));
    QVERIFY(!f.composer().showsSendIcon());
    f.recorder().handleVoicePressStart(QPointF(17, 17));
    // Positions here are absolute. From (17, 17) to (20, -45) the pointer moves 3 sideways and 62
    // up, which is enough to lock.
    f.recorder().handleVoicePointerMove(QPointF(20, -45));
    QVERIFY(f.recorder().recordingLocked());
    QVERIFY(f.composer().showsSendIcon());
    // Once locked, letting go no longer ends the recording, so the sound fed after this line still
    // belongs to it.
    f.recorder().handleVoicePressEnd();
    f.mic->feed(tonePcm(2000));
    // The clock moves 40 ms further than the sound lasts. The 2040 expected below shows that the
    // duration is taken from the clock and not from the number of samples.
    f.t.clock.advance(2040ms);
    QVERIFY(f.recorder().isRecording());
    f.composer().primaryAction();
    QVERIFY(!f.recorder().isRecording());
    QVERIFY(!f.composer().showsSendIcon());
    QTRY_COMPARE(f.sentBodies().size(), 1);
    QCOMPARE(f.sentBodies()[0].value("voiceDurationMs").toInteger(), 2040);
  }

  void anotherPeerEndsRecordingAndPlayback() {
    VoiceFixture f;
    QJsonArray list = messages(1, 2);
    list.append(voiceMessage(3, kPeer, 4000, at(50)));
    QVERIFY(f.ready(list));
    f.playback().toggle(3);
    QTRY_VERIFY_WITH_TIMEOUT(f.playback().voicePlaying(), 15000);
    QVERIFY(f.playback().playerBarVisible());
    f.recorder().handleVoicePressStart(QPointF(17, 17));
    f.mic->feed(tonePcm(300));
    QVERIFY(f.recorder().isRecording());

    // The new peer's profile must be scripted before the parameters change, so that a request for
    // it finds its answer.
    f.http.script(QStringLiteral("/users/by-id/43"), peerProfile());
    ChatScreenParams params;
    params.peerUserId = 43;
    params.title = QStringLiteral("Boris");
    params.desktopMode = true;
    f.state->updateParameters(params);
    QTRY_VERIFY(!f.recorder().isRecording());
    QCOMPARE(f.mic->stops, 1);
    QTRY_VERIFY(!f.playback().hasActiveVoice());
    QVERIFY(!f.playback().playerBarVisible());
    // The interrupted recording is dropped: neither the old peer nor the new one receives it.
    QVERIFY(f.sentBodies().isEmpty());
  }

  void thePlayerBarFollowsTheList() {
    VoiceFixture f;
    QJsonArray list = messages(1, 2);
    list.append(voiceMessage(3, kOwn, 4000, at(50)));
    QVERIFY(f.ready(list));
    f.playback().toggle(3);
    QTRY_VERIFY_WITH_TIMEOUT(f.playback().voicePlaying(), 15000);
    QVERIFY(f.playback().playerBarVisible());
    QVERIFY(f.playback().metaLabel().startsWith(QStringLiteral("Вы ")));
    // Deleted on the server: the next page no longer has it.
    f.http.setDefaultReply(page(messages(1, 2), false));
    f.store().scheduleMessagesSync();
    f.t.clock.advance(900ms);
    QVERIFY(f.settle());
    QVERIFY(!f.model().containsId(3));
    QVERIFY(!f.playback().playerBarVisible());
  }

  void screenWithVoice_data() {
    QTest::addColumn<bool>("desktop");
    QTest::addColumn<bool>("russian");
    QTest::newRow("desktop ru") << true << true;
    QTest::newRow("desktop en") << true << false;
    QTest::newRow("mobile ru") << false << true;
    QTest::newRow("mobile en") << false << false;
  }

  void screenWithVoice() {
    QFETCH(bool, desktop);
    QFETCH(bool, russian);
    if (!russian)
      AppLanguage::instance()->setEnglish();
    VoiceFixture f;
    QJsonArray list = messages(1, 6);
    list.append(voiceMessage(7, kPeer, 12000, at(50)));
    list.append(voiceMessage(8, kOwn, 60000, at(51), true));
    // Has a duration but no audio, so the screen also draws a voice row with nothing to play.
    list.append(voiceMessage(9, kPeer, 3000, at(52), false));
    QVERIFY(f.ready(list, desktop));
    f.harness.resize(desktop ? QSize(1000, 720) : QSize(420, 780));
    QVERIFY(f.harness.load("Chat", "ChatScreen", f.state.get()));
    // Grabbing forces a frame to be rendered; the list controller is then given time to attach to
    // the view before the test goes on.
    f.harness.grab();
    QVERIFY(QTest::qWaitFor([&] { return f.state->listController()->isAttached(); }));

    // Playing the older voice message, paused a little way in; a failed recording of our own.
    f.playback().toggle(7);
    // Real playback time: the 12-second clip is let run past 1.2 seconds so that the pause falls
    // inside it and not at its start.
    QTRY_VERIFY_WITH_TIMEOUT(f.playback().voicePositionMs() > 1200, 15000);
    f.playback().togglePause();
    QTRY_VERIFY(f.playback().voicePaused());
    f.http.script(QStringLiteral("/messages/send"), ScriptedReply::json("{}", 500));
    f.record(2400);
    QTRY_VERIFY(f.composer().failedMessageIds().contains(-1));
    // And a recording running, held with the cancel armed.
    f.recorder().handleVoicePressStart(QPointF(17, 17));
    f.mic->feed(tonePcm(200));
    f.t.clock.advance(3360ms);
    // This call takes an offset from the press, not a position. Down 40 arms the cancel on desktop
    // and left 90 on mobile, each in the direction its layout uses.
    f.recorder().handleVoiceHoldMove(desktop ? QPointF(0, 40) : QPointF(-90, 0));
    QVERIFY(f.recorder().recordingCancelArmed());
    // The halo fades in over 120 ms.
    QQuickItem *halo = f.harness.find("recordingHalo");
    QVERIFY(halo);
    QTRY_VERIFY(halo->opacity() > 0.2);

    QQuickItem *bar = f.harness.find("voicePlayerBar");
    // The item exists in both layouts but is shown on desktop only, so visibility is compared and
    // not existence.
    QCOMPARE(bar->isVisible(), desktop);
    QQuickItem *slot = f.harness.find("recordingSlot");
    QVERIFY(slot && slot->isVisible());
    QVERIFY(!f.harness.find("composerField")->isVisible());
    const QStringList texts = f.harness.visibleTexts();
    // The 3360 ms on the clock are cut, not rounded: tenths on desktop give 00:03.3, hundredths on
    // mobile give 0:03,36.
    QVERIFY2(texts.contains(desktop ? QStringLiteral("00:03.3") : QStringLiteral("0:03,36")),
             qPrintable(texts.join(" | ")));
    if (desktop)
      QVERIFY(texts.contains(russian ? QStringLiteral("Отпустите — отмена") : QStringLiteral("Release to cancel")));
    else
      QVERIFY(texts.contains(russian ? QStringLiteral("Влево - отмена") : QStringLiteral("Swipe left to cancel")));
    // 00:12 belongs to message 7, and 00:02 is the failed recording of 2400 ms cut to whole
    // seconds.
    QVERIFY(texts.contains(QStringLiteral("00:12")));
    QVERIFY(texts.contains(QStringLiteral("00:02")));
    f.harness.savePng(QStringLiteral("voice_chat_%1_%2").arg(desktop ? "desktop" : "mobile", russian ? "ru" : "en"));

    // Releasing cancels; the row gives the field back.
    f.recorder().handleVoicePressEnd();
    QVERIFY(!f.recorder().isRecording());
    QTRY_VERIFY(f.harness.find("composerField")->isVisible());
    // The single body is the failed upload; the cancelled recording added none.
    QVERIFY(f.sentBodies().size() == 1);

    // The cross beside the not-sent mark deletes the failed recording.
    QQuickItem *discard = failedRowItem(f.harness, QStringLiteral("statusDiscardArea"));
    QVERIFY(discard && discard->isVisible());
    f.harness.click(discard);
    QTRY_VERIFY(!f.model().containsId(-1));
    QVERIFY2(f.harness.warnings().isEmpty(), qPrintable(f.harness.warnings().join('\n')));
  }
};

// The last test loads a QML screen, so this needs the main that creates a GUI application.
QTEST_MAIN(TestVoiceConversation)
#include "tst_voice_conversation.moc"
