#pragma once

#include "chat_message_type.h"
#include "outbox_entry.h"

#include <QHash>
#include <QList>
#include <QObject>

#include <optional>

#include <qcoro/qcorotask.h>

class ChatRealtimeService;
class DialogPage;
struct AppContext;

// Every message the user sends, per account, until the server has it: written to the account's
// outbox file before its request goes out and taken out once the server acknowledged it, so
// nothing typed or recorded is lost to a failed request, a closed conversation or a quit.
//
// Unsent messages go out again by themselves, oldest first (so one dialog's strictly in order),
// when the outbox is asked to flush: on start, when a conversation opens, and whenever the
// realtime connection opens. A connection failure stops the round and marks what is left as not
// sent; a refusal (a 4xx answer) marks that message, and the later parts of its text, as not
// sent until the user sends it again.
//
// A message whose request went out without an answer may be on the server already. Before it is
// sent again, the newest page of its dialog is read: a message there from this user to that
// peer, of the same type with the same text (and the same audio for a voice message), newer than
// every message the dialog held when it was queued and than the copy of the message before it,
// is its copy; it then counts as sent. Each server message stands for one outbox message at most.
class MessageOutbox : public QObject {
  Q_OBJECT
public:
  // A message to queue.
  struct Draft {
    ChatMessageType type = ChatMessageType::text;
    std::optional<QString> text;
    std::optional<QString> voiceBase64;
    std::optional<qint64> voiceDurationMs;
    QString createdAt;
  };

  explicit MessageOutbox(const AppContext &context, QObject *parent = nullptr);
  ~MessageOutbox() override;

  // Flushes the signed-in user's outbox whenever this connection opens.
  void watch(ChatRealtimeService *realtime);

  // The dialog's unsent messages, oldest first.
  QList<OutboxEntry> entries(qint64 own, qint64 peer);
  // Some of them are marked as not sent.
  bool hasFailed(qint64 own, qint64 peer);
  // Writes the messages down and starts sending; yields them as queued. `afterId`: the newest
  // server message of the dialog the sender knows of, if it knows.
  QList<OutboxEntry> add(qint64 own, qint64 peer, const QList<Draft> &drafts, std::optional<qint64> afterId);
  // The user sends this one (with the rest of its text still waiting) again.
  void resend(qint64 own, qint64 localId);
  // The user drops this one (with the rest of its text still waiting) unsent.
  void discard(qint64 own, qint64 localId);
  // Sends what waits, unless a round is running (then it runs once more afterwards).
  void flush(qint64 own);
  bool isFlushing(qint64 own) const;

signals:
  // The unsent messages of this dialog changed (added, marked, sent or dropped).
  void changed(qint64 own, qint64 peer);
  // This one reached the server.
  void delivered(qint64 own, qint64 peer, qint64 localId);

private:
  struct Account {
    QList<OutboxEntry> entries;
    qint64 nextLocalId = -1;
    qint64 nextGroup = 1;
    bool flushing = false;
    bool flushAgain = false;
  };

  Account &account(qint64 own);
  void save(qint64 own);
  qsizetype indexOf(qint64 own, qint64 localId);
  QCoro::Task<> runFlush(qint64 own);
  // One attempt at one entry; false when the round has to stop.
  QCoro::Task<bool> attempt(qint64 own, qint64 localId);
  // After the entry `localId` reached the server as `serverId`: it leaves, and the later messages
  // of its dialog look for their copies only after that one.
  void deliveredAs(qint64 own, qint64 localId, std::optional<qint64> serverId);
  // Marks the entry and the rest of its text still waiting, and tells.
  void markGroup(qint64 own, qint64 localId, OutboxEntry::State state);
  // The round stopped on a connection failure: everything left is shown as not sent.
  void markAllFailed(qint64 own);
  static std::optional<qint64> findCopy(const DialogPage &page, const OutboxEntry &entry, qint64 own);

  const AppContext &m_context;
  QHash<qint64, Account> m_accounts;
};
