#pragma once

#include <QDateTime>
#include <QObject>
#include <QSet>
#include <QStringList>

#include <optional>

class Clock;
class MessageListModel;
class MessageOutbox;

// What the conversation's outbox part needs from the conversation it serves.
class ConversationOutboxHost {
public:
  virtual ~ConversationOutboxHost() = default;

  virtual std::optional<qint64> ownUserId() const = 0;
  virtual qint64 peerUserId() const = 0;
  // The pending rows changed (one was sent or dropped).
  virtual void pendingRowsChanged() = 0;
  // A message reached the server: the newest page shows its copy.
  virtual void reloadMessages() = 0;
  virtual void jumpToLatest() = 0;
};

// The conversation's side of the account's outbox: the dialog's unsent messages as pending rows
// (marked when a try failed), the composer's and the recorder's new messages, and resending or
// dropping one marked as not sent. The outbox outlives the screen: a message goes on being sent
// after the conversation closed, and shows again, pending or marked, when it opens.
class ConversationOutbox : public QObject {
  Q_OBJECT
public:
  ConversationOutbox(MessageOutbox *outbox, MessageListModel &model, Clock &clock, ConversationOutboxHost &host);
  ~ConversationOutbox() override;

  // An ISO-8601 UTC time with microseconds: `utc` plus `micros` microseconds.
  static QString pendingCreatedAt(const QDateTime &utc, qint64 micros);

  // The own user is known (or a new peer came): shows what waits for this dialog and starts
  // sending it.
  void start();
  // One text in parts, or a recording: shown at once as pending, then sent in the background.
  void sendText(const QStringList &parts);
  void sendVoice(QString voiceBase64, qint64 voiceDurationMs);
  void resend(qint64 localId);
  void discard(qint64 localId);
  // The pending rows marked as not sent.
  const QSet<qint64> &failedIds() const { return m_failedIds; }

private:
  // The list's pending rows follow the outbox; true when rows went away.
  bool sync();
  void handleChanged(qint64 own, qint64 peer);
  void handleDelivered(qint64 own, qint64 peer);
  bool isThisDialog(qint64 own, qint64 peer) const;
  // The newest server message in the list, when the list holds any.
  std::optional<qint64> newestServerId() const;

  MessageOutbox *m_outbox;
  MessageListModel &m_model;
  Clock &m_clock;
  ConversationOutboxHost &m_host;
  QSet<qint64> m_failedIds;
};
