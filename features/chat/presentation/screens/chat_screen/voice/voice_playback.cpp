/*
 * Plays one voice message at a time and exposes its state to the bubbles and the player bar. The
 * play, pause, resume and stop tasks wait for the player and then record the result through
 * setPosition and setActive, which emit signals only on a real change. Messages are not stored
 * here: they are looked up by id among the host's loaded messages. The plain void methods start
 * these tasks without waiting for them.
 */
#include "voice_playback.h"

#include "app_context.h"
#include "app_language.h"
#include "clock.h"
#include "platform_services.h"
#include "voice_audio.h"
#include "voice_texts.h"

#include "dropped_task.h"

#include <QPointer>
#include <QVariantList>

#include <algorithm>

VoicePlayback::VoicePlayback(const AppContext &context, VoicePlaybackHost &host, QObject *parent)
    : QObject(parent), m_clock(*context.clock), m_language(context.language), m_host(host) {
  // The platform may offer no player. m_player then stays null and the playback tasks skip the
  // calls to it.
  if (context.platform && context.platform->makeAudioPlayer)
    m_player = context.platform->makeAudioPlayer();
  if (m_player) {
    runDropped(m_player->setVolume(m_volume));
    runDropped(m_player->setPlaybackRate(m_rate));
    QObject::connect(m_player.get(), &AudioPlayer::positionChanged, this, [this](qint64 positionMs) {
      // Positions that arrive while nothing is active are dropped, so a late report cannot move
      // the position after a stop has reset it.
      if (m_activeId)
        setPosition(positionMs);
    });
    QObject::connect(m_player.get(), &AudioPlayer::completed, this, &VoicePlayback::handleVoicePlaybackCompleted);
  }
  if (m_language)
    QObject::connect(m_language, &AppLanguage::localeChanged, this, &VoicePlayback::barChanged);
}

VoicePlayback::~VoicePlayback() {
  if (m_player) {
    // Disconnected before the stop, so that signals it causes do not reach an object being
    // destroyed.
    m_player->disconnect(this);
    runDropped(m_player->stop());
  }
}

// The message is taken by value, so the task keeps its own copy across the waits even if the list
// changes.
QCoro::Task<> VoicePlayback::playVoiceMessage(ChatMessage message) {
  const QString base64 = message.voiceBase64().value_or(QString());
  if (base64.isEmpty() || !m_player)
    co_return;
  // Decoding comes before the stop: a message that cannot be decoded leaves the current playback
  // running.
  const std::optional<QByteArray> audio = VoiceAudio::decodeBase64(base64);
  if (!audio)
    co_return;
  // Destroying this object also ends its use of the player, so self is checked after each wait
  // before going on.
  QPointer self(this);
  AudioPlayer *player = m_player.get();
  const double rate = m_rate;
  const double volume = m_volume;
  try {
    co_await player->stop();
    if (!self)
      co_return;
    co_await player->setPlaybackRate(rate);
    if (!self)
      co_return;
    co_await player->setVolume(volume);
    if (!self)
      co_return;
    co_await player->play(*audio);
  } catch (...) {
    co_return;
  }
  if (!self)
    co_return;
  // Reached only once play() has finished without an exception. The position is cleared first, so
  // that handlers of activeChanged do not read the previous message's position for the new one.
  setPosition(0);
  setActive(message.id(), false, true);
}

QCoro::Task<> VoicePlayback::stopVoicePlayback() {
  QPointer self(this);
  // Without a player there is nothing to wait for, but the state below is still cleared.
  if (m_player)
    co_await m_player->stop();
  if (!self)
    co_return;
  setPosition(0);
  setActive(std::nullopt, false, false);
}

QCoro::Task<> VoicePlayback::pauseActiveVoicePlayback() {
  if (!m_activeId || m_paused || !m_player)
    co_return;
  QPointer self(this);
  co_await m_player->pause();
  if (self)
    setActive(m_activeId, true, false);
}

QCoro::Task<> VoicePlayback::resumeActiveVoicePlayback() {
  if (!m_activeId || !m_paused || !m_player)
    co_return;
  QPointer self(this);
  AudioPlayer *player = m_player.get();
  const double rate = m_rate;
  const double volume = m_volume;
  co_await player->setPlaybackRate(rate);
  if (!self)
    co_return;
  co_await player->setVolume(volume);
  if (!self)
    co_return;
  co_await player->resume();
  if (self)
    setActive(m_activeId, false, true);
}

