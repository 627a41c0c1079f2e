/*
 * Keeps each value of the signed-in account as a string under a fixed key of a
 * SecureKeyValueStore. The public methods only bundle the store pointer, its lifetime token and
 * the arguments, then start a free coroutine that works on its own copies. The Noting variants
 * also pass the account key to the credentials in memory. They compare the key at run time, so the
 * generic value methods keep the credentials in step as well, and clearing the session goes
 * through the same path key by key.
 */
#include "secure_storage_service.h"

#include "account_credentials.h"
#include "app_context.h"
#include "clock.h"
#include "platform_services.h"
#include "secure_key_value_store.h"

#include <QPointer>
#include <QRandomGenerator>

#include <array>
#include <memory>

namespace {

// Coroutines of their own with the store as a parameter, so a running operation never reads
// the service object. The store comes with its lifetime: an operation still running when the
// store goes (the application shutting down) fails instead of using it.
struct StoreRef {
  // Use it only through require(), which checks the token first.
  SecureKeyValueStore *store;
  // Expires with the store. The default-constructed token that goes with a null store counts as
  // expired too.
  std::weak_ptr<const void> alive;
};

StoreRef refTo(SecureKeyValueStore *store) {
  return {store, store ? store->lifetime() : std::weak_ptr<const void>()};
}

// Runs at the start of each single operation, not once per sequence, so clearing the session
// checks the store again for every key. Because it is called inside the coroutines, the exception
// arrives where the task is awaited, not at the call that created it.
SecureKeyValueStore &require(const StoreRef &ref) {
  if (!ref.store || ref.alive.expired())
    throw SecureStoreError("secure storage is unavailable");
  return *ref.store;
}

// The parameters are taken by value so that the coroutine frame owns them; a reference could
// dangle once the first wait returns control to the caller.
QCoro::Task<std::optional<QString>> readKey(StoreRef store, QString key) {
  co_return co_await require(store).read(key);
}

QCoro::Task<> writeKey(StoreRef store, QString key, QString value) {
  co_await require(store).write(key, value);
}

QCoro::Task<> removeKey(StoreRef store, QString key) {
  co_await require(store).remove(key);
}

bool isAccountKey(const QString &key) {
  return key == QLatin1String(SecureStorageService::kAccountKeyKey);
}

// The credentials may be gone by the time the store answers (the application shutting down).
using CredentialsRef = QPointer<AccountCredentials>;

// The credentials are tested after the wait, because the QPointer turns null if they die
// meanwhile. A missing account key is passed on as nullopt and so clears them, while a read that
// throws skips the update and leaves them unchanged.
QCoro::Task<std::optional<QString>> readKeyNoting(StoreRef store, CredentialsRef credentials, QString key) {
  std::optional<QString> value = co_await readKey(store, key);
  if (credentials && isAccountKey(key))
    credentials->setAccountKey(value);
  co_return value;
}

// The store goes first: if the write throws, the credentials keep the key they had and memory does
// not run ahead of the store.
QCoro::Task<> writeKeyNoting(StoreRef store, CredentialsRef credentials, QString key, QString value) {
  co_await writeKey(store, key, value);
  if (credentials && isAccountKey(key))
    credentials->setAccountKey(value);
}

QCoro::Task<> removeKeyNoting(StoreRef store, CredentialsRef credentials, QString key) {
  // Forgotten first: after a sign-out starts, nothing more goes out signed.
  if (credentials && isAccountKey(key))
    credentials->setAccountKey(std::nullopt);
  // If this throws, the credentials stay cleared even though the store may still hold the key.
  co_await removeKey(store, key);
}

// The four reads run one after another, not as one snapshot, so a write between two of them can
// show up in part. A read that throws abandons the whole profile.
QCoro::Task<SecureStorageService::OwnProfile> readOwnProfileFrom(StoreRef store) {
  using S = SecureStorageService;
  S::OwnProfile profile;
  profile.firstName = (co_await readKey(store, QLatin1String(S::kFirstNameKey))).value_or(QString());
  profile.lastName = (co_await readKey(store, QLatin1String(S::kLastNameKey))).value_or(QString());
  profile.username = (co_await readKey(store, QLatin1String(S::kUsernameKey))).value_or(QString());
  profile.avatar = (co_await readKey(store, QLatin1String(S::kAvatarKey))).value_or(QString());
  co_return profile;
}

// A missing key and malformed text both end as nullopt; a failing store throws instead.
QCoro::Task<std::optional<qint64>> readUserIdFrom(StoreRef store) {
  const std::optional<QString> text = co_await readKey(store, QLatin1String(SecureStorageService::kUserIdKey));
  co_return text ? SecureStorageService::parseUserId(*text) : std::nullopt;
}

QCoro::Task<std::optional<bool>> readShowOnlineStatusFrom(StoreRef store) {
  const std::optional<QString> text =
      co_await readKey(store, QLatin1String(SecureStorageService::kShowOnlineStatusKey));
  if (!text)
    co_return std::nullopt;
  // "false", "TRUE" and "1" all read as false here.
  co_return *text == QLatin1String("true");
}

QCoro::Task<QString> ensureSessionIdIn(StoreRef store, Clock *clock) {
  const QString key = QLatin1String(SecureStorageService::kSessionIdKey);
  // Read before the first wait: the clock may be gone by the time the store answers.
  const qint64 now = clock ? clock->nowMicroseconds() : SystemClock().nowMicroseconds();
  const std::optional<QString> existing = co_await readKey(store, key);
  if (existing && !existing->isEmpty())
    co_return *existing;
  // An empty stored id was treated as missing above. The new id is returned only after its write
  // succeeds, so the caller does not get an id that was not saved.
  const QString created = SecureStorageService::newSessionId(now);
  co_await writeKey(store, key, created);
  co_return created;
}

QCoro::Task<> clearAuthSessionIn(StoreRef store, CredentialsRef credentials) {
  // The array takes its length from the list, so another sign-in key needs only an entry here. The
  // first removal that throws ends the loop, and the keys after it stay stored.
  static constexpr std::array keys = {
      SecureStorageService::kPhraseKey,   SecureStorageService::kAccountKeyKey, SecureStorageService::kUserIdKey,
      SecureStorageService::kUsernameKey, SecureStorageService::kFirstNameKey,  SecureStorageService::kLastNameKey,
      SecureStorageService::kAvatarKey,   SecureStorageService::kSessionIdKey,
  };
  for (const char *key : keys)
    co_await removeKeyNoting(store, credentials, QLatin1String(key));
}

} // namespace

