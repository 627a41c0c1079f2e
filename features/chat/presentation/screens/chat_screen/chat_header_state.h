#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <chrono>

class ChatHeaderSource;
class Clock;
class ClockTimer;

// The conversation header's texts: the title, and below it either the animated typing line or
// the peer's presence, recomputed every 30 s while the peer is offline so "minutes ago" moves.
// While the realtime connection is lost, "Connecting..." stands where the presence was.
class ChatHeaderState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Owned by the conversation")
  Q_PROPERTY(QString titleText READ titleText NOTIFY titleChanged)
  Q_PROPERTY(bool peerTyping READ peerTyping NOTIFY typingChanged)
  // "typing." to "typing...", one more dot every 360 ms.
  Q_PROPERTY(QString typingText READ typingText NOTIFY typingChanged)
  Q_PROPERTY(bool hasPresence READ hasPresence NOTIFY presenceChanged)
  Q_PROPERTY(QString presenceText READ presenceText NOTIFY presenceChanged)
  Q_PROPERTY(bool peerOnline READ peerOnline NOTIFY presenceChanged)

public:
  static constexpr std::chrono::milliseconds kPresenceRefresh{30000};
  static constexpr std::chrono::milliseconds kTypingDotStep{360};
  static constexpr int kMobileTitleLength = 22;

  ChatHeaderState(Clock &clock, const ChatHeaderSource &source);
  ~ChatHeaderState() override;

  // The dialog title; shortened to 22 code units on mobile.
  QString titleText() const;
  bool peerTyping() const;
  QString typingText() const;
  int typingPhase() const { return m_typingPhase; }
  bool hasPresence() const { return !m_presenceText.isEmpty(); }
  QString presenceText() const { return m_presenceText; }
  bool peerOnline() const;

  // Recomputes the presence line (after a profile or connection change, a language switch or the
  // refresh).
  void refreshPresence();
  void refreshTitle() { emit titleChanged(); }
  void handlePeerTypingChanged();

signals:
  void titleChanged();
  void typingChanged();
  void presenceChanged();
  // Every 30 s, whatever the peer's state: what follows the clock without new data may update.
  void refreshTicked();

private:
  Clock &m_clock;
  const ChatHeaderSource &m_source;
  QString m_presenceText;
  bool m_peerOnline = false;
  int m_typingPhase = 0;
  // Timers are children: one that goes with this object ends a wait on it only once this
  // object is no longer reachable through a QPointer.
  ClockTimer *m_presenceRefreshTimer = nullptr;
  ClockTimer *m_typingTimer = nullptr;
};
