/*
 * Takes each message along one path: add appends it to the account's list and saves, flush starts
 * a round unless one is running, runFlush picks the oldest entry that is not refused, and attempt
 * sends it. They share the per-account state in m_accounts, and changes to the entries are saved
 * before the changed signal goes out. Listeners and callers can alter the list while a request is
 * awaited, so code after an await finds its entry again by localId.
 */
#include "message_outbox.h"

#include "app_context.h"
#include "chat_api.h"
#include "chat_realtime_service.h"
#include "dropped_task.h"
#include "outbox_file.h"
#include "platform_services.h"
#include "request_error.h"

#include <QPointer>
#include <QSet>

namespace {

const AppDirectories *directoriesOf(const AppContext &context) {
  return context.platform ? context.platform->appDirectories.get() : nullptr;
}

// Covers 400 to 499. Other failures, a 500 among them, end the round instead of blaming the single
// message.
bool isRefusal(const RequestError &error) {
  return error.kind() == RequestError::Kind::HttpStatus && error.statusCode() >= 400 && error.statusCode() < 500;
}

} // namespace

MessageOutbox::MessageOutbox(const AppContext &context, QObject *parent) : QObject(parent), m_context(context) {}

MessageOutbox::~MessageOutbox() = default;

void MessageOutbox::watch(ChatRealtimeService *realtime) {
  if (!realtime)
    return;
  connect(realtime, &ChatRealtimeService::opened, this, [this, realtime] {
    // The user is read when the connection opens, not when watching starts, so a change of user in
    // between flushes the right outbox.
    if (const std::optional<qint64> own = realtime->currentUserId())
      flush(*own);
  });
}

// Loads the file on first use, so even a query may read the disk. A later insert for another
// account can move the stored values: do not keep the returned reference across an await.
MessageOutbox::Account &MessageOutbox::account(qint64 own) {
  auto it = m_accounts.find(own);
  if (it == m_accounts.end()) {
    Account loaded;
    loaded.entries = OutboxFile(directoriesOf(m_context), own).load();
    for (const OutboxEntry &e : std::as_const(loaded.entries)) {
      // Local ids count down and groups count up, both continuing past what was stored. Entries
      // with ids -3 and -5 in groups 2 and 4 give -6 and 5 as the next values.
      loaded.nextLocalId = std::min(loaded.nextLocalId, e.localId - 1);
      loaded.nextGroup = std::max(loaded.nextGroup, e.group + 1);
    }
    it = m_accounts.insert(own, std::move(loaded));
  }
  return *it;
}

void MessageOutbox::save(qint64 own) {
  OutboxFile(directoriesOf(m_context), own).save(account(own).entries);
}

qsizetype MessageOutbox::indexOf(qint64 own, qint64 localId) {
  const QList<OutboxEntry> &entries = account(own).entries;
  for (qsizetype i = 0; i < entries.size(); ++i)
    if (entries[i].localId == localId)
      return i;
  return -1;
}

QList<OutboxEntry> MessageOutbox::entries(qint64 own, qint64 peer) {
  QList<OutboxEntry> out;
  for (const OutboxEntry &e : std::as_const(account(own).entries))
    if (e.receiverUserId == peer)
      out.append(e);
  return out;
}

bool MessageOutbox::hasFailed(qint64 own, qint64 peer) {
  for (const OutboxEntry &e : std::as_const(account(own).entries))
    if (e.receiverUserId == peer && e.sendFailed())
      return true;
  return false;
}

QList<OutboxEntry> MessageOutbox::add(qint64 own, qint64 peer, const QList<Draft> &drafts,
                                      std::optional<qint64> afterId) {
  Account &acc = account(own);
  // One group for the whole call ties the parts of a text together, so that they are later marked
  // or discarded as one.
  const qint64 group = acc.nextGroup++;
  QList<OutboxEntry> added;
  for (const Draft &draft : drafts) {
    OutboxEntry e;
    e.localId = acc.nextLocalId--;
    e.group = group;
    e.receiverUserId = peer;
    e.type = draft.type;
    e.text = draft.text;
    e.voiceBase64 = draft.voiceBase64;
    e.voiceDurationMs = draft.voiceDurationMs;
    e.createdAt = draft.createdAt;
    e.afterId = afterId;
    acc.entries.append(e);
    // A copy, so the caller gets the entries as queued even if the flush below changes the list
    // before returning.
    added.append(e);
  }
  // On disk before any request goes out.
  save(own);
  emit changed(own, peer);
  flush(own);
  return added;
}

