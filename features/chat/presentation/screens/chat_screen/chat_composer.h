#pragma once

#include "chat_message.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <optional>

#include <qcoro/qcorotask.h>

class ChatComposerHost;
class Clock;
class ClockTimer;

// The input row: sends text optimistically (pending messages at once, the server's copies
// later), edits own messages, answers a chosen message, tells the peer about typing, and owns
// the Enter and Escape rules. The view forwards its text and keys here and shows what it says.
// New messages go to the conversation's outbox, which keeps a part that could not be sent in the
// list, marked, until it is sent again or deleted; the composer offers both to the user.
class ChatComposer : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Owned by the conversation")
  // The field's text; the view writes every change, the composer's own changes come back
  // through `textReplaced`.
  Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
  // Where the cursor goes after `textReplaced`.
  Q_PROPERTY(int cursorPosition READ cursorPosition NOTIFY textReplaced)
  Q_PROPERTY(bool composerHasText READ composerHasText NOTIFY composerHasTextChanged)
  Q_PROPERTY(Mode mode READ mode NOTIFY targetsChanged)
  Q_PROPERTY(QString contextTitle READ contextTitle NOTIFY targetsChanged)
  Q_PROPERTY(QString contextPreview READ contextPreview NOTIFY targetsChanged)
  // The primary button shows the send icon (otherwise the microphone).
  Q_PROPERTY(bool showsSendIcon READ showsSendIcon NOTIFY composerHasTextChanged)

public:
  enum class Mode { Plain, Replying, Editing };
  Q_ENUM(Mode)

  static constexpr qsizetype kMaxPartLength = 5000;
  static constexpr std::chrono::milliseconds kTypingRepeat{2000};
  static constexpr std::chrono::milliseconds kFocusDelay{24};

  ChatComposer(Clock &clock, ChatComposerHost &host);
  ~ChatComposer() override;

  // Parts of at most 5000 code units; a cut that would split a surrogate pair falls one code
  // unit earlier, so no part ends or starts with half a character.
  static QStringList splitMessageText(const QString &text);

  QCoro::Task<> send();
  QCoro::Task<> handlePrimaryAction();
  Q_INVOKABLE void primaryAction();
  // Sends the part marked as not sent with this pending id again, with the rest of its text.
  Q_INVOKABLE void resendFailedMessage(qint64 pendingId);
  // Drops the part marked as not sent with this pending id, with the rest of its text, unsent.
  Q_INVOKABLE void discardFailedMessage(qint64 pendingId);

  // Puts a kept text into the field, the cursor at its end.
  void restoreText(const QString &text) { replaceText(text, int(text.size())); }
  void beginReply(const ChatMessage &message);
  void beginEdit(const ChatMessage &message);
  Q_INVOKABLE void clearComposerMode();
  void handleComposerChanged();
  void emitTypingState(bool isTyping, std::optional<qint64> targetUserId = std::nullopt);

  // The text field's key-down events: Enter without Shift sends (and is handled); anything
  // else, Shift+Enter and the keypad's Enter included, is left to the field.
  Q_INVOKABLE bool handleEnterKey(int key, int modifiers, bool isAutoRepeat);
  // The conversation's keys that the field left: Escape cancels a reply, or closes.
  Q_INVOKABLE bool handleChatEscape(int key, bool isPress, bool isAutoRepeat);
  Q_INVOKABLE void requestInputFocus();

  QString text() const { return m_text; }
  void setText(const QString &text);
  int cursorPosition() const { return m_cursorPosition; }
  bool composerHasText() const { return m_composerHasText; }
  bool showsSendIcon() const { return m_composerHasText || m_voiceRecordingLocked; }
  Mode mode() const;
  QString contextTitle() const;
  QString contextPreview() const;

  const std::optional<ChatMessage> &replyTarget() const { return m_replyTarget; }
  const std::optional<ChatMessage> &editTarget() const { return m_editTarget; }
  bool typingAnnounced() const { return m_typingAnnounced; }
  std::optional<QDateTime> typingAnnouncedAt() const { return m_typingAnnouncedAt; }
  const QSet<qint64> &failedMessageIds() const;

  // The targets follow their newer records in the list; `dropMissing` clears a gone one.
  void refreshTargets(bool dropMissing);
  void resetForPeerChange();
  // The context bar's texts follow the language and the participants' names.
  void refreshLabels() { emit targetsChanged(); }
  // Set by the voice recorder: while a recording runs no typing signal is sent; a locked
  // recording turns the primary button into send.
  void setVoiceRecordingActive(bool active) { m_voiceRecordingActive = active; }
  void setVoiceRecordingLocked(bool locked);

signals:
  void textChanged();
  // The composer replaced the field's text (and put the cursor at `cursorPosition`).
  void textReplaced();
  void composerHasTextChanged();
  void targetsChanged();
  // Focus the text field and show the on-screen keyboard.
  void focusInputRequested();

private:
  void replaceText(const QString &text, int cursorPosition);
  void setTargets(std::optional<ChatMessage> replyTarget, std::optional<ChatMessage> editTarget);

  Clock &m_clock;
  ChatComposerHost &m_host;
  QString m_text;
  int m_cursorPosition = 0;
  bool m_composerHasText = false;
  std::optional<ChatMessage> m_replyTarget;
  std::optional<ChatMessage> m_editTarget;
  bool m_typingAnnounced = false;
  std::optional<QDateTime> m_typingAnnouncedAt;
  bool m_voiceRecordingActive = false;
  bool m_voiceRecordingLocked = false;
  // Timers are children: one that goes with this object ends a wait on it only once this
  // object is no longer reachable through a QPointer.
  ClockTimer *m_focusTimer = nullptr;
};
