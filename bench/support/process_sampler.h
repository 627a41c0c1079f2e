#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QString>

#include <unistd.h>

// What another process has spent so far, read from /proc: the whole process's CPU time
// (threads that already ended included) and, per living thread, its time on a CPU and how often
// it woke up.
struct ProcessSample {
  struct Thread {
    QString name;
    qint64 cpuNs = 0;
    qint64 wakeups = 0; // voluntary context switches: each one is a sleep the thread woke from
  };
  bool valid = false;
  double cpuMs = 0; // user + system, whole process
  QMap<qint64, Thread> threads;

  // Time on a CPU and wake-ups between `earlier` and this sample by the threads living in both.
  qint64 cpuNsSince(const ProcessSample &earlier) const {
    qint64 sum = 0;
    for (auto it = threads.begin(); it != threads.end(); ++it)
      if (const auto before = earlier.threads.find(it.key()); before != earlier.threads.end())
        sum += it->cpuNs - before->cpuNs;
    return sum;
  }
  qint64 wakeupsSince(const ProcessSample &earlier) const {
    qint64 sum = 0;
    for (auto it = threads.begin(); it != threads.end(); ++it)
      if (const auto before = earlier.threads.find(it.key()); before != earlier.threads.end())
        sum += it->wakeups - before->wakeups;
    return sum;
  }
};

namespace process_sampler_detail {
inline QByteArray readProc(const QString &path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
// Fields of a stat line after the parenthesised name, which may hold spaces.
inline QList<QByteArray> statFields(const QByteArray &stat) {
  const qsizetype close = stat.lastIndexOf(')');
  return close < 0 ? QList<QByteArray>() : stat.mid(close + 2).split(' ');
}
} // namespace process_sampler_detail

inline ProcessSample sampleProcess(qint64 pid) {
  using namespace process_sampler_detail;
  ProcessSample sample;
  const QString base = QStringLiteral("/proc/%1").arg(pid);
  const QList<QByteArray> fields = statFields(readProc(base + QStringLiteral("/stat")));
  if (fields.size() < 13)
    return sample;
  // utime and stime are the 14th and 15th fields of the line, the 12th and 13th after the name.
  const double tick = 1000.0 / double(sysconf(_SC_CLK_TCK));
  sample.cpuMs = double(fields[11].toLongLong() + fields[12].toLongLong()) * tick;
  sample.valid = true;
  const QStringList tids = QDir(base + QStringLiteral("/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
  for (const QString &tid : tids) {
    const QString dir = base + QStringLiteral("/task/") + tid;
    ProcessSample::Thread thread;
    thread.name = QString::fromUtf8(readProc(dir + QStringLiteral("/comm")).trimmed());
    thread.cpuNs = readProc(dir + QStringLiteral("/schedstat")).split(' ').value(0).toLongLong();
    for (const QByteArray &line : readProc(dir + QStringLiteral("/status")).split('\n'))
      if (line.startsWith("voluntary_ctxt_switches:"))
        thread.wakeups = line.mid(line.indexOf(':') + 1).trimmed().toLongLong();
    sample.threads.insert(tid.toLongLong(), thread);
  }
  return sample;
}