void MessageOutbox::resend(qint64 own, qint64 localId) {
  const qsizetype at = indexOf(own, localId);
  if (at < 0)
    return;
  // Besides the display, this makes a refused entry eligible again, since runFlush passes over the
  // Refused state.
  markGroup(own, localId, OutboxEntry::State::Queued);
  flush(own);
}

void MessageOutbox::discard(qint64 own, qint64 localId) {
  const qsizetype at = indexOf(own, localId);
  if (at < 0)
    return;
  QList<OutboxEntry> &entries = account(own).entries;
  // Copied because removeIf invalidates references into the list, and the group and receiver are
  // still needed.
  const OutboxEntry dropped = entries[at];
  // The whole text goes: its parts make no sense alone.
  entries.removeIf([&](const OutboxEntry &e) { return e.group == dropped.group; });
  save(own);
  emit changed(own, dropped.receiverUserId);
}

void MessageOutbox::markGroup(qint64 own, qint64 localId, OutboxEntry::State state) {
  const qsizetype at = indexOf(own, localId);
  if (at < 0)
    return;
  QList<OutboxEntry> &entries = account(own).entries;
  const qint64 group = entries[at].group;
  const qint64 peer = entries[at].receiverUserId;
  for (OutboxEntry &e : entries)
    if (e.group == group)
      e.state = state;
  save(own);
  emit changed(own, peer);
}

void MessageOutbox::markAllFailed(qint64 own) {
  QSet<qint64> peers;
  for (OutboxEntry &e : account(own).entries) {
    // Refused entries keep their state, and those already Failed cause no further signal for their
    // dialog.
    if (e.state == OutboxEntry::State::Queued) {
      e.state = OutboxEntry::State::Failed;
      peers.insert(e.receiverUserId);
    }
  }
  save(own);
  // Signals wait until the loop is over and the file saved, since a slot may change the entries.
  for (const qint64 peer : std::as_const(peers))
    emit changed(own, peer);
}

void MessageOutbox::deliveredAs(qint64 own, qint64 localId, std::optional<qint64> serverId) {
  const qsizetype at = indexOf(own, localId);
  if (at < 0)
    return;
  QList<OutboxEntry> &entries = account(own).entries;
  const qint64 peer = entries[at].receiverUserId;
  entries.removeAt(at);
  if (serverId) {
    // Keeps two equal messages apart. If both were queued with afterId 100 and the first arrives
    // as 105, the second moves to 105 and cannot take that message for its own copy.
    for (OutboxEntry &e : entries)
      if (e.receiverUserId == peer && e.afterId)
        e.afterId = std::max(*e.afterId, *serverId);
  }
  save(own);
  emit delivered(own, peer, localId);
  emit changed(own, peer);
}

// Looks up without loading: an account not used yet has no round running.
bool MessageOutbox::isFlushing(qint64 own) const {
  const auto it = m_accounts.constFind(own);
  return it != m_accounts.constEnd() && it->flushing;
}

void MessageOutbox::flush(qint64 own) {
  Account &acc = account(own);
  if (acc.flushing) {
    acc.flushAgain = true;
    return;
  }
  runDropped(runFlush(own));
}

