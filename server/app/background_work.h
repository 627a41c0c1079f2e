#pragma once

#include <QObject>
#include <QThreadPool>
#include <functional>

// Work kept off the event loop (decoding uploaded images) on a small pool of threads, so a slow
// request never holds up the others; each result comes back on the event loop.
class BackgroundWork : public QObject {
  Q_OBJECT
public:
  // Jobs waiting beyond the running ones; more are refused rather than queued without bound.
  static constexpr int kMaxWaiting = 16;

  explicit BackgroundWork(int threads, QObject *parent = nullptr);
  ~BackgroundWork() override;

  // Runs `work` on a pool thread and then `done` with its result on this object's thread. False
  // (and nothing runs) when too much work is waiting already.
  bool run(std::function<bool()> work, std::function<void(bool)> done);

private:
  QThreadPool m_pool;
  int m_pending = 0;
};
