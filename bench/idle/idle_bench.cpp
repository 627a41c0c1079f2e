// What the client costs while nothing on its screen changes, next to a bare Qt Quick window in
// the same run, on an X display with the renderer a machine without a GPU gets (Qt Quick's
// default OpenGL path on Mesa's software rasteriser):
//   1. first frame of the bare window and of the welcome screen (start-up target: at most 1.3 ×
//      the bare window's);
//   2. signed-in starts with 10, 200 and 1,000 cached dialogs: first frame, CPU time from launch
//      until the process is idle (target: 1,000 dialogs cost at most 2 × what 10 cost), and how
//      long after the list shows it becomes idle (target: within 1 s);
//   3. CPU and wake-ups per second over 30 s at rest with a conversation open, measured once the
//      composer's caret has stopped blinking, next to the bare window's (targets: under 1 % of a
//      core, under 5 wake-ups a second).
// "Idle" is the first whole second under 1 % of a core after the list shows and the start's
// requests are answered.
//
//   build/bin/idle_bench [--dialogs 10,200,1000] [--conversation 200] [--rest-seconds 30] [--runs 5]
//                        [--grab conversation.png]
//
// It runs itself in a private D-Bus session with an unlocked keyring of its own, on its own Xvfb
// unless DISPLAY is set, with temporary data folders, against a scripted loopback server.
#include "idle_child.h"
#include "idle_server.h"
#include "idle_session.h"
#include "measured_child.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

namespace {

// The caret blinks for this long after the last input; the figures at rest start after it.
constexpr qint64 kCaretSettleUs = 10500000;

struct Options {
  std::vector<int> dialogs{10, 200, 1000};
  int conversationDialogs = 200;
  int restSeconds = 30;
  int runs = 5;
  QString grabTo; // a PNG of the conversation at rest, to look at
};

struct StartFigures {
  int dialogs = 0;
  double firstFrameMs = -1;
  double listMs = -1;
  double cpuToIdleMs = -1;
  double idleAfterListS = -1;
  qint64 framesToIdle = -1;
};

Options parseOptions(const QStringList &args) {
  Options o;
  for (qsizetype i = 1; i + 1 < args.size(); i += 2) {
    const QString &name = args[i];
    const QString &value = args[i + 1];
    if (name == QLatin1String("--dialogs")) {
      o.dialogs.clear();
      for (const QString &n : value.split(QLatin1Char(',')))
        o.dialogs.push_back(std::max(1, n.toInt()));
    } else if (name == QLatin1String("--conversation")) {
      o.conversationDialogs = std::max(1, value.toInt());
    } else if (name == QLatin1String("--rest-seconds")) {
      o.restSeconds = std::max(1, value.toInt());
    } else if (name == QLatin1String("--runs")) {
      o.runs = std::max(1, value.toInt());
    } else if (name == QLatin1String("--grab")) {
      o.grabTo = QFileInfo(value).absoluteFilePath();
    }
  }
  return o;
}

double median(std::vector<double> v) {
  if (v.empty())
    return -1;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

std::optional<double> firstFrameMs(MeasuredChild &child) {
  if (!child.waitFor([&] { return child.fact("first-frame").has_value(); }, 30000))
    return std::nullopt;
  return double(*child.fact("first-frame") - child.startedUs()) / 1000.0;
}

QStringList clientArguments(const QString &server, const QString &profile) {
  return {QStringLiteral("--child-client"), QStringLiteral("--server"), server, QStringLiteral("--profile"), profile};
}

QString requestsText(const QMap<QString, int> &requests) {
  QStringList parts;
  for (auto it = requests.begin(); it != requests.end(); ++it)
    parts << QStringLiteral("%1 × %2").arg(it.key()).arg(it.value());
  return parts.isEmpty() ? QStringLiteral("none") : parts.join(QStringLiteral(", "));
}

void printRest(const char *label, const MeasuredChild::Rest &rest) {
  std::printf("  %-26s %7.2f %% %8.1f/s %7lld   %s\n", label, rest.cpuPercent, rest.wakeupsPerSecond,
              static_cast<long long>(rest.frames), qPrintable(rest.busiestThreads));
}

// The time the start has done its work: the list is shown and the requests a signed-in start
// makes are answered.
std::optional<qint64> startSettledUs(MeasuredChild &client, const IdleServer &server) {
  static const QStringList paths{QStringLiteral("/dialogs"), QStringLiteral("/sessions/register"),
                                 QStringLiteral("/presence/ping")};
  qint64 settled = 0;
  const bool answered = client.waitFor(
      [&] {
        if (!client.fact("list"))
          return false;
        settled = *client.fact("list");
        for (const QString &path : paths) {
          const std::optional<qint64> at = server.firstAnsweredUs(path);
          if (!at)
            return false;
          settled = std::max(settled, *at);
        }
        return true;
      },
      60000);
  return answered ? std::optional<qint64>(settled) : std::nullopt;
}

} // namespace

int main(int argc, char **argv) {
  if (argc > 1 && qstrcmp(argv[1], "--child-bare") == 0)
    return runBareWindow(argc, argv);
  if (argc > 1 && qstrcmp(argv[1], "--child-client") == 0) {
    QList<QByteArray> arguments;
    for (int i = 2; i < argc; ++i)
      arguments << QByteArray(argv[i]);
    return runClient(argc, argv, arguments);
  }
  if (!enterBenchSession(argc, argv))
    return 1;

  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("zentrel"));
  const Options options = parseOptions(QCoreApplication::arguments());
  const QString self = QCoreApplication::applicationFilePath();
  QTemporaryDir home;
  if (!home.isValid() || !useTemporaryHome(home.path())) {
    std::fprintf(stderr, "idle_bench: no temporary folder\n");
    return 1;
  }
  VirtualDisplay virtualDisplay;
  const std::optional<QString> display = virtualDisplay.open();
  if (!display) {
    std::fprintf(stderr, "idle_bench: no X display (set DISPLAY or install xvfb)\n");
    return 1;
  }
  IdleServer server;
  if (!server.listen()) {
    std::fprintf(stderr, "idle_bench: the scripted server cannot listen\n");
    return 1;
  }