QCoro::Task<> VoicePlayback::toggleVoicePlayback(ChatMessage message) {
  // An empty m_activeId equals no id, so with nothing active this starts the message. The same
  // message is otherwise paused or resumed.
  if (m_activeId != message.id())
    co_await playVoiceMessage(std::move(message));
  else if (m_paused)
    co_await resumeActiveVoicePlayback();
  else
    co_await pauseActiveVoicePlayback();
}

void VoicePlayback::handleVoicePlaybackCompleted() {
  const std::optional<ChatMessage> finished = activeMessage();
  // Moves on to the next newer voice message only when the finished one was playing. It stays the
  // active one until playVoiceMessage switches over, so the state is not cleared in between.
  if (finished && m_playing) {
    if (std::optional<ChatMessage> next = adjacentVoiceMessage(*finished, true)) {
      runDropped(playVoiceMessage(*next));
      return;
    }
  }
  setPosition(0);
  setActive(std::nullopt, false, false);
}

// Keeps the order of the loaded messages, oldest first, which adjacentVoiceMessage relies on for
// its direction.
QList<ChatMessage> VoicePlayback::voiceMessagesInDialog() const {
  QList<ChatMessage> voices;
  for (const ChatMessage &message : m_host.loadedMessages())
    if (message.type() == ChatMessageType::voice)
      voices.append(message);
  return voices;
}

std::optional<ChatMessage> VoicePlayback::findVoiceMessageById(std::optional<qint64> id) const {
  if (!id)
    return std::nullopt;
  // The id must also belong to a voice message; a text message with this id is not returned.
  for (const ChatMessage &message : m_host.loadedMessages())
    if (message.id() == *id && message.type() == ChatMessageType::voice)
      return message;
  return std::nullopt;
}

std::optional<ChatMessage> VoicePlayback::adjacentVoiceMessage(const ChatMessage &message, bool forward) const {
  const QList<ChatMessage> voices = voiceMessagesInDialog();
  const auto at =
      std::find_if(voices.begin(), voices.end(), [&](const ChatMessage &voice) { return voice.id() == message.id(); });
  // A message no longer in the list has no neighbours.
  if (at == voices.end())
    return std::nullopt;
  // Forward means newer. With three voices, going forward from index 2 gives 3, which is past the
  // end, so there is no neighbour and playback does not wrap round.
  const qsizetype index = (at - voices.begin()) + (forward ? 1 : -1);
  if (index < 0 || index >= voices.size())
    return std::nullopt;
  return voices[index];
}

QCoro::Task<> VoicePlayback::setVoicePlaybackRate(double rate) {
  // Stored before the player is checked, so the choice holds without one and applies to the next
  // message played.
  m_rate = rate;
  emit rateChanged();
  if (!m_player)
    co_return;
  co_await m_player->setPlaybackRate(rate);
}

QCoro::Task<> VoicePlayback::setVoicePlaybackVolume(double volume) {
  m_volume = std::clamp(volume, 0.0, 1.0);
  // Zero is not remembered, so muting keeps the volume to return to: 0.6, muted to 0, comes back
  // as 0.6.
  if (m_volume > 0)
    m_lastAudibleVolume = m_volume;
  emit volumeChanged();
  if (!m_player)
    co_return;
  co_await m_player->setVolume(m_volume);
}

QCoro::Task<> VoicePlayback::toggleVoicePlaybackMuted() {
  // A volume of 0.001 or less counts as muted, so the toggle raises it instead of setting it to 0.
  if (m_volume > 0.001)
    co_await setVoicePlaybackVolume(0);
  else
    co_await setVoicePlaybackVolume(m_lastAudibleVolume > 0 ? m_lastAudibleVolume : 1.0);
}

void VoicePlayback::toggle(qint64 messageId) {
  if (std::optional<ChatMessage> message = findVoiceMessageById(messageId))
    runDropped(toggleVoicePlayback(*message));
}

void VoicePlayback::togglePause() {
  // With nothing active, both tasks return at once, so the call does no harm.
  if (m_paused)
    runDropped(resumeActiveVoicePlayback());
  else
    runDropped(pauseActiveVoicePlayback());
}

void VoicePlayback::playAdjacentVoice(bool forward) {
  const std::optional<ChatMessage> active = activeMessage();
  if (!active)
    return;
  if (std::optional<ChatMessage> neighbour = adjacentVoiceMessage(*active, forward))
    runDropped(playVoiceMessage(*neighbour));
}

void VoicePlayback::setRate(double rate) {
  runDropped(setVoicePlaybackRate(rate));
}

void VoicePlayback::setVolume(double volume) {
  runDropped(setVoicePlaybackVolume(volume));
}

