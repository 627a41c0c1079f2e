#pragma once

#include <QByteArray>
#include <QObject>

#include <qcoro/qcorotask.h>

// How a recording is captured. Samples are always signed 16-bit little-endian PCM.
struct AudioRecordConfig {
  int sampleRate = 16000;
  int channelCount = 1;
  // Voice messages keep the microphone's sound as it is: no processing of any kind.
  bool autoGain = false;
  bool echoCancel = false;
  bool noiseSuppress = false;
};

// The microphone. A started stream delivers what is recorded as `chunkRecorded` signals, each
// holding whole samples, until it is stopped.
class AudioRecorder : public QObject {
  Q_OBJECT
public:
  using QObject::QObject;
  ~AudioRecorder() override = default;

  // Whether recording is permitted and there is a microphone to record from.
  virtual QCoro::Task<bool> hasPermission() = 0;
  // Starts capturing (a running stream is stopped first); throws AudioError when it cannot.
  virtual QCoro::Task<> startStream(AudioRecordConfig config) = 0;
  // Delivers what is still buffered, then stops; nothing happens when no stream runs.
  virtual QCoro::Task<> stop() = 0;
  virtual bool isRecording() const = 0;

signals:
  void chunkRecorded(const QByteArray &pcm);
};
