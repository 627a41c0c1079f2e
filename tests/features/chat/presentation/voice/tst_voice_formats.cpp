// The pure parts of voice messages: the WAV file, Base64, input level, hold gesture, texts,
// waveform bars and bubble width.

#include "chat_message.h"
#include "voice_audio.h"
#include "voice_hold_gesture.h"
#include "voice_texts.h"
#include "voice_waveform.h"

#include <QTest>
#include <QtEndian>

#include <cmath>

namespace {

// Checks free functions and small value types with literal inputs, without server, clock or
// event-driven waiting. Samples written as numbers become PCM bytes, which go through the WAV and
// Base64 steps and end as waveform bars, so the later tests rely on the formats the earlier ones
// pin down. Table-driven tests keep their limits in the data rows, often with one value on each
// side of a threshold. The waveform cache is the one object here that keeps state between calls,
// and each test that uses it creates its own.
QByteArray pcmOf(std::initializer_list<qint16> samples) {
  QByteArray pcm(qsizetype(samples.size()) * 2, Qt::Uninitialized);
  qsizetype i = 0;
  for (qint16 s : samples)
    qToLittleEndian(s, pcm.data() + 2 * i++);
  return pcm;
}

// Reads at a raw offset with no bounds check, so the caller has to know that the array is long
// enough; the header test compares the size first.
quint32 le32(const QByteArray &bytes, int at) {
  return qFromLittleEndian<quint32>(bytes.constData() + at);
}
quint16 le16(const QByteArray &bytes, int at) {
  return qFromLittleEndian<quint16>(bytes.constData() + at);
}

// Sender 1 and receiver 2 are fixed, so passing 1 as the own user id makes the message one's own.
// Absent duration or audio stays absent and does not turn into zero or an empty string.
ChatMessage voiceMessage(qint64 id, std::optional<qint64> durationMs, std::optional<QString> base64) {
  ChatMessage::Fields f;
  f.id = id;
  f.senderUserId = 1;
  f.receiverUserId = 2;
  f.type = ChatMessageType::voice;
  f.voiceDurationMs = durationMs;
  f.voiceBase64 = std::move(base64);
  f.createdAt = QStringLiteral("2026-03-14T12:00:00Z");
  return ChatMessage(f);
}

} // namespace

class TestVoiceFormats : public QObject {
  Q_OBJECT

private slots:
  void wavHeaderOfOneSecondOfSilence() {
    // One second is 16000 samples of 2 bytes, 32000 in all. The header adds 44, and the RIFF size
    // at offset 4 leaves out the first 8 bytes: 32044 - 8 = 32036.
    const QByteArray pcm(32000, '\0');
    const QByteArray wav = VoiceAudio::buildWavBytes(pcm);
    QCOMPARE(wav.size(), 32044);
    QCOMPARE(wav.left(4), QByteArray("RIFF"));
    QCOMPARE(le32(wav, 4), 32036u);
    QCOMPARE(wav.mid(8, 8), QByteArray("WAVEfmt "));
    QCOMPARE(le32(wav, 16), 16u);
    // Format 1 is plain PCM, followed by one channel. The byte rate at offset 28 is 16000 × 2 =
    // 32000, and the block size at 32 is 2 bytes for one mono sample.
    QCOMPARE(le16(wav, 20), quint16(1));
    QCOMPARE(le16(wav, 22), quint16(1));
    QCOMPARE(le32(wav, 24), 16000u);
    QCOMPARE(le32(wav, 28), 32000u);
    QCOMPARE(le16(wav, 32), quint16(2));
    QCOMPARE(le16(wav, 34), quint16(16));
    QCOMPARE(wav.mid(36, 4), QByteArray("data"));
    QCOMPARE(le32(wav, 40), 32000u);
    QCOMPARE(wav.mid(44), pcm);
  }

  void wavOfNothingIsAHeaderAlone() {
    const QByteArray wav = VoiceAudio::buildWavBytes({});
    QCOMPARE(wav.size(), 44);
    QCOMPARE(le32(wav, 4), 36u);
    QCOMPARE(le32(wav, 40), 0u);
    // A bare header is no WAV to skip: it is read as PCM.
    QCOMPARE(VoiceAudio::pcmOf(wav).size(), 44);
    // With a single sample behind it the header is recognised and skipped, leaving 2 of the 46
    // bytes.
    QCOMPARE(VoiceAudio::pcmOf(VoiceAudio::buildWavBytes(pcmOf({7}))).size(), 2);
  }