// A context without platform services gives a null store; that shows only later, when require()
// throws for the first operation.
SecureStorageService::SecureStorageService(const AppContext &context)
    : m_store(context.platform ? context.platform->secureStore.get() : nullptr), m_clock(context.clock),
      m_credentials(context.credentials) {}

// Keeps plain pointers and owns none of the three objects. With null credentials the store is
// still used, but no account key is noted in memory.
SecureStorageService::SecureStorageService(SecureKeyValueStore *store, Clock *clock, AccountCredentials *credentials)
    : m_store(store), m_clock(clock), m_credentials(credentials) {}

// Not a coroutine itself: the members are copied into the arguments before the inner task starts,
// which is what lets the service be destroyed while that task is running. The other methods follow
// the same pattern.
QCoro::Task<> SecureStorageService::savePhrase(const QString &phrase) const {
  return writeKey(refTo(m_store), QLatin1String(kPhraseKey), phrase);
}
QCoro::Task<std::optional<QString>> SecureStorageService::readPhrase() const {
  return readKey(refTo(m_store), QLatin1String(kPhraseKey));
}
// Takes the noting variant, unlike the phrase, because a saved key must also reach the
// credentials.
QCoro::Task<> SecureStorageService::saveAccountKey(const QString &accountKey) const {
  return writeKeyNoting(refTo(m_store), m_credentials, QLatin1String(kAccountKeyKey), accountKey);
}
QCoro::Task<std::optional<QString>> SecureStorageService::readAccountKey() const {
  return readKeyNoting(refTo(m_store), m_credentials, QLatin1String(kAccountKeyKey));
}
// Plain decimal text, the form parseUserId accepts: -5 is stored as "-5".
QCoro::Task<> SecureStorageService::saveUserId(qint64 userId) const {
  return writeKey(refTo(m_store), QLatin1String(kUserIdKey), QString::number(userId));
}
QCoro::Task<std::optional<qint64>> SecureStorageService::readUserId() const {
  return readUserIdFrom(refTo(m_store));
}
QCoro::Task<> SecureStorageService::saveUsername(const QString &username) const {
  return writeKey(refTo(m_store), QLatin1String(kUsernameKey), username);
}
QCoro::Task<std::optional<QString>> SecureStorageService::readUsername() const {
  return readKey(refTo(m_store), QLatin1String(kUsernameKey));
}
QCoro::Task<> SecureStorageService::saveFirstName(const QString &firstName) const {
  return writeKey(refTo(m_store), QLatin1String(kFirstNameKey), firstName);
}
QCoro::Task<std::optional<QString>> SecureStorageService::readFirstName() const {
  return readKey(refTo(m_store), QLatin1String(kFirstNameKey));
}
QCoro::Task<> SecureStorageService::saveLastName(const QString &lastName) const {
  return writeKey(refTo(m_store), QLatin1String(kLastNameKey), lastName);
}
QCoro::Task<std::optional<QString>> SecureStorageService::readLastName() const {
  return readKey(refTo(m_store), QLatin1String(kLastNameKey));
}
QCoro::Task<> SecureStorageService::saveAvatar(const QString &avatar) const {
  return writeKey(refTo(m_store), QLatin1String(kAvatarKey), avatar);
}
QCoro::Task<std::optional<QString>> SecureStorageService::readAvatar() const {
  return readKey(refTo(m_store), QLatin1String(kAvatarKey));
}
QCoro::Task<SecureStorageService::OwnProfile> SecureStorageService::readOwnProfile() const {
  return readOwnProfileFrom(refTo(m_store));
}
QCoro::Task<> SecureStorageService::saveSessionId(const QString &sessionId) const {
  return writeKey(refTo(m_store), QLatin1String(kSessionIdKey), sessionId);
}
QCoro::Task<std::optional<QString>> SecureStorageService::readSessionId() const {
  return readKey(refTo(m_store), QLatin1String(kSessionIdKey));
}
// The clock is read before the first wait, so it has to outlive only this call, not the whole
// task.
QCoro::Task<QString> SecureStorageService::ensureSessionId() const {
  return ensureSessionIdIn(refTo(m_store), m_clock);
}
QCoro::Task<> SecureStorageService::saveShowOnlineStatus(bool show) const {
  return writeKey(refTo(m_store), QLatin1String(kShowOnlineStatusKey),
                  show ? QStringLiteral("true") : QStringLiteral("false"));
}
QCoro::Task<std::optional<bool>> SecureStorageService::readShowOnlineStatus() const {
  return readShowOnlineStatusFrom(refTo(m_store));
}
// Passing kAccountKeyKey here updates the credentials just as saveAccountKey does.
QCoro::Task<> SecureStorageService::writeValue(const QString &key, const QString &value) const {
  return writeKeyNoting(refTo(m_store), m_credentials, key, value);
}
QCoro::Task<std::optional<QString>> SecureStorageService::readValue(const QString &key) const {
  return readKeyNoting(refTo(m_store), m_credentials, key);
}
QCoro::Task<> SecureStorageService::deleteValue(const QString &key) const {
  return removeKeyNoting(refTo(m_store), m_credentials, key);
}
QCoro::Task<> SecureStorageService::clearAuthSession() const {
  return clearAuthSessionIn(refTo(m_store), m_credentials);
}

