#pragma once

#include <QHash>
#include <QObject>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>

class AppDirectories;
class Clock;
class ClockTimer;

// What was typed in each conversation and not sent, per account: "drafts_<user id>.json" in the
// application-support directory, a private file replaced atomically. Changes are written shortly
// after typing pauses, and whatever still waits is written when this object goes.
class ChatDrafts : public QObject {
  Q_OBJECT
public:
  static constexpr std::chrono::milliseconds kSaveDelay{500};
  // A larger file is not read: it was not written by this program.
  static constexpr qint64 kMaxFileSize = 16 * 1024 * 1024;

  // Without a directory the drafts live for the process only.
  ChatDrafts(Clock &clock, const AppDirectories *directories, QObject *parent = nullptr);
  ~ChatDrafts() override;

  static QString fileName(qint64 ownUserId);
  std::optional<QString> filePath(qint64 ownUserId) const;

  // Empty when there is none.
  QString text(qint64 ownUserId, qint64 peerUserId) const;
  // Text of blanks only is no draft.
  void setText(qint64 ownUserId, qint64 peerUserId, const QString &text);
  // Writes every changed account now.
  void flush();

  static QByteArray encode(const QHash<qint64, QString> &drafts);
  // Entries that do not read are skipped; a file that is no object gives nothing.
  static QHash<qint64, QString> decode(const QByteArray &content);

signals:
  void changed(qint64 ownUserId, qint64 peerUserId);

private:
  struct Account {
    QHash<qint64, QString> drafts;
    bool dirty = false;
  };
  // Read from the file the first time the account is asked for.
  Account &account(qint64 ownUserId) const;

  std::optional<QString> m_directory;
  mutable QHash<qint64, Account> m_accounts;
  std::unique_ptr<ClockTimer> m_saveTimer;
};
