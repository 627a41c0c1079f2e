#pragma once

#include "audio_recorder.h"

#include <QByteArray>
#include <QString>

#include <optional>

// A microphone a test feeds by hand: PCM bytes or the sound of a WAV file arrive as chunks
// while a stream runs. The permission answer can be held back (as while a system prompt is
// open) and starting or stopping can be made to fail.
class FedMicrophone final : public AudioRecorder {
  Q_OBJECT
public:
  using AudioRecorder::AudioRecorder;

  QCoro::Task<bool> hasPermission() override;
  QCoro::Task<> startStream(AudioRecordConfig config) override;
  QCoro::Task<> stop() override;
  bool isRecording() const override { return m_running; }

  // Delivers these bytes as one chunk when a stream runs; yields whether it did.
  bool feed(const QByteArray &pcm);
  // Delivers the PCM of a WAV file (or raw PCM) in chunks of `chunkBytes`.
  bool feedFile(const QString &path, qsizetype chunkBytes = 3200);
  // Answers a held permission question.
  void answerPermission(bool permitted);

  bool permitted = true;
  bool holdPermission = false;
  bool failStart = false;
  bool failStop = false;
  // Delivered by `stop` before it completes, like a device's last buffer.
  QByteArray tailOnStop;
  int starts = 0;
  int stops = 0;
  std::optional<AudioRecordConfig> lastConfig;

signals:
  void permissionAnswered();

private:
  bool m_running = false;
  bool m_waiting = false;
  bool m_answer = false;
};