// bounded() excludes its limit, so each random part lies in 0 to 2147483646. A time of 1000 with
// draws 7 and 42 gives "1000-7-42".
QString SecureStorageService::newSessionId(qint64 microsSinceEpoch) {
  QRandomGenerator *random = QRandomGenerator::global();
  return QStringLiteral("%1-%2-%3")
      .arg(microsSinceEpoch)
      .arg(random->bounded(2147483647))
      .arg(random->bounded(2147483647));
}

std::optional<qint64> SecureStorageService::parseUserId(const QString &text) {
  // Only what saveUserId writes: an optional sign and decimal digits, nothing around them.
  const qsizetype digitsFrom = text.startsWith(QLatin1Char('-')) || text.startsWith(QLatin1Char('+')) ? 1 : 0;
  // Catches empty text (size 0, digitsFrom 0) and a lone sign (size 1, digitsFrom 1), which the
  // loop below would let through.
  if (text.size() == digitsFrom)
    return std::nullopt;
  // The scan comes before the conversion because toLongLong tolerates surrounding spaces: " 42" is
  // refused here, while "-42" goes on and gives -42.
  for (qsizetype i = digitsFrom; i < text.size(); ++i) {
    if (text[i] < QLatin1Char('0') || text[i] > QLatin1Char('9'))
      return std::nullopt;
  }
  // Digits alone do not prove the number fits: "9223372036854775808" passes the scan but is one
  // above the qint64 maximum, so ok becomes false.
  bool ok = false;
  const qint64 id = text.toLongLong(&ok, 10);
  return ok ? std::optional<qint64>(id) : std::nullopt;
}
