#include "voice_recorder.h"

#include "app_context.h"
#include "clock.h"
#include "platform_services.h"
#include "voice_audio.h"
#include "voice_hold_gesture.h"
#include "voice_texts.h"

#include "dropped_task.h"

#include <QPointer>

VoiceRecorder::VoiceRecorder(const AppContext &context, VoiceRecorderHost &host, QObject *parent)
    : QObject(parent), m_clock(*context.clock), m_host(host) {
  if (context.platform && context.platform->makeAudioRecorder)
    m_recorder = context.platform->makeAudioRecorder();
}

VoiceRecorder::~VoiceRecorder() {
  // The microphone goes with the conversation; whatever was recorded is dropped unsent.
  releaseRecording();
  m_recorder.reset();
}

void VoiceRecorder::handleVoicePressStart(QPointF position) {
  m_pressActive = true;
  m_pressOrigin = position;
  emit pressChanged();
  handleVoiceHoldStart();
}

void VoiceRecorder::handleVoicePointerMove(QPointF position) {
  if (m_pressActive && m_pressOrigin)
    handleVoiceHoldMove(position - *m_pressOrigin);
}

void VoiceRecorder::handleVoicePressEnd() {
  const bool wasActive = m_pressActive;
  m_pressActive = false;
  m_pressOrigin.reset();
  if (wasActive)
    emit pressChanged();
  runDropped(handleVoiceHoldEnd());
}

void VoiceRecorder::handleVoiceHoldStart() {
  if (!m_host.composerIsBlank() || m_isRecording)
    return;
  runDropped(startVoiceRecording());
}

void VoiceRecorder::handleVoiceHoldMove(QPointF offset) {
  if (!m_isRecording || m_locked)
    return;
  const VoiceHoldGesture::Outcome outcome = VoiceHoldGesture::classify(offset, m_host.desktopMode());
  if (outcome.lock) {
    setCancelArmed(false);
    setLocked(true);
    return;
  }
  setCancelArmed(outcome.cancelArmed);
}

QCoro::Task<> VoiceRecorder::handleVoiceHoldEnd() {
  if (!m_isRecording || m_locked)
    co_return;
  if (m_cancelArmed)
    co_await cancelVoiceRecording();
  else
    co_await stopAndSendVoiceRecording();
}

QCoro::Task<> VoiceRecorder::startVoiceRecording() {
  if (m_isRecording || !m_recorder)
    co_return;
  QPointer self(this);
  AudioRecorder *recorder = m_recorder.get();
  bool permitted = false;
  try {
    permitted = co_await recorder->hasPermission();
  } catch (...) {
    permitted = false;
  }
  if (!self || !permitted)
    co_return;
  m_host.voiceRecordingStarting();
  m_pcm = QByteArray();
  m_pcm->reserve(64 * 1024);
  setDurationMs(0);
  setCancelArmed(false);
  setLocked(false);
  setDotVisible(true);
  try {
    co_await recorder->startStream(AudioRecordConfig{});
  } catch (...) {
    if (self)
      releaseRecording();
    co_return;
  }
  if (!self)
    co_return;
  QObject::disconnect(m_subscription);
  m_subscription = QObject::connect(recorder, &AudioRecorder::chunkRecorded, this, &VoiceRecorder::handleChunk);

  m_startedAtMs = m_clock.nowMs();
  m_clockTimer = m_clock.createTimer();
  QObject::connect(m_clockTimer.get(), &ClockTimer::timeout, this, &VoiceRecorder::handleClockTick);
  m_clockTimer->start(kClockInterval);
  m_blinkTimer = m_clock.createTimer();
  QObject::connect(m_blinkTimer.get(), &ClockTimer::timeout, this, &VoiceRecorder::handleBlink);
  m_blinkTimer->start(kBlinkInterval);

  setLevel(0);
  setDurationMs(0);
  setCancelArmed(false);
  setLocked(false);
  setDotVisible(true);
  setRecording(true);
}

