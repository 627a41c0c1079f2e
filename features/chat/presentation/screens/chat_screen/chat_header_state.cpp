#include "chat_header_state.h"

#include "app_strings.h"
#include "chat_realtime_handler.h"
#include "chat_screen_state.h"
#include "clock.h"
#include "presence_text.h"

ChatHeaderState::ChatHeaderState(ChatScreenState &screen)
    : m_screen(screen), m_presenceRefreshTimer(screen.clock().createTimer(this).release()),
      m_typingTimer(screen.clock().createTimer(this).release()) {
  QObject::connect(m_presenceRefreshTimer, &ClockTimer::timeout, this, [this] {
    const std::optional<UserProfile> &peer = m_screen.peerProfile();
    if (peer && !peer->isOnline())
      refreshPresence();
  });
  m_presenceRefreshTimer->start(kPresenceRefresh);
  QObject::connect(m_typingTimer, &ClockTimer::timeout, this, [this] {
    m_typingPhase = (m_typingPhase + 1) % 3;
    emit typingChanged();
  });
}

ChatHeaderState::~ChatHeaderState() = default;

QString ChatHeaderState::titleText() const {
  if (m_screen.desktopMode())
    return m_screen.title();
  return AppStrings::truncateName(m_screen.title(), kMobileTitleLength);
}

bool ChatHeaderState::peerTyping() const {
  return m_screen.realtime() && m_screen.realtime()->peerTyping() && !m_screen.isSelfDialog();
}

QString ChatHeaderState::typingText() const {
  return (m_screen.isRu() ? QStringLiteral("печатает") : QStringLiteral("typing")) +
         QString(m_typingPhase + 1, QLatin1Char('.'));
}

bool ChatHeaderState::peerOnline() const {
  const std::optional<UserProfile> &peer = m_screen.peerProfile();
  return peer && peer->isOnline();
}

void ChatHeaderState::refreshPresence() {
  const QString text = PresenceText::build(m_screen.peerProfile(), m_screen.peerUserId(), m_screen.ownUserId(),
                                           m_screen.clock().now(), m_screen.isRu())
                           .value_or(QString());
  // The colour follows the online flag even when the words stay the same.
  m_presenceText = text;
  emit presenceChanged();
}

void ChatHeaderState::handlePeerTypingChanged() {
  m_typingTimer->stop();
  m_typingPhase = 0;
  if (peerTyping())
    m_typingTimer->start(kTypingDotStep);
  emit typingChanged();
}
