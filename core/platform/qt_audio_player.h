#pragma once

#include "audio_player.h"

#include <QMediaPlayer>

#include <memory>

class QAudioOutput;
class QBuffer;

// In-memory sound through Qt Multimedia's media player on the default speaker. The player is
// made on the first play, so a conversation that never plays costs nothing; without any speaker
// `play` fails and nothing else is touched.
class QtAudioPlayer final : public AudioPlayer {
  Q_OBJECT
public:
  explicit QtAudioPlayer(QObject *parent = nullptr);
  ~QtAudioPlayer() override;

  QCoro::Task<> play(QByteArray bytes) override;
  QCoro::Task<> stop() override;
  QCoro::Task<> pause() override;
  QCoro::Task<> resume() override;
  QCoro::Task<> setPlaybackRate(double rate) override;
  QCoro::Task<> setVolume(double volume) override;

  double playbackRate() const { return m_rate; }
  double volume() const { return m_volume; }

signals:
  // The sound being started has started, or failed to (then `m_startError` says why).
  void startSettled();

private:
  void ensurePlayer();
  void handleMediaStatus(QMediaPlayer::MediaStatus status);
  void handleError(QMediaPlayer::Error error, const QString &text);
  void applyRate();
  void releaseSource();
  void settleStart(QString error);

  // Destroyed in reverse: the player first, then its output, then the bytes it read.
  std::unique_ptr<QBuffer> m_source;
  std::unique_ptr<QAudioOutput> m_output;
  std::unique_ptr<QMediaPlayer> m_player;
  double m_rate = 1.0;
  double m_volume = 1.0;
  bool m_starting = false;
  QString m_startError;
  // Counts plays, so the end of an earlier sound never reaches a later one.
  quint64 m_generation = 0;
};