QCoro::Task<> VoiceRecorder::stopAndSendVoiceRecording() {
  if (!m_isRecording)
    co_return;
  QPointer self(this);
  try {
    // What the microphone still holds arrives before the stop completes.
    co_await m_recorder->stop();
  } catch (...) {
    if (self) {
      releaseRecording();
      resetRecordingState();
    }
    co_return;
  }
  if (!self)
    co_return;
  QObject::disconnect(m_subscription);
  const QByteArray pcm = m_pcm.value_or(QByteArray());
  const qint64 durationMs = m_durationMs;
  releaseRecording();
  // The display is free again before the upload, so a new recording may start meanwhile.
  resetRecordingState();

  // A hold shorter than the first clock tick has no duration and is dropped.
  if (!m_host.ownUserId() || pcm.isEmpty() || durationMs < 1)
    co_return;
  VoiceClip clip{VoiceAudio::encodeBase64(VoiceAudio::buildWavBytes(pcm)), durationMs};
  try {
    co_await m_host.sendVoiceMessage(std::move(clip));
  } catch (...) {
    // Not a reason to touch the display: it may show the next recording by now.
  }
}

QCoro::Task<> VoiceRecorder::cancelVoiceRecording() {
  if (!m_isRecording && !m_subscription)
    co_return;
  QPointer self(this);
  if (m_recorder) {
    try {
      co_await m_recorder->stop();
    } catch (...) {
    }
  }
  if (!self)
    co_return;
  releaseRecording();
  resetRecordingState();
}

void VoiceRecorder::stopAndSend() {
  runDropped(stopAndSendVoiceRecording());
}

void VoiceRecorder::cancel() {
  runDropped(cancelVoiceRecording());
}

QString VoiceRecorder::hintText(bool cancelArmed, bool isRu) const {
  return VoiceTexts::recordingHintText(cancelArmed, isRu);
}

QString VoiceRecorder::durationText() const {
  return VoiceTexts::formatRecordingDuration(m_durationMs);
}

QString VoiceRecorder::durationTextMobile() const {
  return VoiceTexts::formatRecordingDurationMobile(m_durationMs);
}

std::optional<qsizetype> VoiceRecorder::bufferedBytes() const {
  if (!m_pcm)
    return std::nullopt;
  return m_pcm->size();
}

void VoiceRecorder::handleChunk(const QByteArray &pcm) {
  if (m_pcm)
    m_pcm->append(pcm);
  const double level = VoiceAudio::computeRecordingLevel(pcm);
  if (m_isRecording)
    setLevel(VoiceAudio::smoothRecordingLevel(m_level, level));
}

void VoiceRecorder::handleClockTick() {
  if (m_isRecording)
    setDurationMs(m_clock.nowMs() - m_startedAtMs);
}

void VoiceRecorder::handleBlink() {
  if (m_isRecording)
    setDotVisible(!m_dotVisible);
}

void VoiceRecorder::releaseRecording() {
  QObject::disconnect(m_subscription);
  m_subscription = {};
  m_clockTimer.reset();
  m_blinkTimer.reset();
  m_pcm.reset();
}

void VoiceRecorder::resetRecordingState() {
  setLevel(0);
  setDurationMs(0);
  setCancelArmed(false);
  setLocked(false);
  setDotVisible(true);
  setRecording(false);
}

void VoiceRecorder::setRecording(bool recording) {
  if (m_isRecording == recording)
    return;
  m_isRecording = recording;
  m_host.voiceRecordingStateChanged(m_isRecording, m_locked);
  emit recordingChanged();
}

void VoiceRecorder::setCancelArmed(bool armed) {
  if (m_cancelArmed == armed)
    return;
  m_cancelArmed = armed;
  emit cancelArmedChanged();
}

void VoiceRecorder::setLocked(bool locked) {
  if (m_locked == locked)
    return;
  m_locked = locked;
  m_host.voiceRecordingStateChanged(m_isRecording, m_locked);
  emit lockedChanged();
}

void VoiceRecorder::setDurationMs(qint64 ms) {
  if (m_durationMs == ms)
    return;
  m_durationMs = ms;
  emit durationChanged();
}

void VoiceRecorder::setDotVisible(bool visible) {
  if (m_dotVisible == visible)
    return;
  m_dotVisible = visible;
  emit dotVisibleChanged();
}

void VoiceRecorder::setLevel(double level) {
  if (m_level == level)
    return;
  m_level = level;
  emit levelChanged();
}
