#pragma once

#include "audio_recorder.h"

#include <memory>

class QAudioSource;
class QIODevice;

// The desktop session's default microphone through Qt Multimedia (PulseAudio on Linux).
// "Permitted" means there is an input device that takes the voice format; without one the
// recorder refuses.
class QtAudioRecorder final : public AudioRecorder {
  Q_OBJECT
public:
  explicit QtAudioRecorder(QObject *parent = nullptr);
  ~QtAudioRecorder() override;

  QCoro::Task<bool> hasPermission() override;
  QCoro::Task<> startStream(AudioRecordConfig config) override;
  QCoro::Task<> stop() override;
  bool isRecording() const override { return m_device != nullptr; }

private:
  void readAvailable();
  void stopNow();

  std::unique_ptr<QAudioSource> m_source;
  QIODevice *m_device = nullptr; // owned by m_source
  QByteArray m_carry;            // the first byte of a sample whose second byte has not come yet
};
