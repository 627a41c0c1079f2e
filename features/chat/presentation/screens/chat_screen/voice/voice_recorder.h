#pragma once

#include "audio_recorder.h"
#include "voice_recorder_host.h"

#include <QByteArray>
#include <QObject>
#include <QPointF>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

class Clock;
class ClockTimer;
struct AppContext;

// Voice recording in a conversation: press and hold the microphone button to record, slide up
// to lock (hands-free), slide away to arm cancelling, release to send. It owns the microphone
// and the recorded PCM, keeps the elapsed time and the blinking dot on the injected clock and
// smooths the input level for the button's halo. Sending goes through the host as a WAV file in
// Base64. Nothing here is ever reported to the user: refusals and failures end quietly.
class VoiceRecorder : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Owned by the conversation")
  Q_PROPERTY(bool isRecording READ isRecording NOTIFY recordingChanged)
  Q_PROPERTY(double recordingLevel READ recordingLevel NOTIFY levelChanged)
  Q_PROPERTY(qint64 recordingDurationMs READ recordingDurationMs NOTIFY durationChanged)
  Q_PROPERTY(QString durationText READ durationText NOTIFY durationChanged)
  Q_PROPERTY(QString durationTextMobile READ durationTextMobile NOTIFY durationChanged)
  Q_PROPERTY(bool recordingCancelArmed READ recordingCancelArmed NOTIFY cancelArmedChanged)
  Q_PROPERTY(bool recordingLocked READ recordingLocked NOTIFY lockedChanged)
  Q_PROPERTY(bool recordingDotVisible READ recordingDotVisible NOTIFY dotVisibleChanged)
  Q_PROPERTY(bool voicePressActive READ voicePressActive NOTIFY pressChanged)

public:
  static constexpr std::chrono::milliseconds kClockInterval{120};
  static constexpr std::chrono::milliseconds kBlinkInterval{520};

  // The microphone comes from the context's platform services; without one every press is
  // refused quietly.
  VoiceRecorder(const AppContext &context, VoiceRecorderHost &host, QObject *parent = nullptr);
  ~VoiceRecorder() override;

  // Pointer events of the primary button, in its own coordinates.
  Q_INVOKABLE void handleVoicePressStart(QPointF position);
  Q_INVOKABLE void handleVoicePointerMove(QPointF position);
  Q_INVOKABLE void handleVoicePressEnd();

  // Starts a recording when the composer is blank and none runs.
  void handleVoiceHoldStart();
  // Lock and cancel detection from the pointer's offset since the press.
  void handleVoiceHoldMove(QPointF offset);
  // Release: cancels when armed, otherwise stops and sends; a locked recording goes on.
  QCoro::Task<> handleVoiceHoldEnd();

  QCoro::Task<> startVoiceRecording();
  QCoro::Task<> stopAndSendVoiceRecording();
  QCoro::Task<> cancelVoiceRecording();
  // The same, for the view: the primary button of a locked recording and the cancel button.
  Q_INVOKABLE void stopAndSend();
  Q_INVOKABLE void cancel();

  // The desktop hint under a held recording.
  Q_INVOKABLE QString hintText(bool cancelArmed, bool isRu) const;

  bool isRecording() const { return m_isRecording; }
  double recordingLevel() const { return m_level; }
  qint64 recordingDurationMs() const { return m_durationMs; }
  QString durationText() const;
  QString durationTextMobile() const;
  bool recordingCancelArmed() const { return m_cancelArmed; }
  bool recordingLocked() const { return m_locked; }
  bool recordingDotVisible() const { return m_dotVisible; }
  bool voicePressActive() const { return m_pressActive; }
  bool hasMicrophone() const { return m_recorder != nullptr; }
  // PCM bytes recorded so far (absent between recordings).
  std::optional<qsizetype> bufferedBytes() const;

signals:
  void recordingChanged();
  void levelChanged();
  void durationChanged();
  void cancelArmedChanged();
  void lockedChanged();
  void dotVisibleChanged();
  void pressChanged();

private:
  void handleChunk(const QByteArray &pcm);
  void handleClockTick();
  void handleBlink();
  // Drops the stream subscription, both timers and the buffer.
  void releaseRecording();
  // Back to the idle display: not recording, level and time 0, not armed or locked, dot on.
  void resetRecordingState();
  void setRecording(bool recording);
  void setCancelArmed(bool armed);
  void setLocked(bool locked);
  void setDurationMs(qint64 ms);
  void setDotVisible(bool visible);
  void setLevel(double level);

  Clock &m_clock;
  VoiceRecorderHost &m_host;
  std::unique_ptr<AudioRecorder> m_recorder;
  bool m_isRecording = false;
  double m_level = 0;
  qint64 m_durationMs = 0;
  bool m_cancelArmed = false;
  bool m_locked = false;
  bool m_dotVisible = true;
  bool m_pressActive = false;
  std::optional<QPointF> m_pressOrigin;
  std::optional<QByteArray> m_pcm;
  QMetaObject::Connection m_subscription;
  qint64 m_startedAtMs = 0;
  std::unique_ptr<ClockTimer> m_clockTimer;
  std::unique_ptr<ClockTimer> m_blinkTimer;
};