  // 1. First frames, alternating; the first pair only warms the caches (fonts, shaders).
  std::vector<double> bareMs, welcomeMs;
  QString renderer;
  for (int run = 0; run <= options.runs; ++run) {
    MeasuredChild bare;
    std::optional<double> bareFrame = bare.start(self, {QStringLiteral("--child-bare")}) ? firstFrameMs(bare) : std::nullopt;
    MeasuredChild welcome;
    std::optional<double> welcomeFrame = welcome.start(self, clientArguments(QStringLiteral("http://127.0.0.1:9"),
                                                                             QStringLiteral("welcome")))
                                             ? firstFrameMs(welcome)
                                             : std::nullopt;
    if (!bareFrame || !welcomeFrame) {
      std::fprintf(stderr, "idle_bench: a window never drew its first frame\n");
      return 1;
    }
    renderer = bare.renderer();
    if (run > 0) {
      bareMs.push_back(*bareFrame);
      welcomeMs.push_back(*welcomeFrame);
    }
  }

  // 2. Signed-in starts, and the conversation at rest in one of them.
  std::vector<StartFigures> starts;
  std::optional<MeasuredChild::Rest> conversationRest;
  QString conversationRequests;
  bool composerFocused = false;
  for (int dialogs : options.dialogs) {
    server.setDialogCount(dialogs);
    if (!seedSignedInProfile(QStringLiteral("bench"), IdleServer::kOwnUserId, server.cacheFileContent())) {
      std::fprintf(stderr, "idle_bench: cannot store the signed-in account in the keyring\n");
      return 1;
    }
    server.resetRequests();
    MeasuredChild client;
    if (!client.start(self, clientArguments(server.baseUrl(), QStringLiteral("bench")))) {
      std::fprintf(stderr, "idle_bench: the client did not start\n");
      return 1;
    }
    StartFigures figures;
    figures.dialogs = dialogs;
    figures.firstFrameMs = firstFrameMs(client).value_or(-1);
    const std::optional<qint64> settledUs = startSettledUs(client, server);
    if (!settledUs) {
      std::fprintf(stderr, "idle_bench: the signed-in start with %d dialogs never finished (list %s; requests: %s)\n",
                   dialogs, client.fact("list") ? "shown" : "not shown", qPrintable(requestsText(server.requests())));
      return 1;
    }
    const qint64 listUs = *client.fact("list");
    figures.listMs = double(listUs - client.startedUs()) / 1000.0;
    std::optional<MeasuredChild::Sample> idle;
    client.waitFor([&] { return (idle = client.idleFrom(*settledUs)).has_value(); }, 180000);
    if (idle) {
      figures.cpuToIdleMs = idle->proc.cpuMs;
      figures.idleAfterListS = double(idle->us - listUs) / 1e6;
      figures.framesToIdle = client.frames();
    }
    starts.push_back(figures);

    if (dialogs != options.conversationDialogs)
      continue;
    client.send("open " + QByteArray::number(IdleServer::firstUnpinnedPeer()));
    if (!client.waitFor([&] { return client.fact("opened").has_value(); }, 10000)) {
      std::fprintf(stderr, "idle_bench: the conversation did not open\n");
      return 1;
    }
    composerFocused = client.factDetail("opened") == 1;
    const qint64 openedUs = *client.fact("opened");
    client.waitFor([&] { return monotonicUs() - openedUs >= kCaretSettleUs; }, 15000);
    server.resetRequests();
    conversationRest = client.measureRest(options.restSeconds);
    if (!options.grabTo.isEmpty()) {
      client.send("grab " + QFile::encodeName(options.grabTo));
      client.waitFor([&] { return client.fact("grabbed").has_value(); }, 10000);
    }
    conversationRequests = requestsText(server.requests());
  }

