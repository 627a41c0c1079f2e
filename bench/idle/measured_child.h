#pragma once

#include "process_sampler.h"

#include <QByteArray>
#include <QHash>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <optional>
#include <vector>

// One measured child process seen from the benchmark: the facts it reports on stdout (see
// idle_child.h) and samples of its CPU time and wake-ups taken every 50 ms from /proc.
class MeasuredChild {
public:
  struct Sample {
    qint64 us;
    ProcessSample proc;
  };
  // Its cost over a stretch of time.
  struct Rest {
    double cpuPercent = 0;
    double wakeupsPerSecond = 0;
    qint64 frames = 0;
    QString busiestThreads;
  };

  MeasuredChild() = default;
  ~MeasuredChild();
  MeasuredChild(const MeasuredChild &) = delete;
  MeasuredChild &operator=(const MeasuredChild &) = delete;

  bool start(const QString &program, const QStringList &arguments);
  bool running() const { return m_process.state() == QProcess::Running; }
  qint64 startedUs() const { return m_startedUs; }

  // The time of the first report of this kind, and the number that came with it.
  std::optional<qint64> fact(const QByteArray &name) const;
  qint64 factDetail(const QByteArray &name) const { return m_facts.value(name).second; }
  QString renderer() const { return m_renderer; }
  void send(const QByteArray &command);
  // Frames drawn so far (asks and waits for the answer); -1 when it does not answer.
  qint64 frames();

  // Runs the event loop (so samples and reports come in) until `done` holds or time is up.
  bool waitFor(const std::function<bool()> &done, int timeoutMs);
  // The first sample at or after `fromUs` that starts a whole second under 1 % of a core.
  std::optional<Sample> idleFrom(qint64 fromUs) const;
  // Its cost over the next `seconds`.
  Rest measureRest(int seconds);

private:
  void readLines();
  void takeSample();

  QProcess m_process;
  QTimer m_sampler;
  qint64 m_startedUs = 0;
  QHash<QByteArray, std::pair<qint64, qint64>> m_facts;
  qint64 m_frameCount = 0;
  int m_frameAnswers = 0;
  QString m_renderer;
  std::vector<Sample> m_samples;
};
