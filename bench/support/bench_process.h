#pragma once

#include <QByteArray>
#include <QFile>

#include <ctime>

// This process's resident memory in KB (VmRSS), or -1 where /proc is not available.
inline qint64 residentKb() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly))
    return -1;
  for (const QByteArray &line : status.readAll().split('\n'))
    if (line.startsWith("VmRSS:"))
      return line.mid(6).trimmed().split(' ').value(0).toLongLong();
  return -1;
}

// CPU time this thread has used, in milliseconds: the work of a frame without the time the
// machine gave to other processes.
inline double threadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}