void VoicePlayback::toggleMuted() {
  runDropped(toggleVoicePlaybackMuted());
}

void VoicePlayback::closeVoicePlayback() {
  runDropped(stopVoicePlayback());
}

QVariantMap VoicePlayback::voiceBody(qint64 messageId) {
  // An id that is not a loaded voice message still gives a full map, with placeholder bars and a
  // duration of 0, so the bubble has something to draw.
  const std::optional<ChatMessage> message = findVoiceMessageById(messageId);
  const std::optional<qint64> durationMs = message ? message->voiceDurationMs() : std::nullopt;
  const int count = VoiceWaveform::barCount(durationMs);
  // Both the real and the placeholder bars are spread to the same count, which depends on the
  // duration.
  const QList<double> values =
      VoiceWaveform::spread(message ? m_waveforms.bars(*message, count) : VoiceWaveform::placeholder(), count);
  QVariantList bars;
  bars.reserve(count);
  for (double value : values)
    bars.append(VoiceWaveform::barPixelHeight(value));
  return {
      {QStringLiteral("width"), VoiceWaveform::bubbleWidth(durationMs)},
      {QStringLiteral("durationText"), VoiceTexts::formatVoiceDuration(durationMs.value_or(0))},
      {QStringLiteral("durationMs"), qint64(durationMs.value_or(0))},
      {QStringLiteral("barCount"), count},
      {QStringLiteral("bars"), bars},
  };
}

QString VoicePlayback::rateMenuItemText(double rate, bool isRu) const {
  return VoiceTexts::playbackRateMenuItemText(isRu, rate);
}

bool VoicePlayback::isCurrentRate(double rate, double current) const {
  return VoiceTexts::isCurrentRate(rate, current);
}

// The bar's neighbours and label are computed on reading, so the signal alone is enough to refresh
// them.
void VoicePlayback::messagesChanged() {
  emit barChanged();
}

double VoicePlayback::activeProgress() const {
  const std::optional<ChatMessage> active = activeMessage();
  if (!active)
    return 0;
  // A missing or zero duration becomes 1 ms, which avoids dividing by zero. At 1500 ms of 6000 the
  // result is 0.25; the clamp covers a position beyond the stated duration.
  const double duration = double(std::max<qint64>(active->voiceDurationMs().value_or(1), 1));
  return std::clamp(double(m_positionMs) / duration, 0.0, 1.0);
}

QString VoicePlayback::positionText() const {
  return VoiceTexts::formatVoiceDuration(m_positionMs);
}

QString VoicePlayback::rateText() const {
  return VoiceTexts::playbackRateButtonText(m_rate);
}

QList<double> VoicePlayback::playbackRates() const {
  return VoiceTexts::playbackRates();
}

bool VoicePlayback::playerBarVisible() const {
  // The bar belongs to the desktop layout, so ChatVoice also triggers a refresh when the mode
  // changes.
  return m_host.desktopMode() && activeMessage().has_value();
}

bool VoicePlayback::hasOlderVoice() const {
  const std::optional<ChatMessage> active = activeMessage();
  return active && adjacentVoiceMessage(*active, false);
}

bool VoicePlayback::hasNewerVoice() const {
  const std::optional<ChatMessage> active = activeMessage();
  return active && adjacentVoiceMessage(*active, true);
}

QString VoicePlayback::metaLabel() const {
  const std::optional<ChatMessage> active = activeMessage();
  if (!active)
    return {};
  // Russian is the default when no language object was given.
  const bool isRu = m_language ? m_language->isRu() : true;
  return VoiceTexts::voicePlaybackMetaLabel(*active, m_host.ownUserId(), m_host.peerTitle(), m_clock.now(), isRu);
}

void VoicePlayback::setActive(std::optional<qint64> id, bool paused, bool playing) {
  if (m_activeId == id && m_paused == paused && m_playing == playing)
    return;
  // Compared before m_activeId is overwritten, since afterwards the change could no longer be
  // seen.
  const bool idChanged = m_activeId != id;
  m_activeId = id;
  m_paused = paused;
  m_playing = playing;
  emit activeChanged();
  if (idChanged) {
    // Progress depends on the active message's duration as well as on the position, so a new id
    // needs this signal even when the position stays at 0.
    emit positionChanged();
    emit barChanged();
  }
}

void VoicePlayback::setPosition(qint64 positionMs) {
  // Repeated reports of the same position emit nothing.
  if (m_positionMs == positionMs)
    return;
  m_positionMs = positionMs;
  emit positionChanged();
}
