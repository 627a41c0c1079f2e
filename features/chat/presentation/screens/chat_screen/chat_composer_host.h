#pragma once

#include "chat_message.h"
#include "conversation_participants.h"

#include <QSet>
#include <QStringList>

#include <optional>

#include <qcoro/qcorotask.h>

// What the composer needs from the conversation it types into.
class ChatComposerHost {
public:
  virtual ~ChatComposerHost() = default;

  virtual std::optional<qint64> ownUserId() const = 0;
  virtual qint64 peerUserId() const = 0;
  virtual bool desktopMode() const = 0;
  // Names, previews and the outgoing text as this user writes them, in the current language.
  virtual ConversationParticipants participants() const = 0;
  // The list's current record of a message, if it is loaded.
  virtual std::optional<ChatMessage> loadedMessage(qint64 messageId) const = 0;
  virtual void dropSwipeOffset(qint64 messageId) = 0;
  virtual void jumpToLatest() = 0;

  // A new text, already cut into parts: shown at once, sent in the background, kept until the
  // server has it.
  virtual void sendMessageParts(const QStringList &parts) = 0;
  // The parts marked as not sent, and sending one again or dropping it.
  virtual const QSet<qint64> &unsentMessageIds() const = 0;
  virtual void resendUnsent(qint64 pendingId) = 0;
  virtual void discardUnsent(qint64 pendingId) = 0;
  // Saves an edit on the server; fails as the request does.
  virtual QCoro::Task<> saveEdit(qint64 messageId, QString text) = 0;

  virtual void sendTyping(qint64 receiverUserId, bool isTyping) = 0;
  virtual bool selectionMode() const = 0;
  virtual void clearSelection() = 0;
  virtual bool hasCloseAction() const = 0;
  // Asks the host to close the conversation (it may delete the screen at once).
  virtual void close() = 0;
  virtual void stopAndSendVoiceRecording() = 0;
};
