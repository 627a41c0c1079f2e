#include "keychain_secure_store.h"

#include <qt6keychain/keychain.h>

#include <coroutine>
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
          handle.resume();
        },
        Qt::DirectConnection);
    m_job->start();
  }

  void await_resume() const noexcept {}

private:
  QKeychain::Job *m_job;
};

[[noreturn]] void fail(const char *operation, const QString &key, const QKeychain::Job &job) {
  throw SecureStoreError(QStringLiteral("secure storage %1 of \"%2\" failed: %3")
                             .arg(QLatin1String(operation), key, job.errorString())
                             .toStdString());
}

} // namespace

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
