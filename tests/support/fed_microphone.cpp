/*
 * Stands in for an audio device: bytes given to the feed methods leave as chunkRecorded signals,
 * but only between a successful startStream and the end of stop. A held permission question
 * suspends its coroutine until answerPermission stores the answer and wakes it with a signal.
 */
#include "fed_microphone.h"

#include "audio_error.h"
#include "await_signal.h"

#include <QFile>
#include <QPointer>

QCoro::Task<bool> FedMicrophone::hasPermission() {
  if (!holdPermission)
    co_return permitted;
  // Turns null if the microphone is destroyed during the wait, so m_answer is read only while it
  // exists.
  QPointer self(this);
  m_waiting = true;
  co_await awaitSignal(this, &FedMicrophone::permissionAnswered);
  co_return self &&m_answer;
}

void FedMicrophone::answerPermission(bool answer) {
  if (!m_waiting)
    return;
  m_waiting = false;
  m_answer = answer;
  emit permissionAnswered();
}

QCoro::Task<> FedMicrophone::startStream(AudioRecordConfig config) {
  ++starts;
  lastConfig = config;
  if (failStart)
    throw AudioError("the microphone could not be opened");
  m_running = true;
  co_return;
}

QCoro::Task<> FedMicrophone::stop() {
  ++stops;
  if (failStop)
    throw AudioError("the microphone did not stop");
  // Sent while m_running is still true, so listeners get the last sound from a running stream.
  if (m_running && !tailOnStop.isEmpty())
    emit chunkRecorded(tailOnStop);
  m_running = false;
  co_return;
}

bool FedMicrophone::feed(const QByteArray &pcm) {
  if (!m_running)
    return false;
  emit chunkRecorded(pcm);
  return true;
}

bool FedMicrophone::feedFile(const QString &path, qsizetype chunkBytes) {
  QFile file(path);
  if (!m_running || !file.open(QIODevice::ReadOnly))
    return false;
  QByteArray bytes = file.readAll();
  if (bytes.size() > 44 && bytes.startsWith("RIFF"))
    bytes.remove(0, 44);
  // The last chunk may be shorter: 7000 bytes at 3200 go out as 3200, 3200 and 600.
  for (qsizetype at = 0; at < bytes.size(); at += chunkBytes)
    emit chunkRecorded(bytes.mid(at, chunkBytes));
  return true;
}