  // The level is the square root of the largest magnitude over 32768. For the quarter row, 8192
  // outweighs 4000, 8192 / 32768 is 0.25 and its root is 0.5.
  void recordingLevel_data() {
    QTest::addColumn<QByteArray>("chunk");
    QTest::addColumn<double>("level");
    QTest::newRow("empty") << QByteArray() << 0.0;
    QTest::newRow("one byte") << QByteArray(1, '\x7f') << 0.0;
    QTest::newRow("silence") << pcmOf({0, 0, 0}) << 0.0;
    // The magnitude of -32768 does not fit a qint16, so it has to be taken in a wider type for
    // this row to reach exactly 1.
    QTest::newRow("loudest negative") << pcmOf({12, -32768, 100}) << 1.0;
    QTest::newRow("loudest positive") << pcmOf({32767}) << std::sqrt(32767 / 32768.0);
    QTest::newRow("quarter") << pcmOf({-8192, 4000}) << 0.5;
    // The odd trailing byte is no sample.
    QTest::newRow("odd tail") << (pcmOf({8192}) + QByteArray(1, '\x80')) << 0.5;
  }

  void recordingLevel() {
    QFETCH(QByteArray, chunk);
    QFETCH(double, level);
    QCOMPARE(VoiceAudio::computeRecordingLevel(chunk), level);
  }

  void levelSmoothingStaysInRange() {
    // The first argument weighs 0.45 and the second 0.55. Two inputs of 4 would blend to 4, so the
    // result is capped at 1.
    QCOMPARE(VoiceAudio::smoothRecordingLevel(0, 1), 0.55);
    QCOMPARE(VoiceAudio::smoothRecordingLevel(1, 0), 0.45);
    QCOMPARE(VoiceAudio::smoothRecordingLevel(1, 1), 1.0);
    QCOMPARE(VoiceAudio::smoothRecordingLevel(4, 4), 1.0);
  }

  void base64RoundTripsEveryTailLength() {
    // Lengths 0 to 8 meet each remainder of division by three, and so no padding, one sign and
    // two. For n = 1 the byte F0 encodes as 8A==, and the decoder must accept 8A as well.
    for (int n = 0; n < 9; ++n) {
      QByteArray bytes;
      for (int i = 0; i < n; ++i)
        bytes.append(char(0xF0 + i * 13));
      const QString text = VoiceAudio::encodeBase64(bytes);
      QCOMPARE(text, QString::fromLatin1(bytes.toBase64()));
      QCOMPARE(VoiceAudio::decodeBase64(text), std::optional<QByteArray>(bytes));
      QString unpadded = text;
      while (unpadded.endsWith(QLatin1Char('=')))
        unpadded.chop(1);
      QCOMPARE(VoiceAudio::decodeBase64(unpadded), std::optional<QByteArray>(bytes));
    }
  }

