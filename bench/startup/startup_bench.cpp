// Time from process start to the first rendered frame, and resident memory at that frame, of the
// welcome screen next to a minimal Qt Quick window (one Rectangle) built into this same program,
// both started the same way on the same platform in the same run.
//
//   build/bin/startup_bench [runs]          (default 15 runs of each, alternating)
//
// Uses the current display when there is one, else the offscreen platform with the software
// renderer. The client is pointed at a closed local port, so the figures do not depend on a server.
#include "bench_process.h"
#include "host_window.h"
#include "plugin_registration.h"

#include <QCoreApplication>

#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QQuickView>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {


qint64 monotonicUs() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  return qint64(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

void report() {
  std::printf("frame %lld %lld\n", static_cast<long long>(monotonicUs()), static_cast<long long>(residentKb()));
  std::fflush(stdout);
  QCoreApplication::exit(0);
}

int runChild(int argc, char **argv, bool minimal) {
  QGuiApplication app(argc, argv);
  if (minimal) {
    QQuickView view;
    view.setColor(QColor(0x2F, 0x2E, 0x33));
    view.resize(1280, 720);
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.setSource(QUrl(QStringLiteral("qrc:/bench/startup/MinimalWindow.qml")));
    QObject::connect(&view, &QQuickWindow::frameSwapped, &view, report, Qt::SingleShotConnection);
    view.show();
    return QGuiApplication::exec();
  }
  HostWindow host({"--server", "http://127.0.0.1:9"});
  QObject::connect(&host, &HostWindow::firstFrameSwapped, &host, report);
  if (!host.create(defaultPluginRegistrations({}))) {
    std::fprintf(stderr, "startup_bench: %s\n", qPrintable(host.error()));
    return 1;
  }
  return QGuiApplication::exec();
}

struct Sample {
  double ms;
  qint64 kb;
};

bool runOnce(const QString &self, const char *mode, Sample &out) {
  QProcess child;
  child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  const qint64 started = monotonicUs();
  child.start(self, {QString::fromLatin1(mode)});
  if (!child.waitForFinished(30000))
    return false;
  const QList<QByteArray> parts = child.readAllStandardOutput().trimmed().split(' ');
  if (parts.size() != 3 || parts[0] != "frame")
    return false;
  out.ms = double(parts[1].toLongLong() - started) / 1000.0;
  out.kb = parts[2].toLongLong();
  return true;
}

template <typename T> T median(std::vector<T> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

} // namespace

int main(int argc, char **argv) {
  if (argc > 1 && (qstrcmp(argv[1], "--child-app") == 0 || qstrcmp(argv[1], "--child-minimal") == 0)) {
    const bool minimal = qstrcmp(argv[1], "--child-minimal") == 0;
    return runChild(argc, argv, minimal);
  }
  if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
      qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QUICK_BACKEND", "software");
  }
  const int runs = argc > 1 ? std::max(3, atoi(argv[1])) : 15;
  QCoreApplication app(argc, argv);
  const QString self = QCoreApplication::applicationFilePath();

  std::vector<double> appMs, minMs;
  std::vector<qint64> appKb, minKb;
  for (int i = 0; i < runs; ++i) {
    Sample a{}, m{};
    if (!runOnce(self, "--child-app", a) || !runOnce(self, "--child-minimal", m)) {
      std::fprintf(stderr, "startup_bench: a child did not report its first frame\n");
      return 1;
    }
    appMs.push_back(a.ms);
    appKb.push_back(a.kb);
    minMs.push_back(m.ms);
    minKb.push_back(m.kb);
  }
  const double tA = median(appMs), tM = median(minMs);
  const double rA = double(median(appKb)), rM = double(median(minKb));
  std::printf("platform: %s, %d runs each, medians\n",
              qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") ? "display" : qgetenv("QT_QPA_PLATFORM").constData(),
              runs);
  std::printf("%-22s %10s %12s\n", "", "first frame", "resident");
  std::printf("%-22s %8.1f ms %9.0f KB\n", "minimal Qt Quick", tM, rM);
  std::printf("%-22s %8.1f ms %9.0f KB\n", "Zentrel welcome", tA, rA);
  std::printf("%-22s %9.2f x %10.2f x   (target: at most 1.30 x on both)\n", "ratio", tA / tM, rA / rM);
  return 0;
}
