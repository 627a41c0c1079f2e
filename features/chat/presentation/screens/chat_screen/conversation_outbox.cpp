/*
 * Turns outgoing texts and recordings into outbox drafts, and mirrors the outbox's entries for the
 * open dialog in the message list. Sending does not touch the list: pending rows come and go
 * through sync(), which runs from start() and on the outbox's change signal. The host supplies
 * both user ids. Without an outbox or an own id, requests do nothing.
 */
#include "conversation_outbox.h"

#include "clock.h"
#include "message_list_model.h"
#include "message_outbox.h"

ConversationOutbox::ConversationOutbox(MessageOutbox *outbox, MessageListModel &model, Clock &clock,
                                       ConversationOutboxHost &host)
    : m_outbox(outbox), m_model(model), m_clock(clock), m_host(host) {
  if (m_outbox) {
    connect(m_outbox, &MessageOutbox::changed, this, &ConversationOutbox::handleChanged);
    connect(m_outbox, &MessageOutbox::delivered, this,
            [this](qint64 own, qint64 peer, qint64) { handleDelivered(own, peer); });
  }
}

ConversationOutbox::~ConversationOutbox() = default;

QString ConversationOutbox::pendingCreatedAt(const QDateTime &utc, qint64 micros) {
  const qint64 total = utc.toMSecsSinceEpoch() * 1000 + micros;
  // Rounds down before 1970 too, so the fraction stays within 0 to 999999: a total of -1 gives
  // second -1 and fraction 999999, where plain division would give second 0 and a negative
  // fraction.
  const qint64 seconds = total >= 0 ? total / 1000000 : -((-total + 999999) / 1000000);
  const qint64 fraction = total - seconds * 1000000;
  return QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) +
         QStringLiteral(".%1Z").arg(fraction, 6, 10, QLatin1Char('0'));
}

void ConversationOutbox::start() {
  const std::optional<qint64> own = m_host.ownUserId();
  if (!m_outbox || !own)
    return;
  sync();
  m_outbox->flush(*own);
}

void ConversationOutbox::sendText(const QStringList &parts) {
  const std::optional<qint64> own = m_host.ownUserId();
  if (!m_outbox || !own || parts.isEmpty())
    return;
  const QDateTime now = m_clock.now().toUTC();
  QList<MessageOutbox::Draft> drafts;
  for (qsizetype i = 0; i < parts.size(); ++i) {
    MessageOutbox::Draft draft;
    draft.type = ChatMessageType::text;
    draft.text = parts[i];
    // The parts share one clock reading, so the index is added as microseconds to give each a
    // later time than the one before.
    draft.createdAt = pendingCreatedAt(now, i);
    drafts.append(draft);
  }
  m_outbox->add(*own, m_host.peerUserId(), drafts, newestServerId());
  m_host.jumpToLatest();
}

void ConversationOutbox::sendVoice(QString voiceBase64, qint64 voiceDurationMs) {
  const std::optional<qint64> own = m_host.ownUserId();
  if (!m_outbox || !own)
    return;
  MessageOutbox::Draft draft;
  draft.type = ChatMessageType::voice;
  draft.voiceBase64 = std::move(voiceBase64);
  draft.voiceDurationMs = voiceDurationMs;
  draft.createdAt = pendingCreatedAt(m_clock.now().toUTC(), 0);
  m_outbox->add(*own, m_host.peerUserId(), {draft}, newestServerId());
  m_host.jumpToLatest();
}

// Acts only on ids that the last sync() found failed; others are ignored.
void ConversationOutbox::resend(qint64 localId) {
  if (const std::optional<qint64> own = m_host.ownUserId(); m_outbox && own && m_failedIds.contains(localId))
    m_outbox->resend(*own, localId);
}

void ConversationOutbox::discard(qint64 localId) {
  if (const std::optional<qint64> own = m_host.ownUserId(); m_outbox && own && m_failedIds.contains(localId))
    m_outbox->discard(*own, localId);
}

bool ConversationOutbox::isThisDialog(qint64 own, qint64 peer) const {
  // An unknown own id equals no number, so signals are ignored until the account is known.
  return m_host.ownUserId() == own && m_host.peerUserId() == peer;
}

void ConversationOutbox::handleChanged(qint64 own, qint64 peer) {
  if (isThisDialog(own, peer) && sync())
    m_host.pendingRowsChanged();
}

void ConversationOutbox::handleDelivered(qint64 own, qint64 peer) {
  if (isThisDialog(own, peer))
    m_host.reloadMessages();
}

bool ConversationOutbox::sync() {
  const std::optional<qint64> own = m_host.ownUserId();
  if (!m_outbox || !own)
    return false;
  const QList<OutboxEntry> entries = m_outbox->entries(*own, m_host.peerUserId());
  QSet<qint64> waiting;
  QSet<qint64> failed;
  for (const OutboxEntry &e : entries) {
    waiting.insert(e.localId);
    if (e.sendFailed())
      failed.insert(e.localId);
  }
  bool removed = false;
  // Walks backwards so that a removal does not shift the indexes still to be visited.
  for (qsizetype i = m_model.size() - 1; i >= 0; --i) {
    if (m_model.at(i).isPending() && !waiting.contains(m_model.at(i).id())) {
      m_model.removeMessage(i);
      removed = true;
    }
  }
  QList<ChatMessage> added;
  for (const OutboxEntry &e : entries)
    if (!m_model.containsId(e.localId))
      added.append(e.toPendingMessage(*own));
  m_model.appendMessages(added);
  // Set after the new rows are in, because the model looks rows up by id to announce the change.
  m_failedIds = failed;
  m_model.setFailedMessageIds(m_failedIds);
  // Additions and new failure marks are not reported, so the host hears only of rows that went
  // away.
  return removed;
}

std::optional<qint64> ConversationOutbox::newestServerId() const {
  std::optional<qint64> newest;
  // Compares ids across the whole list instead of taking the last row, and skips pending rows,
  // whose ids are local.
  for (qsizetype i = 0; i < m_model.size(); ++i)
    if (!m_model.at(i).isPending())
      newest = std::max(newest.value_or(0), m_model.at(i).id());
  return newest;
}