QCoro::Task<> MessageOutbox::runFlush(qint64 own) {
  QPointer self(this);
  // Set before the first suspension, so a flush() called while a request is awaited sees it and
  // starts no second round.
  account(own).flushing = true;
  do {
    // Cleared at the start of each round, so a request made during the round, even one that fails,
    // leads to another.
    account(own).flushAgain = false;
    while (true) {
      std::optional<qint64> next;
      for (const OutboxEntry &e : std::as_const(account(own).entries)) {
        // Failed entries are tried again here; only Refused ones wait for the user.
        if (e.state != OutboxEntry::State::Refused) {
          next = e.localId;
          break;
        }
      }
      if (!next)
        break;
      const bool goOn = co_await attempt(own, *next);
      // The outbox may be destroyed during the await, so no member may be touched before this
      // check.
      if (!self)
        co_return;
      if (!goOn)
        break;
    }
  } while (account(own).flushAgain);
  account(own).flushing = false;
}

QCoro::Task<bool> MessageOutbox::attempt(qint64 own, qint64 localId) {
  QPointer self(this);
  const ChatApi api(m_context);
  OutboxEntry entry = account(own).entries[indexOf(own, localId)];
  // Tells a time-out of sendMessage from one of getDialog. The latter says nothing about an
  // earlier unanswered request, whose mark has to stay.
  bool requestWritten = false;
  try {
    if (!entry.afterId || entry.unanswered) {
      const DialogPage page = co_await api.getDialog(entry.receiverUserId, own);
      if (!self)
        co_return false;
      const qsizetype at = indexOf(own, localId);
      if (at < 0)
        co_return true; // dropped meanwhile
      OutboxEntry &current = account(own).entries[at];
      if (!current.afterId) {
        // The newest id on the page becomes the baseline: ids 40 and 42 give 42, an empty page
        // gives 0.
        qint64 newest = 0;
        for (const ChatMessage &m : page.messages)
          newest = std::max(newest, m.id());
        current.afterId = newest;
      } else if (const std::optional<qint64> copy = findCopy(page, current, own)) {
        deliveredAs(own, localId, copy);
        co_return true;
      }
      // The server does not have it: sending it again cannot make a second copy.
      current.unanswered = false;
      entry = current;
    }
    // Written down before the request: after a quit while it runs, the copy is looked for first.
    account(own).entries[indexOf(own, localId)].unanswered = true;
    save(own);
    requestWritten = true;
    const std::optional<qint64> serverId = co_await api.sendMessage(entry.type, entry.receiverUserId, own, entry.text,
                                                                    entry.voiceBase64, entry.voiceDurationMs);
    if (!self)
      co_return false;
    deliveredAs(own, localId, serverId);
    co_return true;
  } catch (const RequestError &error) {
    if (!self)
      co_return false;
    const qsizetype at = indexOf(own, localId);
    if (at >= 0 && isRefusal(error)) {
      // Changed before markGroup, whose save writes this together with the new state.
      account(own).entries[at].unanswered = false;
      markGroup(own, localId, OutboxEntry::State::Refused);
      co_return true;
    }
    // Not connected within the time-out: that request never left.
    if (at >= 0 && requestWritten && error.kind() == RequestError::Kind::TimeOut)
      account(own).entries[at].unanswered = false;
  } catch (...) {
    // An answer of the wrong shape: the server is in trouble, as with a failed request.
    if (!self)
      co_return false;
  }
  markAllFailed(own);
  co_return false;
}

std::optional<qint64> MessageOutbox::findCopy(const DialogPage &page, const OutboxEntry &entry, qint64 own) {
  const qint64 after = entry.afterId.value_or(0);
  // The oldest match: a newer one may be the copy of a later message with the same words.
  std::optional<qint64> copy;
  for (const ChatMessage &m : page.messages) {
    // With afterId 100 and equal texts at 98, 103 and 107, 98 is too old, 103 matches and 107 is
    // passed over, whatever the page's order. A missing text compares as an empty one.
    if (m.id() <= after || (copy && m.id() >= *copy) || m.senderUserId() != own ||
        m.receiverUserId() != entry.receiverUserId || m.type() != entry.type ||
        m.text() != entry.text.value_or(QString()))
      continue;
    if (entry.type == ChatMessageType::voice &&
        (m.voiceBase64() != entry.voiceBase64 || m.voiceDurationMs() != entry.voiceDurationMs))
      continue;
    copy = m.id();
  }
  return copy;
}
