#pragma once

#include <QByteArray>
#include <QObject>

#include <qcoro/qcorotask.h>

// Plays one in-memory sound file (a PCM WAV) at a time. Rate and volume are kept across plays;
// position changes and the end of the sound are signalled.
class AudioPlayer : public QObject {
  Q_OBJECT
public:
  using QObject::QObject;
  ~AudioPlayer() override = default;

  // Replaces whatever plays by these bytes and completes once the sound has started; throws
  // AudioError when there is no speaker or the bytes cannot be played.
  virtual QCoro::Task<> play(QByteArray bytes) = 0;
  virtual QCoro::Task<> stop() = 0;
  virtual QCoro::Task<> pause() = 0;
  virtual QCoro::Task<> resume() = 0;
  // A speed factor (1.0 is normal), applied now and to every later play.
  virtual QCoro::Task<> setPlaybackRate(double rate) = 0;
  // Linear, 0..1, applied now and to every later play.
  virtual QCoro::Task<> setVolume(double volume) = 0;

signals:
  void positionChanged(qint64 positionMs);
  // The sound played to its end (or broke off while playing).
  void completed();
};