  // 3. The bare window at rest over the same span.
  MeasuredChild::Rest bareRest;
  {
    MeasuredChild bare;
    if (bare.start(self, {QStringLiteral("--child-bare")}) && firstFrameMs(bare)) {
      bare.waitFor([] { return false; }, 2000);
      bareRest = bare.measureRest(options.restSeconds);
    }
  }

  const double bareFirst = median(bareMs);
  std::printf("display %s; renderer: %s\n", qPrintable(*display), qPrintable(renderer));
  std::printf("\nfirst frame after launch, median of %d\n", options.runs);
  std::printf("  %-26s %8.1f ms\n", "bare Qt Quick window", bareFirst);
  std::printf("  %-26s %8.1f ms   %.2f x the bare window (start-up target: at most 1.30 x)\n", "welcome screen",
              median(welcomeMs), median(welcomeMs) / bareFirst);

  std::printf("\nsigned-in start    first frame   list shown   CPU launch to idle   idle after list   frames\n");
  double worstIdle = 0;
  for (const StartFigures &s : starts) {
    std::printf("  %5d dialogs %11.1f ms %9.0f ms %15.0f ms %14.2f s %8lld\n", s.dialogs, s.firstFrameMs, s.listMs,
                s.cpuToIdleMs, s.idleAfterListS, static_cast<long long>(s.framesToIdle));
    worstIdle = s.idleAfterListS < 0 ? 1e9 : std::max(worstIdle, s.idleAfterListS);
  }
  const auto findStart = [&](int n) -> const StartFigures * {
    const auto it = std::find_if(starts.begin(), starts.end(), [n](const StartFigures &s) { return s.dialogs == n; });
    return it == starts.end() ? nullptr : &*it;
  };
  const StartFigures *few = findStart(10);
  const StartFigures *many = findStart(1000);
  if (few && many && few->cpuToIdleMs > 0 && many->cpuToIdleMs > 0)
    std::printf("  CPU to idle, 1,000 against 10 dialogs: %.2f x (target: at most 2 x)\n",
                many->cpuToIdleMs / few->cpuToIdleMs);
  std::printf("  idle after the list shows: at most %.2f s (target: within 1 s)\n", worstIdle);

  std::printf("\nat rest over %d s                 CPU   wake-ups  frames   busiest threads\n", options.restSeconds);
  printRest("bare Qt Quick window", bareRest);
  if (conversationRest) {
    printRest("conversation open", *conversationRest);
    std::printf("  (targets: under 1 %% of a core and 5 wake-ups a second; composer focused: %s)\n",
                composerFocused ? "yes" : "no");
    std::printf("  requests meanwhile: %s\n", qPrintable(conversationRequests));
  } else {
    std::printf("  conversation open: not measured (--conversation must be one of --dialogs)\n");
  }
  return 0;
}
