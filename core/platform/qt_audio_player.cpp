/*
 * Plays a sound held in memory and turns the media player's signals into awaitable calls. A play
 * loads the bytes, then waits until the status or error handler settles the start; a failed start
 * is thrown from play, while an end or an error after that is reported through completed(). The
 * buffer in m_source must outlive the player's use of it, and its presence means that a sound is
 * loaded.
 */
#include "qt_audio_player.h"

#include "audio_error.h"
#include "await_signal.h"
#include "media_backend.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QBuffer>
#include <QMediaDevices>
#include <QPointer>

#include <algorithm>

QtAudioPlayer::QtAudioPlayer(QObject *parent) : AudioPlayer(parent) {
  selectMediaBackend();
}

QtAudioPlayer::~QtAudioPlayer() {
  if (m_player) {
    // Cut the signals first, so that stopping cannot run handlers on an object being destroyed.
    m_player->disconnect(this);
    m_player->stop();
  }
}

void QtAudioPlayer::ensurePlayer() {
  if (m_player)
    return;
  m_output = std::make_unique<QAudioOutput>();
  m_output->setVolume(float(m_volume));
  m_player = std::make_unique<QMediaPlayer>();
  m_player->setAudioOutput(m_output.get());
  QObject::connect(m_player.get(), &QMediaPlayer::mediaStatusChanged, this, &QtAudioPlayer::handleMediaStatus);
  QObject::connect(m_player.get(), &QMediaPlayer::errorOccurred, this, &QtAudioPlayer::handleError);
  QObject::connect(m_player.get(), &QMediaPlayer::positionChanged, this, [this](qint64 position) {
    if (m_source)
      emit positionChanged(position);
  });
}

QCoro::Task<> QtAudioPlayer::play(QByteArray bytes) {
  const QAudioDevice speaker = QMediaDevices::defaultAudioOutput();
  if (speaker.isNull())
    throw AudioError("no speaker");
  ensurePlayer();
  m_output->setDevice(speaker);
  // From here a queued end of the previous sound no longer matches and is dropped.
  ++m_generation;
  m_player->stop();
  auto source = std::make_unique<QBuffer>();
  source->setData(bytes);
  source->open(QIODevice::ReadOnly);
  // The file name tells the backend what kind of data the stream holds.
  m_player->setSourceDevice(source.get(), QUrl(QStringLiteral("voice.wav")));
  // The previous buffer is freed only now, after the player has moved to the new one.
  m_source = std::move(source);
  // Set before play(), since the outcome may arrive inside that call; m_starting is then false
  // again and the wait is skipped.
  m_starting = true;
  m_startError.clear();
  QPointer self(this);
  m_player->play();
  if (m_starting)
    co_await awaitSignal(this, &QtAudioPlayer::startSettled);
  // The player may have been destroyed during the wait, so no member is touched before this check.
  if (!self)
    co_return;
  if (!m_startError.isEmpty()) {
    const std::string reason = m_startError.toStdString();
    releaseSource();
    throw AudioError(reason);
  }
}

void QtAudioPlayer::settleStart(QString error) {
  // The first outcome wins; later ones for the same start are ignored.
  if (!m_starting)
    return;
  m_starting = false;
  m_startError = std::move(error);
  emit startSettled();
}

void QtAudioPlayer::handleMediaStatus(QMediaPlayer::MediaStatus status) {
  switch (status) {
  case QMediaPlayer::LoadedMedia:
  case QMediaPlayer::BufferedMedia:
    applyRate();
    settleStart({});
    break;
  case QMediaPlayer::InvalidMedia:
    settleStart(QStringLiteral("the sound cannot be played"));
    break;
  case QMediaPlayer::EndOfMedia: {
    settleStart({});
    // Reported after the current call stack, so a play that just started has settled first.
    const quint64 generation = m_generation;
    QMetaObject::invokeMethod(
        this,
        [this, generation] {
          // If sound 3 ends and a new play raises the generation to 4 before this runs, nothing is
          // emitted.
          if (generation == m_generation && m_source)
            emit completed();
        },
        Qt::QueuedConnection);
    break;
  }
  default:
    break;
  }
}

void QtAudioPlayer::handleError(QMediaPlayer::Error error, const QString &text) {
  if (error == QMediaPlayer::NoError)
    return;
  if (m_starting) {
    settleStart(text.isEmpty() ? QStringLiteral("the sound cannot be played") : text);
    return;
  }
  // An error in mid-sound ends it like a normal finish, so listeners are not left waiting.
  if (m_source && m_player->playbackState() != QMediaPlayer::StoppedState) {
    m_player->stop();
    emit completed();
  }
}

void QtAudioPlayer::applyRate() {
  if (!m_player)
    return;
  // The backend forgets the rate with every new source while the front end remembers it, so
  // the rate is set anew once the sound is loaded.
  m_player->setPlaybackRate(1.0);
  // Going through 1.0 first makes a rate of 1.5 a change even when the player already reports 1.5.
  if (m_rate != 1.0)
    m_player->setPlaybackRate(m_rate);
}

QCoro::Task<> QtAudioPlayer::stop() {
  ++m_generation;
  // A play still waiting for its start wakes up and throws "stopped".
  settleStart(QStringLiteral("stopped"));
  releaseSource();
  co_return;
}

void QtAudioPlayer::releaseSource() {
  if (m_player) {
    m_player->stop();
    // The player lets go of the bytes before they are dropped.
    m_player->setSource(QUrl());
  }
  m_source.reset();
}

QCoro::Task<> QtAudioPlayer::pause() {
  if (m_player && m_source)
    m_player->pause();
  co_return;
}

QCoro::Task<> QtAudioPlayer::resume() {
  if (m_player && m_source)
    m_player->play();
  co_return;
}

QCoro::Task<> QtAudioPlayer::setPlaybackRate(double rate) {
  // Zero, negative and NaN rates become 1.0.
  m_rate = rate > 0 ? rate : 1.0;
  // While the sound is loading the rate is only stored; applyRate() sets it once loading is done.
  if (m_player && m_source && m_player->mediaStatus() != QMediaPlayer::LoadingMedia)
    m_player->setPlaybackRate(m_rate);
  co_return;
}

QCoro::Task<> QtAudioPlayer::setVolume(double volume) {
  m_volume = std::clamp(volume, 0.0, 1.0);
  if (m_output)
    m_output->setVolume(float(m_volume));
  co_return;
}
