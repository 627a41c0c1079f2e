#pragma once

#include <QString>

#include <optional>

#include <qcoro/qcorotask.h>

// A finished recording, ready to send: the WAV file as Base64 text and its length.
struct VoiceClip {
  QString voiceBase64;
  qint64 durationMs = 0;
};

// What the voice recorder needs from the conversation it records in.
class VoiceRecorderHost {
public:
  virtual ~VoiceRecorderHost() = default;

  virtual std::optional<qint64> ownUserId() const = 0;
  virtual bool desktopMode() const = 0;
  // The composer's text, trimmed, is empty: only then does a press record.
  virtual bool composerIsBlank() const = 0;
  // A recording is about to start: a typing announcement still standing is withdrawn.
  virtual void voiceRecordingStarting() = 0;
  // A recording began or ended, or got locked.
  virtual void voiceRecordingStateChanged(bool isRecording, bool locked) = 0;
  // Sends a finished recording to the peer and reloads the conversation once it is on the
  // server. The conversation shows it at once; one that cannot be sent stays, marked as not
  // sent, to be sent again or deleted.
  virtual QCoro::Task<> sendVoiceMessage(VoiceClip clip) = 0;
};
