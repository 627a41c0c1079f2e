/*
 * Keeps unsent texts per own account and peer in memory and mirrors each account to its own JSON
 * file. An account is loaded at its first use, a change marks it dirty and starts a timer, and the
 * timer or the destructor writes out the dirty accounts. Blank texts are never kept, so an account
 * without drafts has no file.
 */
#include "chat_drafts.h"

#include "app_directories.h"
#include "clock.h"
#include "private_files.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

ChatDrafts::ChatDrafts(Clock &clock, const AppDirectories *directories, QObject *parent)
    : QObject(parent), m_saveTimer(clock.createTimer(this)) {
  // Without a directory the drafts live in memory only.
  if (directories && !directories->appSupportDir().isEmpty())
    m_directory = directories->appSupportDir();
  m_saveTimer->setSingleShot(true);
  connect(m_saveTimer.get(), &ClockTimer::timeout, this, &ChatDrafts::flush);
}

// Saves changes whose delay hasn't run out yet.
ChatDrafts::~ChatDrafts() { flush(); }

QString ChatDrafts::fileName(qint64 ownUserId) {
  return QStringLiteral("drafts_") + QString::number(ownUserId) + QStringLiteral(".json");
}

std::optional<QString> ChatDrafts::filePath(qint64 ownUserId) const {
  if (!m_directory)
    return std::nullopt;
  return *m_directory + QLatin1Char('/') + fileName(ownUserId);
}

// Const for the readers, yet it fills the cache on first use. A file that is too large or can't be
// read counts as no drafts.
ChatDrafts::Account &ChatDrafts::account(qint64 ownUserId) const {
  auto it = m_accounts.find(ownUserId);
  if (it != m_accounts.end())
    return *it;
  Account loaded;
  if (const std::optional<QString> path = filePath(ownUserId); path && QFileInfo(*path).size() <= kMaxFileSize)
    if (const std::optional<QByteArray> content = PrivateFiles::read(*path))
      loaded.drafts = decode(*content);
  return *m_accounts.insert(ownUserId, std::move(loaded));
}

QString ChatDrafts::text(qint64 ownUserId, qint64 peerUserId) const {
  return account(ownUserId).drafts.value(peerUserId);
}

void ChatDrafts::setText(qint64 ownUserId, qint64 peerUserId, const QString &text) {
  Account &entry = account(ownUserId);
  const bool blank = text.trimmed().isEmpty();
  const auto it = entry.drafts.constFind(peerUserId);
  // Unchanged means no entry for a blank text, or an equal entry otherwise; neither marks the
  // account nor signals.
  if (blank ? it == entry.drafts.cend() : (it != entry.drafts.cend() && *it == text))
    return;
  if (blank)
    entry.drafts.remove(peerUserId);
  else
    entry.drafts.insert(peerUserId, text);
  entry.dirty = true;
  // A running timer isn't restarted, so steady typing can't put off the save forever.
  if (!m_saveTimer->isActive())
    m_saveTimer->start(kSaveDelay);
  emit changed(ownUserId, peerUserId);
}

void ChatDrafts::flush() {
  m_saveTimer->stop();
  for (auto it = m_accounts.begin(); it != m_accounts.end(); ++it) {
    if (!it->dirty)
      continue;
    const std::optional<QString> path = filePath(it.key());
    // Nowhere to write, so the mark is cleared and the text stays in memory.
    if (!path) {
      it->dirty = false;
      continue;
    }
    // A failed write stays marked and is tried again with the next change.
    it->dirty = !(it->drafts.isEmpty() ? PrivateFiles::remove(*path) : PrivateFiles::write(*path, encode(it->drafts)));
  }
}

// JSON keys are text, so peer 42 is stored under "42" and decode turns it back.
QByteArray ChatDrafts::encode(const QHash<qint64, QString> &drafts) {
  QJsonObject object;
  for (auto it = drafts.cbegin(); it != drafts.cend(); ++it)
    object.insert(QString::number(it.key()), it.value());
  return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QHash<qint64, QString> ChatDrafts::decode(const QByteArray &content) {
  QHash<qint64, QString> drafts;
  const QJsonDocument document = QJsonDocument::fromJson(content);
  // Content that doesn't parse ends here too, as an empty set of drafts.
  if (!document.isObject())
    return drafts;
  const QJsonObject object = document.object();
  for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
    bool ok = false;
    const qint64 peer = it.key().toLongLong(&ok);
    // A bad entry is skipped by itself and the others are kept.
    if (ok && it.value().isString() && !it.value().toString().trimmed().isEmpty())
      drafts.insert(peer, it.value().toString());
  }
  return drafts;
}
