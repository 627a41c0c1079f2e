#include "background_work.h"

BackgroundWork::BackgroundWork(int threads, QObject *parent) : QObject(parent) {
  m_pool.setMaxThreadCount(threads);
}

BackgroundWork::~BackgroundWork() {
  m_pool.waitForDone();
}

bool BackgroundWork::run(std::function<bool()> work, std::function<void(bool)> done) {
  if (m_pending >= m_pool.maxThreadCount() + kMaxWaiting)
    return false;
  ++m_pending;
  m_pool.start([this, work = std::move(work), done = std::move(done)]() mutable {
    const bool result = work();
    // The destructor waits for the pool, so `this` is alive here; the queued call is dropped if
    // it is gone before the event loop gets to it.
    QMetaObject::invokeMethod(
        this,
        [this, done = std::move(done), result] {
          --m_pending;
          done(result);
        },
        Qt::QueuedConnection);
  });
  return true;
}
