#pragma once

#include "chat_message.h"

#include <QList>
#include <QString>

#include <optional>

// What voice playback needs from the conversation it plays in.
class VoicePlaybackHost {
public:
  virtual ~VoicePlaybackHost() = default;

  // The loaded messages, oldest first.
  virtual QList<ChatMessage> loadedMessages() const = 0;
  virtual std::optional<qint64> ownUserId() const = 0;
  // The peer's display title, as the conversation's header shows it.
  virtual QString peerTitle() const = 0;
  virtual bool desktopMode() const = 0;
};
