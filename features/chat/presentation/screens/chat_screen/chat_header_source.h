#pragma once

#include "user_profile.h"

#include <QString>

#include <optional>

// What the conversation header shows comes from here; the conversation provides it.
class ChatHeaderSource {
public:
  virtual ~ChatHeaderSource() = default;

  virtual QString title() const = 0;
  virtual bool desktopMode() const = 0;
  virtual bool isRu() const = 0;
  virtual qint64 peerUserId() const = 0;
  virtual std::optional<qint64> ownUserId() const = 0;
  virtual const std::optional<UserProfile> &peerProfile() const = 0;
  // The peer is typing now (never in the dialog with oneself).
  virtual bool peerTypingNow() const = 0;
  // The realtime connection has been down too long: nobody's presence is known.
  virtual bool connectionLost() const = 0;
};