  void base64RefusesWhatIsNotStandard_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("url-safe") << QStringLiteral("ab-_");
    QTest::newRow("space") << QStringLiteral("ab cd");
    QTest::newRow("line feed") << QStringLiteral("abcd\nabcd");
    QTest::newRow("non-ASCII") << QStringLiteral("abcé");
    // The low byte of U+0141 is 0x41, the letter A. A decoder that narrowed characters before
    // checking them would read this as the valid text Abcd.
    QTest::newRow("wide char aliasing a letter") << QString(QChar(0x0141)) + QStringLiteral("bcd");
    QTest::newRow("inner padding") << QStringLiteral("ab=cabcd");
    // Four characters make a full group and the fifth carries only 6 bits, too few for a byte, so
    // the length alone is reason to refuse. The same holds for the lone letter in the next row.
    QTest::newRow("one dangling char") << QStringLiteral("abcde");
    QTest::newRow("too much padding") << QStringLiteral("a===");
  }

  void base64RefusesWhatIsNotStandard() {
    QFETCH(QString, text);
    QVERIFY(!VoiceAudio::decodeBase64(text));
  }

  // Offsets are measured from the press, with y growing downwards, so up is negative. The rows put
  // the lock threshold between 55 and 60 up and its sideways limit between 42 and 43, the same in
  // both layouts. Cancelling differs: desktop reacts to moving down or to either side, mobile to
  // the left alone.
  void holdGesture_data() {
    QTest::addColumn<QPointF>("offset");
    QTest::addColumn<bool>("desktop");
    QTest::addColumn<bool>("lock");
    QTest::addColumn<bool>("cancelArmed");
    QTest::newRow("up 60, 40 sideways locks") << QPointF(40, -60) << true << true << false;
    QTest::newRow("up 60, -42 sideways locks") << QPointF(-42, -60) << false << true << false;
    QTest::newRow("up 60, 43 sideways does not lock") << QPointF(43, -60) << false << false << false;
    QTest::newRow("up 55 does not lock") << QPointF(0, -55) << true << false << false;
    QTest::newRow("desktop: down 30 arms") << QPointF(0, 30) << true << false << true;
    QTest::newRow("desktop: down 27 does not") << QPointF(0, 27) << true << false << false;
    QTest::newRow("desktop: right 80 arms") << QPointF(80, 0) << true << false << true;
    QTest::newRow("desktop: left 80 arms") << QPointF(-80, 0) << true << false << true;
    QTest::newRow("desktop: up-and-aside 43 does not arm") << QPointF(43, -60) << true << false << false;
    // High enough to lock but too far aside, so the sideways distance decides and arms the cancel.
    QTest::newRow("desktop: far up and far aside arms") << QPointF(90, -70) << true << false << true;
    QTest::newRow("mobile: left 80 arms") << QPointF(-80, 10) << false << false << true;
    // On mobile the leftward swipe tolerates some vertical drift: 52 still arms, 60 no longer
    // does.
    QTest::newRow("mobile: left 80, 60 drift does not") << QPointF(-80, 60) << false << false << false;
    QTest::newRow("mobile: left 80, 52 drift arms") << QPointF(-80, -52) << false << false << true;
    QTest::newRow("mobile: right 80 does not") << QPointF(80, 0) << false << false << false;
    QTest::newRow("mobile: down 30 does not") << QPointF(0, 30) << false << false << false;
  }

  void holdGesture() {
    QFETCH(QPointF, offset);
    QFETCH(bool, desktop);
    QFETCH(bool, lock);
    QFETCH(bool, cancelArmed);
    // No row expects both flags at once: a gesture that locks leaves the cancel unarmed.
    const VoiceHoldGesture::Outcome outcome = VoiceHoldGesture::classify(offset, desktop);
    QCOMPARE(outcome.lock, lock);
    QCOMPARE(outcome.cancelArmed, cancelArmed);
  }

  void durationTexts_data() {
    QTest::addColumn<qint64>("ms");
    QTest::addColumn<QString>("desktop");
    QTest::addColumn<QString>("mobile");
    QTest::addColumn<QString>("voice");
    // Fractions are cut, not rounded: 65432 ms is 1 min 5.432 s, shown as .4 on desktop and ,43 on
    // mobile. The literals are stored as QString, which matches the column type.
    QTest::newRow("65432") << qint64(65432) << "01:05.4"
                           << "1:05,43"
                           << "01:05";
    // Hours are dropped: 62 minutes show as 02, so the texts repeat after an hour.
    QTest::newRow("1 h 2 min 3.456 s") << qint64(3723456) << "02:03.4"
                                       << "2:03,45"
                                       << "02:03";
    QTest::newRow("zero") << qint64(0) << "00:00.0"
                          << "0:00,00"
                          << "00:00";
    // Negative durations are treated as zero.
    QTest::newRow("negative") << qint64(-5000) << "00:00.0"
                              << "0:00,00"
                              << "00:00";
    // Rounding would turn this into a full minute; cutting keeps it at 59 seconds in all three
    // texts.
    QTest::newRow("59.999 s") << qint64(59999) << "00:59.9"
                              << "0:59,99"
                              << "00:59";
    QTest::newRow("12 min") << qint64(720000) << "12:00.0"
                            << "12:00,00"
                            << "12:00";
  }

  void durationTexts() {
    QFETCH(qint64, ms);
    QFETCH(QString, desktop);
    QFETCH(QString, mobile);
    QFETCH(QString, voice);
    QCOMPARE(VoiceTexts::formatRecordingDuration(ms), desktop);
    QCOMPARE(VoiceTexts::formatRecordingDurationMobile(ms), mobile);
    QCOMPARE(VoiceTexts::formatVoiceDuration(ms), voice);
  }

  void recordingHint_data() {
    QTest::addColumn<bool>("cancelArmed");
    QTest::addColumn<bool>("isRu");
    QTest::addColumn<QString>("hint");
    QTest::newRow("armed, ru") << true << true << "Отпустите — отмена";
    QTest::newRow("not armed, ru") << false << true << "Для отмены отпустите курсор вне поля";
    QTest::newRow("armed, en") << true << false << "Release to cancel";
    QTest::newRow("not armed, en") << false << false << "Release outside to cancel";
  }

  void recordingHint() {
    QFETCH(bool, cancelArmed);
    QFETCH(bool, isRu);
    QFETCH(QString, hint);
    QCOMPARE(VoiceTexts::recordingHintText(cancelArmed, isRu), hint);
  }

  void rateTexts() {
    QStringList en, ru;
    for (double rate : VoiceTexts::playbackRates()) {
      en << VoiceTexts::playbackRateMenuItemText(false, rate);
      ru << VoiceTexts::playbackRateMenuItemText(true, rate);
    }
    QCOMPARE(en, QStringList(
                     {"0.5x Slow", "1.0x Default", "1.2x Faster", "1.5x Fast", "1.7x Very fast", "2.0x Ultra fast"}));
    QCOMPARE(ru, QStringList({"0.5x Медленно", "1.0x По умолчанию", "1.2x Ускоренно", "1.5x Быстро",
                              "1.7x Очень быстро", "2.0x Сверхбыстро"}));
    QCOMPARE(VoiceTexts::playbackRateButtonText(1.7), QStringLiteral("1.7x"));
    QCOMPARE(VoiceTexts::playbackRateButtonText(1.0), QStringLiteral("1.0x"));
    // Rates are compared with a tolerance, since they are doubles: 0.005 apart still counts as the
    // same rate, 0.2 apart does not.
    QVERIFY(VoiceTexts::isCurrentRate(1.7, 1.705));
    QVERIFY(!VoiceTexts::isCurrentRate(1.5, 1.7));
  }

  void metaLabel() {
    // The moments are built in local time and converted to UTC, so the expected hours hold in
    // whatever zone the test runs. A fixed now keeps the today case independent of the real date.
    const QDateTime now = QDateTime(QDate(2026, 3, 14), QTime(15, 0), Qt::LocalTime).toUTC();
    ChatMessage::Fields f = voiceMessage(5, 1000, std::nullopt).fields();
    f.createdAt = QDateTime(QDate(2026, 3, 14), QTime(9, 5), Qt::LocalTime).toUTC().toString(Qt::ISODate);
    const ChatMessage today(f);
    QCOMPARE(VoiceTexts::voicePlaybackMetaLabel(today, 1, QStringLiteral("Anna"), now, false),
             QStringLiteral("You today at 09:05"));
    QCOMPARE(VoiceTexts::voicePlaybackMetaLabel(today, 2, QStringLiteral("Anna"), now, true),
             QStringLiteral("Anna сегодня в 09:05"));
    // The composer's own times carry microseconds.
    f.createdAt = QDateTime(QDate(2026, 2, 3), QTime(23, 59, 1), Qt::LocalTime).toUTC().toString(Qt::ISODate);
    // Inserts the fraction before the closing Z, turning :01Z into :01.123456Z.
    f.createdAt.insert(f.createdAt.size() - 1, QStringLiteral(".123456"));
    QCOMPARE(VoiceTexts::voicePlaybackMetaLabel(ChatMessage(f), 2, QStringLiteral("Anna"), now, false),
             QStringLiteral("Anna 03.02.2026 at 23:59"));
    // A time that cannot be parsed leaves the name alone, with no date and no trailing space.
    // Without an own user id the message counts as the other person's.
    f.createdAt = QStringLiteral("yesterday");
    QCOMPARE(VoiceTexts::voicePlaybackMetaLabel(ChatMessage(f), std::nullopt, QStringLiteral("Anna"), now, true),
             QStringLiteral("Anna"));
  }

  // The bar count is 28 plus the duration divided by 850 ms and rounded, at most 56: 10000 / 850
  // is 11.8, so 12 more make 40. The widths fit 150 plus 3.2 per second, held between 168 and 290:
  // ten seconds give 182, a minute would give 342 and is cut to 290.
  void barCountAndWidth_data() {
    QTest::addColumn<std::optional<qint64>>("durationMs");
    QTest::addColumn<int>("bars");
    QTest::addColumn<double>("width");
    QTest::newRow("absent") << std::optional<qint64>() << 28 << 168.0;
    QTest::newRow("60 s") << std::optional<qint64>(60000) << 56 << 290.0;
    QTest::newRow("short") << std::optional<qint64>(1200) << 29 << 168.0;
    QTest::newRow("negative") << std::optional<qint64>(-4000) << 28 << 168.0;
    // 425 / 850 is a half and rounds up.
    QTest::newRow("half a bar") << std::optional<qint64>(425) << 29 << 168.0;
    QTest::newRow("424") << std::optional<qint64>(424) << 28 << 168.0;
    QTest::newRow("10 s") << std::optional<qint64>(10000) << 40 << 182.0;
    // 23375 / 850 is exactly 27.5, which rounds up to 28 and reaches the limit of 56 bars while
    // the width is still growing.
    QTest::newRow("23.4 s") << std::optional<qint64>(23375) << 56 << 224.8;
    QTest::newRow("an hour") << std::optional<qint64>(3600000) << 56 << 290.0;
  }

  void barCountAndWidth() {
    QFETCH(std::optional<qint64>, durationMs);
    QFETCH(int, bars);
    QFETCH(double, width);
    QCOMPARE(VoiceWaveform::barCount(durationMs), bars);
    QCOMPARE(VoiceWaveform::bubbleWidth(durationMs), width);
  }

  void waveformHeightsFollowTheSamples() {
    // 28 bars over 56 samples, two samples a bar: bar 0 silent, bar 1 at full scale, bar 2 with
    // one sample at a quarter of full scale.
    QList<qint16> samples(56, 0);
    // With two samples a bar, indexes 2 and 3 form bar 1 and index 4 opens bar 2, whose second
    // sample stays zero.
    samples[2] = -32768;
    samples[3] = -32768;
    samples[4] = 8192;
    const QByteArray pcm(reinterpret_cast<const char *>(samples.constData()), samples.size() * 2);
    const QList<double> bars = *VoiceWaveform::barsFromPcm(pcm, 28);
    QCOMPARE(bars.size(), 28);
    QCOMPARE(bars[0], VoiceWaveform::kSilentBar);
    QCOMPARE(bars[1], 1.0);
    // Bar 2 averages the squares of 0.25 and 0, so its rms is about 0.177. Weighted with the peak
    // of 0.25 that makes about 0.682, and the power of 0.82 lifts it to about 0.73. For bar 1 the
    // same sum is 3.3, which is capped at 1.
    const double rms = std::sqrt((0.25 * 0.25) / 2);
    QCOMPARE(bars[2], std::pow(1.95 * rms + 1.35 * 0.25, 0.82));
    for (int i = 3; i < 28; ++i)
      QCOMPARE(bars[i], VoiceWaveform::kSilentBar);

    // Fewer samples than bars: one sample a bar, the rest at the silent height.
    const QList<double> few = *VoiceWaveform::barsFromPcm(pcmOf({-32768, 0, 32767}), 28);
    QCOMPARE(few[0], 1.0);
    QCOMPARE(few[1], VoiceWaveform::kSilentBar);
    QCOMPARE(few[27], VoiceWaveform::kSilentBar);
  }

  void waveformFromBase64ReadsTheWav() {
    const QByteArray loud = pcmOf({-32768, -32768, -32768, -32768});
    const QString base64 = VoiceAudio::encodeBase64(VoiceAudio::buildWavBytes(loud));
    const QList<double> bars = VoiceWaveform::computeBars(base64, 28);
    QCOMPARE(bars.size(), 28);
    QCOMPARE(bars[0], 1.0);
    // Raw PCM without a header is read whole.
    QCOMPARE(VoiceWaveform::computeBars(VoiceAudio::encodeBase64(loud), 28)[3], 1.0);
  }

  void waveformPlaceholder_data() {
    QTest::addColumn<QString>("base64");
    QTest::newRow("empty") << QString();
    QTest::newRow("not base64") << QStringLiteral("***");
    // Three bytes contain one whole sample, yet the result is still the placeholder.
    QTest::newRow("three bytes") << VoiceAudio::encodeBase64(QByteArray("abc"));
    QTest::newRow("header and one byte") << VoiceAudio::encodeBase64(VoiceAudio::buildWavBytes(QByteArray(1, 'x')));
  }

  void waveformPlaceholder() {
    QFETCH(QString, base64);
    // The placeholder comes back in its own length and not stretched to the 40 bars asked for. A
    // caller must not take the size of the result for the requested count; spread() does the
    // stretching.
    QCOMPARE(VoiceWaveform::computeBars(base64, 40), VoiceWaveform::placeholder());
  }

  void placeholderSpreadsOverEveryBarCount() {
    const QList<double> &shape = VoiceWaveform::placeholder();
    for (int count = VoiceWaveform::kMinBars; count <= VoiceWaveform::kMaxBars; ++count) {
      const QList<double> bars = VoiceWaveform::spread(shape, count);
      QCOMPARE(bars.size(), count);
      QCOMPARE(bars.first(), shape.first());
      QCOMPARE(bars.last(), shape.last());
      // Every value of the shape shows, in order.
      QList<double> seen;
      // Collapses runs of equal values, so stretching may repeat a value but not skip or reorder
      // one. This works as long as neighbouring values of the shape differ.
      for (double v : bars)
        if (seen.isEmpty() || seen.last() != v)
          seen.append(v);
      QCOMPARE(seen, shape);
    }
    // An empty shape has no values to repeat and gives bars of silent height.
    QCOMPARE(VoiceWaveform::spread({}, 30), QList<double>(30, VoiceWaveform::kSilentBar));
  }

  void barDrawing() {
    QCOMPARE(VoiceWaveform::barPixelHeight(1.0), 19.0);
    // Even a bar of height zero is drawn 2 pixels high, so silence remains visible.
    QCOMPARE(VoiceWaveform::barPixelHeight(0.0), 2.0);
    // Half of the duration fills half of the bars, 20 of 40. Positions beyond the end or below
    // zero are held to the range from 0 to the bar count.
    QCOMPARE(VoiceWaveform::playedBars(5000, 10000, 40), 20);
    QCOMPARE(VoiceWaveform::playedBars(20000, 10000, 40), 40);
    QCOMPARE(VoiceWaveform::playedBars(-3, 10000, 40), 0);
    // Without a duration any position counts as the end.
    QCOMPARE(VoiceWaveform::playedBars(1, std::nullopt, 28), 28);
  }

  void waveformCacheKeysByBarCountAndMessage() {
    VoiceWaveformCache cache;
    const ChatMessage silent = voiceMessage(7, 2000, VoiceAudio::encodeBase64(QByteArray(400, '\0')));
    const QList<double> first = cache.bars(silent, 30);
    QCOMPARE(first.size(), 30);
    // A later copy with other audio under the same key gets what was computed first.
    const ChatMessage replaced = voiceMessage(7, 2000, std::nullopt);
    QCOMPARE(cache.bars(replaced, 30), first);
    // Another bar count is another key, so this one is computed anew, from a message that has no
    // audio. The size of 2 below shows that a placeholder result is cached too.
    QCOMPARE(cache.bars(replaced, 31), VoiceWaveform::placeholder());
    QCOMPARE(cache.size(), 2);
  }

  void waveformsOfLargeIdsStayApart() {
    // 5 and 5 + 2^61 differ by a multiple of 2^64 / 1000: a key of count + id × 1000 mixes them up.
    VoiceWaveformCache cache;
    const qint64 small = 5;
    // 2^61 × 1000 equals 125 × 2^64 and wraps to zero in 64 bits, so with 30 bars both ids would
    // get the key 5030.
    const qint64 large = small + (qint64(1) << 61);
    QByteArray loud;
    // The pairs 00 7F read as little-endian 0x7F00, or 32512, close to full scale. Repeated twice,
    // the data is 800 bytes long, the same as the silent message, so the two differ in loudness
    // alone.
    for (int i = 0; i < 400; ++i)
      loud.append(i % 2 ? '\x7f' : '\x00');
    const QList<double> quiet =
        cache.bars(voiceMessage(small, 2000, VoiceAudio::encodeBase64(QByteArray(800, '\0'))), 30);
    const QList<double> noisy = cache.bars(voiceMessage(large, 2000, VoiceAudio::encodeBase64(loud.repeated(2))), 30);
    // With a shared key the second call would have returned the silent bars of the first.
    QVERIFY(quiet != noisy);
    QCOMPARE(cache.size(), 2);
  }
};

// Nothing here opens a window, so a core application without a GUI is enough.
QTEST_GUILESS_MAIN(TestVoiceFormats)
#include "tst_voice_formats.moc"
