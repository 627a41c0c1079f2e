/*
 * Records 16-bit PCM from the default microphone and hands it on in chunks of whole samples.
 * Starting opens an audio source whose stream signals new data to readAvailable(), which emits the
 * chunks; stopping drains that stream and then drops the source. A non-null m_device marks a
 * running recording, and it must be cleared whenever the source goes.
 */
#include "qt_audio_recorder.h"

#include "audio_error.h"
#include "default_audio_input.h"
#include "media_backend.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSource>
#include <QtEndian>

#include <utility>

namespace {

QAudioFormat formatFor(const AudioRecordConfig &config) {
  QAudioFormat format;
  format.setSampleRate(config.sampleRate);
  format.setChannelCount(config.channelCount);
  format.setSampleFormat(QAudioFormat::Int16);
  return format;
}

} // namespace

QtAudioRecorder::QtAudioRecorder(QObject *parent) : AudioRecorder(parent) {
  selectMediaBackend();
}

QtAudioRecorder::~QtAudioRecorder() {
  stopNow();
}

QCoro::Task<bool> QtAudioRecorder::hasPermission() {
  const QAudioDevice device = sessionDefaultAudioInput();
  // Only the default configuration is tested here, so startStream() checks again with the one it
  // is given.
  co_return !device.isNull() && device.isFormatSupported(formatFor(AudioRecordConfig{}));
}

QCoro::Task<> QtAudioRecorder::startStream(AudioRecordConfig config) {
  // A recording still running is ended first, without delivering its unread bytes.
  stopNow();
  const QAudioDevice device = sessionDefaultAudioInput();
  const QAudioFormat format = formatFor(config);
  if (device.isNull())
    throw AudioError("no microphone");
  if (!device.isFormatSupported(format))
    throw AudioError("the microphone does not record 16-bit PCM at this rate");
  // Qt's sources do no gain control, echo cancellation or noise suppression of their own.
  auto source = std::make_unique<QAudioSource>(device, format);
  QIODevice *stream = source->start();
  if (!stream || source->error() != QAudio::NoError)
    throw AudioError("the microphone could not be opened");
  // Members are set only after the source has opened, so a failed start leaves the recorder
  // stopped.
  m_source = std::move(source);
  m_device = stream;
  m_carry.clear();
  QObject::connect(m_device, &QIODevice::readyRead, this, &QtAudioRecorder::readAvailable);
  QObject::connect(m_source.get(), &QAudioSource::stateChanged, this, [this](QAudio::State state) {
    // A device that went away ends the stream quietly; what was recorded stays delivered.
    if (state == QAudio::StoppedState && m_source && m_source->error() != QAudio::NoError)
      m_device = nullptr;
  });
  co_return;
}

QCoro::Task<> QtAudioRecorder::stop() {
  // Bytes already captured are delivered before the source closes.
  if (m_device)
    readAvailable();
  stopNow();
  co_return;
}

void QtAudioRecorder::stopNow() {
  m_device = nullptr;
  m_carry.clear();
  if (m_source) {
    // Without this, stopping could call the state handler in the middle of the teardown.
    m_source->disconnect(this);
    m_source->stop();
    m_source.reset();
  }
}

void QtAudioRecorder::readAvailable() {
  if (!m_device)
    return;
  QByteArray bytes = m_carry + m_device->readAll();
  m_carry.clear();
  // Of 5 bytes, 4 are emitted and 1 is kept; 3 more then make 4, two whole samples.
  if (bytes.size() % 2 != 0) {
    m_carry = bytes.right(1);
    bytes.chop(1);
  }
  if (bytes.isEmpty())
    return;
  // Chunks are little-endian on every host.
  if constexpr (Q_BYTE_ORDER == Q_BIG_ENDIAN) {
    auto *samples = reinterpret_cast<qint16 *>(bytes.data());
    for (qsizetype i = 0; i < bytes.size() / 2; ++i)
      samples[i] = qToLittleEndian(samples[i]);
  }
  emit chunkRecorded(bytes);
}
