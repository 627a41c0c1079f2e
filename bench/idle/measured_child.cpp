/*
 * Launches a child process and follows it from outside through two streams: the lines it prints on
 * stdout and timed readings of its process figures. Both come in through Qt signals, so reports
 * and new samples need a running event loop, which waitFor supplies to callers that block. Samples
 * gather in one list in time order; idleFrom searches it for a quiet second and measureRest
 * compares two of its entries. Nothing is collected before start.
 */
#include "measured_child.h"

#include "idle_child.h"

#include <QElapsedTimer>
#include <QEventLoop>

#include <algorithm>
#include <cstdio>

namespace {
constexpr int kSampleMs = 50;
constexpr qint64 kIdleWindowUs = 1000000;
constexpr qint64 kIdleCpuNs = 10000000; // 1 % of a core over that second
} // namespace

MeasuredChild::~MeasuredChild() {
  if (m_process.state() == QProcess::NotRunning)
    return;
  // A closed stdin tells the child to quit.
  m_process.closeWriteChannel();
  // The child gets three seconds to leave by itself before it is killed; the second wait lets it
  // end before the QProcess goes away.
  if (!m_process.waitForFinished(3000)) {
    m_process.kill();
    m_process.waitForFinished(3000);
  }
}

bool MeasuredChild::start(const QString &program, const QStringList &arguments) {
  m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  QObject::connect(&m_process, &QProcess::readyReadStandardOutput, [this] { readLines(); });
  // Taken before the launch, so times counted from here include creating the process.
  m_startedUs = monotonicUs();
  m_process.start(program, arguments);
  if (!m_process.waitForStarted(10000))
    return false;
  m_sampler.setInterval(kSampleMs);
  QObject::connect(&m_sampler, &QTimer::timeout, [this] { takeSample(); });
  m_sampler.start();
  takeSample();
  return true;
}

std::optional<qint64> MeasuredChild::fact(const QByteArray &name) const {
  const auto it = m_facts.find(name);
  return it == m_facts.end() ? std::nullopt : std::optional<qint64>(it->first);
}

void MeasuredChild::send(const QByteArray &command) { m_process.write(command + '\n'); }

qint64 MeasuredChild::frames() {
  // Waits for a new answer rather than a new count, since a child that drew nothing meanwhile
  // reports the same number again.
  const int answers = m_frameAnswers;
  send("frames");
  waitFor([&] { return m_frameAnswers > answers; }, 5000);
  return m_frameAnswers > answers ? m_frameCount : -1;
}

bool MeasuredChild::waitFor(const std::function<bool()> &done, int timeoutMs) {
  QElapsedTimer elapsed;
  elapsed.start();
  while (!done()) {
    if (!running() || elapsed.elapsed() > timeoutMs)
      return done();
    QEventLoop loop;
    QTimer::singleShot(kSampleMs, &loop, &QEventLoop::quit);
    loop.exec();
  }
  return true;
}

std::optional<MeasuredChild::Sample> MeasuredChild::idleFrom(qint64 fromUs) const {
  for (size_t i = 0; i < m_samples.size(); ++i) {
    if (m_samples[i].us < fromUs)
      continue;
    for (size_t j = i + 1; j < m_samples.size(); ++j) {
      if (m_samples[j].us - m_samples[i].us < kIdleWindowUs)
        continue;
      // Each start is judged once, against the first sample at least a second later: with samples
      // every 50 ms, the one at 0 is compared with the one at 1000 ms. At 10 ms of CPU or more the
      // search moves on to the next start.
      if (m_samples[j].proc.cpuNsSince(m_samples[i].proc) < kIdleCpuNs)
        return m_samples[i];
      break;
    }
  }
  return std::nullopt;
}

MeasuredChild::Rest MeasuredChild::measureRest(int seconds) {
  Rest rest;
  const qint64 framesBefore = frames();
  const size_t first = m_samples.size();
  const qint64 startUs = monotonicUs();
  waitFor([&] { return monotonicUs() - startUs >= qint64(seconds) * 1000000; }, seconds * 1000 + 5000);
  rest.frames = frames() - framesBefore;
  if (m_samples.size() <= first + 1)
    return rest;
  const Sample &a = m_samples[first];
  const Sample &b = m_samples.back();
  const double wallS = double(b.us - a.us) / 1e6;
  // Nanoseconds over 1e7 give percent of one core per second: 50 ms of CPU in 5 s is 5e7 / 1e7 / 5
  // = 1 %.
  rest.cpuPercent = double(b.proc.cpuNsSince(a.proc)) / 1e7 / wallS;
  rest.wakeupsPerSecond = double(b.proc.wakeupsSince(a.proc)) / wallS;
  // The threads that woke most, to tell what still runs.
  std::vector<std::pair<qint64, QString>> threads;
  for (auto it = b.proc.threads.begin(); it != b.proc.threads.end(); ++it)
    if (const auto was = a.proc.threads.find(it.key()); was != a.proc.threads.end())
      if (const qint64 w = it->wakeups - was->wakeups; w > 0)
        threads.push_back({w, it->name});
  std::sort(threads.rbegin(), threads.rend());
  QStringList parts;
  for (size_t i = 0; i < std::min<size_t>(3, threads.size()); ++i)
    parts << QStringLiteral("%1 %2/s").arg(threads[i].second).arg(double(threads[i].first) / wallS, 0, 'f', 1);
  rest.busiestThreads = parts.join(QStringLiteral(", "));
  return rest;
}

void MeasuredChild::readLines() {
  while (m_process.canReadLine()) {
    const QByteArray line = m_process.readLine().trimmed();
    const QList<QByteArray> words = line.split(' ');
    if (words.value(0) == "frames") {
      m_frameCount = words.value(1).toLongLong();
      ++m_frameAnswers;
    } else if (words.value(0) == "renderer") {
      // Cuts off "renderer" and the space after it, nine characters, and keeps the rest whole
      // because a name can contain spaces.
      m_renderer = QString::fromUtf8(line.mid(9));
    } else if (words.value(0) == "error") {
      std::fprintf(stderr, "idle_bench: the client says: %s\n", line.constData());
    } else if (words.size() >= 2 && !m_facts.contains(words[0])) {
      // The first report of a name wins and repeats are dropped. A line without a third word
      // stores 0 as its detail.
      m_facts.insert(words[0], {words[1].toLongLong(), words.value(2).toLongLong()});
    }
  }
}

void MeasuredChild::takeSample() {
  if (!running())
    return;
  ProcessSample proc = sampleProcess(m_process.processId());
  if (proc.valid)
    m_samples.push_back({monotonicUs(), std::move(proc)});
}
