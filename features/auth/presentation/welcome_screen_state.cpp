/*
 * Runs a start-up check that ends either in a navigation or in the screen's buttons. The version
 * gate comes first, then the stored user id, then the stored account key, which is registered
 * again to learn whether the user has a profile. Failures of the secure storage are kept apart
 * from other failures, because only they set the flag that offers a retry. The checking flag is
 * true from construction, so it also covers the queued first run.
 */
#include "welcome_screen_state.h"

#include "navigator.h"
#include "platform_services.h"
#include "secure_key_value_store.h"
#include "signed_in_user.h"

#include <QPointer>
#include <QStringList>

WelcomeScreenState::WelcomeScreenState(const AppContext &context, QObject *parent)
    : QObject(parent), m_context(context), m_storage(context), m_api(context) {
  QMetaObject::invokeMethod(this, &WelcomeScreenState::startRestore, Qt::QueuedConnection);
}

void WelcomeScreenState::createAccount() {
  m_context.navigator->go(QStringLiteral("/create"));
}

void WelcomeScreenState::signIn() {
  m_context.navigator->go(QStringLiteral("/restore"));
}

void WelcomeScreenState::retry() {
  // A run still in progress makes this a no-op, so two checks never overlap through here.
  if (m_checking)
    return;
  setChecking(true);
  startRestore();
}

void WelcomeScreenState::startRestore() {
  // Dropped: it catches its own failures.
  restoreSession();
}

// Both flags share one signal. The default argument clears the storage failure, so retry removes
// that notice as soon as it starts.
void WelcomeScreenState::setChecking(bool checking, bool storageUnavailable) {
  if (m_checking == checking && m_storageUnavailable == storageUnavailable)
    return;
  m_checking = checking;
  m_storageUnavailable = storageUnavailable;
  emit checkingChanged();
}

QCoro::Task<bool> WelcomeScreenState::passVersionGate() {
  QPointer self(this);
  Navigator *navigator = m_context.navigator;
  std::optional<bool> outdated;
  try {
    AppInfo *info = m_context.platform ? m_context.platform->appInfo.get() : nullptr;
    // Without a version to compare, the gate is open.
    if (!info)
      co_return true;
    const QString current = info->version();
    const QString minimum = co_await m_api.fetchMinVersion();
    if (!self)
      co_return false;
    outdated = isOutdated(current, minimum);
  } catch (...) {
    // An unreachable server or an odd answer lets the client through.
    co_return bool(self);
  }
  // An absent result, from a version that can't be compared, counts as not outdated.
  if (outdated.value_or(false)) {
    navigator->go(QStringLiteral("/update-required"));
    co_return false;
  }
  co_return true;
}

QCoro::Task<> WelcomeScreenState::restoreSession() {
  QPointer self(this);
  Navigator *navigator = m_context.navigator;
  const SecureStorageService storage = m_storage;
  try {
    // On false the gate has already navigated or the screen is gone, so the progress indicator is
    // left as it is.
    if (!co_await passVersionGate() || !self)
      co_return;

    const std::optional<qint64> userId = co_await storage.readUserId();
    if (!self)
      co_return;
    // Read before the id is acted on, so a store that throws here is reported even when an id was
    // found.
    const std::optional<QString> accountKey = co_await storage.readAccountKey();
    if (!self)
      co_return;
    if (userId) {
      // The stored id alone counts as signed in; the server is not asked.
      navigator->go(QStringLiteral("/home"));
      co_return;
    }
    if (!accountKey || accountKey->isEmpty()) {
      setChecking(false);
      co_return;
    }

    std::optional<UserProfile> user;
    try {
      user = co_await m_api.ensureUser(*accountKey);
    } catch (...) {
      // Nothing is said about it: the buttons appear.
      if (self)
        setChecking(false);
      co_return;
    }
    if (!self)
      co_return;

    if (user->hasProfile()) {
      // Stores the id as well, so the next start takes the short way above.
      co_await saveSignedInUser(storage, *user);
      if (self)
        navigator->go(QStringLiteral("/home"));
      co_return;
    }
    // A missing phrase is passed on as empty text; the key is enough to get here.
    const std::optional<QString> phrase = co_await storage.readPhrase();
    if (self)
      navigator->go(QStringLiteral("/complete-profile"), phraseRouteValue({phrase.value_or(QString()), *accountKey}));
  } catch (const SecureStoreError &) {
    if (self)
      setChecking(false, true);
  } catch (...) {
    if (self)
      setChecking(false);
  }
}

namespace {
// Every dot-separated part as a plain decimal integer (digits only); absent when one is not.
std::optional<QList<qint64>> versionParts(const QString &version) {
  QList<qint64> parts;
  for (const QString &text : version.split(QLatin1Char('.'))) {
    // Eighteen digits always fit a qint64, so the conversion below can't overflow. The empty test
    // rejects input such as "1..2".
    if (text.isEmpty() || text.size() > 18)
      return std::nullopt;
    for (QChar c : text)
      if (c < QLatin1Char('0') || c > QLatin1Char('9'))
        return std::nullopt;
    parts.append(text.toLongLong());
  }
  return parts;
}
} // namespace

// Parts compare as numbers from the left, and the first difference decides: current "1.10.0"
// against minimum "1.9.5" gives false, since 10 > 9. "1.2" against "1.3.0" gives true before the
// missing third part matters, while "1.2" against "1.2.0" is absent.
std::optional<bool> WelcomeScreenState::isOutdated(const QString &current, const QString &minimum) {
  const std::optional<QList<qint64>> a = versionParts(current);
  const std::optional<QList<qint64>> b = versionParts(minimum);
  if (!a || !b)
    return std::nullopt;
  // Parts after the third are ignored; a missing one among the first three fails the comparison.
  for (int i = 0; i < 3; ++i) {
    if (i >= a->size() || i >= b->size())
      return std::nullopt;
    if (a->at(i) < b->at(i))
      return true;
    if (a->at(i) > b->at(i))
      return false;
  }
  return false;
}
