#pragma once

#include "audio_player.h"
#include "chat_message.h"
#include "voice_playback_host.h"
#include "voice_waveform.h"

#include <QList>
#include <QObject>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

class AppLanguage;
class Clock;
struct AppContext;

// Voice playback in a conversation: one message at a time in the conversation's own player,
// play, pause, resume, six speeds, volume with mute, and, when a message ends, the next newer
// voice message of the loaded list. It also gives each voice bubble its waveform (computed
// once per message and bar count), width and texts, and the desktop player bar its state.
// Failures to play end quietly: nothing changes on screen.
class VoicePlayback : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Owned by the conversation")
  Q_PROPERTY(bool hasActiveVoice READ hasActiveVoice NOTIFY activeChanged)
  Q_PROPERTY(qint64 activeVoiceMessageId READ activeVoiceMessageIdOrZero NOTIFY activeChanged)
  Q_PROPERTY(qint64 voicePositionMs READ voicePositionMs NOTIFY positionChanged)
  Q_PROPERTY(double activeProgress READ activeProgress NOTIFY positionChanged)
  Q_PROPERTY(QString positionText READ positionText NOTIFY positionChanged)
  Q_PROPERTY(bool voicePaused READ voicePaused NOTIFY activeChanged)
  Q_PROPERTY(bool voicePlaying READ voicePlaying NOTIFY activeChanged)
  Q_PROPERTY(double voicePlaybackRate READ voicePlaybackRate NOTIFY rateChanged)
  Q_PROPERTY(QString rateText READ rateText NOTIFY rateChanged)
  Q_PROPERTY(double voicePlaybackVolume READ voicePlaybackVolume NOTIFY volumeChanged)
  Q_PROPERTY(bool muted READ muted NOTIFY volumeChanged)
  Q_PROPERTY(QList<double> playbackRates READ playbackRates CONSTANT)
  Q_PROPERTY(bool playerBarVisible READ playerBarVisible NOTIFY barChanged)
  Q_PROPERTY(bool hasOlderVoice READ hasOlderVoice NOTIFY barChanged)
  Q_PROPERTY(bool hasNewerVoice READ hasNewerVoice NOTIFY barChanged)
  Q_PROPERTY(QString metaLabel READ metaLabel NOTIFY barChanged)

public:
  // The player comes from the context's platform services; without one nothing plays.
  VoicePlayback(const AppContext &context, VoicePlaybackHost &host, QObject *parent = nullptr);
  ~VoicePlayback() override;

  QCoro::Task<> playVoiceMessage(ChatMessage message);
  QCoro::Task<> stopVoicePlayback();
  QCoro::Task<> pauseActiveVoicePlayback();
  QCoro::Task<> resumeActiveVoicePlayback();
  // Another message plays from its start; the active one pauses or resumes.
  QCoro::Task<> toggleVoicePlayback(ChatMessage message);
  void handleVoicePlaybackCompleted();

  // The loaded voice messages, oldest first.
  QList<ChatMessage> voiceMessagesInDialog() const;
  std::optional<ChatMessage> findVoiceMessageById(std::optional<qint64> id) const;
  // The next newer (forward) or older voice message, or none at the end or when the message is
  // not among them.
  std::optional<ChatMessage> adjacentVoiceMessage(const ChatMessage &message, bool forward) const;

  QCoro::Task<> setVoicePlaybackRate(double rate);
  QCoro::Task<> setVoicePlaybackVolume(double volume);
  QCoro::Task<> toggleVoicePlaybackMuted();

  // For the view; each starts the operation and returns at once.
  Q_INVOKABLE void toggle(qint64 messageId);
  Q_INVOKABLE void togglePause();
  Q_INVOKABLE void playAdjacentVoice(bool forward);
  Q_INVOKABLE void setRate(double rate);
  Q_INVOKABLE void setVolume(double volume);
  Q_INVOKABLE void toggleMuted();
  Q_INVOKABLE void closeVoicePlayback();
  // One voice bubble: "width", "durationText", "bars" (pixel heights) and "barCount".
  Q_INVOKABLE QVariantMap voiceBody(qint64 messageId);
  Q_INVOKABLE QString rateMenuItemText(double rate, bool isRu) const;
  // The menu entry of `rate` is the current one (the view passes the current rate so its
  // binding follows it).
  Q_INVOKABLE bool isCurrentRate(double rate, double current) const;

  // The conversation's list changed: the player bar and its neighbours follow.
  void messagesChanged();

  std::optional<qint64> activeVoiceMessageId() const { return m_activeId; }
  bool hasActiveVoice() const { return m_activeId.has_value(); }
  qint64 activeVoiceMessageIdOrZero() const { return m_activeId.value_or(0); }
  qint64 voicePositionMs() const { return m_positionMs; }
  double activeProgress() const;
  QString positionText() const;
  bool voicePaused() const { return m_paused; }
  bool voicePlaying() const { return m_playing; }
  double voicePlaybackRate() const { return m_rate; }
  QString rateText() const;
  double voicePlaybackVolume() const { return m_volume; }
  double voiceLastAudibleVolume() const { return m_lastAudibleVolume; }
  bool muted() const { return m_volume <= 0.001; }
  QList<double> playbackRates() const;
  bool playerBarVisible() const;
  bool hasOlderVoice() const;
  bool hasNewerVoice() const;
  QString metaLabel() const;
  const VoiceWaveformCache &waveforms() const { return m_waveforms; }

signals:
  void activeChanged();
  void positionChanged();
  void rateChanged();
  void volumeChanged();
  void barChanged();

private:
  void setActive(std::optional<qint64> id, bool paused, bool playing);
  void setPosition(qint64 positionMs);
  std::optional<ChatMessage> activeMessage() const { return findVoiceMessageById(m_activeId); }

  Clock &m_clock;
  AppLanguage *m_language;
  VoicePlaybackHost &m_host;
  std::unique_ptr<AudioPlayer> m_player;
  std::optional<qint64> m_activeId;
  qint64 m_positionMs = 0;
  bool m_paused = false;
  bool m_playing = false;
  double m_rate = 1.0;
  double m_volume = 1.0;
  double m_lastAudibleVolume = 1.0;
  VoiceWaveformCache m_waveforms;
};
