/*
 * Feeds the header of a conversation with text pulled from a ChatHeaderSource. Title and typing
 * state are read from the source on each call, while the presence words and online flag are cached
 * and change only in refreshPresence. Two repeating timers drive it: one ages an offline peer's
 * presence, the other steps the typing dots. Whoever changes the source's data must call the
 * matching refresh or handle method, since nothing here watches the source.
 */
#include "chat_header_state.h"

#include "app_strings.h"
#include "chat_header_source.h"
#include "clock.h"
#include "presence_text.h"

ChatHeaderState::ChatHeaderState(Clock &clock, const ChatHeaderSource &source)
    : m_clock(clock), m_source(source), m_presenceRefreshTimer(clock.createTimer(this).release()),
      m_typingTimer(clock.createTimer(this).release()) {
  QObject::connect(m_presenceRefreshTimer, &ClockTimer::timeout, this, [this] {
    const std::optional<UserProfile> &peer = m_source.peerProfile();
    if (peer && !peer->isOnline())
      refreshPresence();
    emit refreshTicked();
  });
  m_presenceRefreshTimer->start(kPresenceRefresh);
  QObject::connect(m_typingTimer, &ClockTimer::timeout, this, [this] {
    // Cycles 0, 1, 2, 0; typingText adds one dot to the phase, so phase 2 reads "typing...".
    m_typingPhase = (m_typingPhase + 1) % 3;
    emit typingChanged();
  });
}

ChatHeaderState::~ChatHeaderState() = default;

QString ChatHeaderState::titleText() const {
  if (m_source.desktopMode())
    return m_source.title();
  return AppStrings::truncateName(m_source.title(), kMobileTitleLength);
}

bool ChatHeaderState::peerTyping() const {
  return m_source.peerTypingNow();
}

QString ChatHeaderState::typingText() const {
  return (m_source.isRu() ? QStringLiteral("печатает") : QStringLiteral("typing")) +
         QString(m_typingPhase + 1, QLatin1Char('.'));
}

bool ChatHeaderState::peerOnline() const {
  return m_peerOnline;
}

void ChatHeaderState::refreshPresence() {
  const bool lost = m_source.connectionLost();
  const std::optional<UserProfile> &peer = m_source.peerProfile();
  // The colour follows the online flag even when the words stay the same.
  m_peerOnline = !lost && peer && peer->isOnline();
  m_presenceText =
      lost ? AppStrings::instance()->connecting()
           : PresenceText::build(peer, m_source.peerUserId(), m_source.ownUserId(), m_clock.now(), m_source.isRu())
                 .value_or(QString());
  emit presenceChanged();
}

void ChatHeaderState::handlePeerTypingChanged() {
  // Restarting from phase 0 makes each typing spell begin with one dot.
  m_typingTimer->stop();
  m_typingPhase = 0;
  if (peerTyping())
    m_typingTimer->start(kTypingDotStep);
  emit typingChanged();
}
