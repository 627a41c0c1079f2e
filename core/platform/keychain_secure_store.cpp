#include "keychain_secure_store.h"

#include <qt6keychain/keychain.h>

#include <coroutine>
#if defined(Q_OS_LINUX)
#include <dlfcn.h>
#endif
#include <memory>

namespace {

// Jobs are deleted later, never inside their own finished() emission (where we resume).
struct JobDeleter {
  void operator()(QKeychain::Job *job) const { job->deleteLater(); }
};

template <typename JobType> std::unique_ptr<JobType, JobDeleter> makeJob(const QString &service, const QString &key) {
  std::unique_ptr<JobType, JobDeleter> job(new JobType(service));
  job->setAutoDelete(false);
  job->setInsecureFallback(false);
  job->setKey(key);
  return job;
}

// Keychain jobs under way in this process (all run on the UI thread).
int g_jobsRunning = 0;

// Starts the job and resumes when it has finished.
class JobAwaiter {
public:
  explicit JobAwaiter(QKeychain::Job *job) : m_job(job) {}

  bool await_ready() const noexcept { return false; }

  void await_suspend(std::coroutine_handle<> handle) {
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = QObject::connect(
        m_job, &QKeychain::Job::finished, m_job,
        [connection, handle](QKeychain::Job *) {
          QObject::disconnect(*connection);
          --g_jobsRunning;
          handle.resume();
        },
        Qt::DirectConnection);
    ++g_jobsRunning;
    m_job->start();
  }

  void await_resume() const noexcept {}

private:
  QKeychain::Job *m_job;
};

// libsecret (which the keychain library loads on Linux) keeps its connection to the Secret
// Service, session included, for the life of the process. When the keyring daemon goes away and
// comes back, that session is gone and every later call fails ("The session does not exist"), so
// a retry could never succeed. After such a failure the cached connection is dropped, when no
// other job still uses it; the next call makes a new one. Nothing happens where libsecret is not
// in use.
void forgetSecretServiceConnection() {
#if defined(Q_OS_LINUX)
  if (g_jobsRunning > 0)
    return;
  void *library = dlopen("libsecret-1.so.0", RTLD_LAZY | RTLD_NOLOAD);
  if (!library)
    return;
  using Disconnect = void (*)();
  if (auto disconnect = reinterpret_cast<Disconnect>(dlsym(library, "secret_service_disconnect")))
    disconnect();
  dlclose(library);
#endif
}

[[noreturn]] void fail(const char *operation, const QString &key, const QKeychain::Job &job) {
  // A refusal or a locked keyring is no broken connection.
  if (job.error() == QKeychain::OtherError)
    forgetSecretServiceConnection();
  throw SecureStoreError(QStringLiteral("secure storage %1 of \"%2\" failed: %3")
                             .arg(QLatin1String(operation), key, job.errorString())
                             .toStdString());
}

} // namespace

int KeychainSecureStore::jobsRunning() {
  return g_jobsRunning;
}

QString KeychainSecureStore::serviceNameForProfile(const QString &profile) {
  return profile.isEmpty() ? QStringLiteral("zentrel") : QStringLiteral("zentrel-") + profile;
}

KeychainSecureStore::KeychainSecureStore(QString serviceName) : m_service(std::move(serviceName)) {}

QCoro::Task<std::optional<QString>> KeychainSecureStore::read(const QString &key) {
  const QString name = key;
  auto job = makeJob<QKeychain::ReadPasswordJob>(m_service, name);
  co_await JobAwaiter(job.get());
  if (job->error() == QKeychain::EntryNotFound)
    co_return std::nullopt;
  if (job->error() != QKeychain::NoError)
    fail("read", name, *job);
  co_return job->textData();
}

QCoro::Task<> KeychainSecureStore::write(const QString &key, const QString &value) {
  const QString name = key;
  auto job = makeJob<QKeychain::WritePasswordJob>(m_service, name);
  job->setTextData(value);
  co_await JobAwaiter(job.get());
  if (job->error() != QKeychain::NoError)
    fail("write", name, *job);
}

QCoro::Task<> KeychainSecureStore::remove(const QString &key) {
  const QString name = key;
  auto job = makeJob<QKeychain::DeletePasswordJob>(m_service, name);
  co_await JobAwaiter(job.get());
  if (job->error() != QKeychain::NoError && job->error() != QKeychain::EntryNotFound)
    fail("removal", name, *job);
}
