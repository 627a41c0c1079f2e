#pragma once

#include <QDateTime>
#include <QString>
#include <QUrl>

#include <optional>

class UserProfile;

// What a dialog row's display depends on besides the row itself; the screen state provides it.
class DialogRowContext {
public:
  virtual ~DialogRowContext() = default;

  virtual std::optional<qint64> currentUserId() const = 0;
  virtual std::optional<qint64> selectedUserId() const = 0;
  virtual bool desktopLayout() const = 0;
  virtual bool isUserTyping(qint64 userId) const = 0;
  // False while the realtime connection is lost: nobody's presence is known then.
  virtual bool presenceKnown() const = 0;
  // A message to this peer waits in the outbox marked as not sent.
  virtual bool hasUnsentMessages(qint64 userId) const = 0;
  virtual QDateTime now() const = 0;
  // The avatar address made safe to load (empty when it is not).
  virtual QUrl avatarSource(const UserProfile &row) const = 0;
  // What the user typed in the dialog and has not sent; empty when nothing.
  virtual QString draftText(qint64 userId) const = 0;
};
