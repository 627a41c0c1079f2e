// Throughput and latency of the reference server in its default, authenticated mode: 200 users
// with an open WebSocket each (every request and handshake signed with the user's key).
//  1. Pairs: text messages sent as fast as the server answers, each from user i to user i + 1.
//  2. Fan-out: one sender writing to the 199 others in turn, all of them online.
// Each prints messages per second and the 50th / 99th percentile time from issuing the send
// request to the receiver's "message_created". Then the time a /version request waits while
// 16-megapixel avatars are being decoded.
// Given the address of an empty PostgreSQL database, the pairs run again on (b) one instance on
// that database and (c) two instances on it, users alternating between them, so every message
// crosses instances; three rounds of each in turn, and a table compares the three (medians) at the
// end.
//
// Run: build/bin/server_throughput_bench [path/to/zentrel-server] [seconds] [in-flight] [postgresql://…]

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QWebSocket>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <memory>
#include <unistd.h>
#include <vector>

namespace {
constexpr int kUsers = 200;

QByteArray keyOf(qint64 user) {
  return QByteArray::number(user).rightJustified(64, '0');
}

QNetworkRequest signedRequest(const QUrl &url, qint64 user) {
  QNetworkRequest request(url);
  request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
  request.setRawHeader("Authorization", "Bearer " + keyOf(user));
  return request;
}

QByteArray post(QNetworkAccessManager &network, const QUrl &url, const QByteArray &body) {
  QNetworkRequest request(url);
  request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
  QNetworkReply *reply = network.post(request, body);
  QEventLoop loop;
  QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
  loop.exec();
  const QByteArray answer = reply->readAll();
  reply->deleteLater();
  return answer;
}

double percentile(std::vector<double> values, double p) {
  if (values.empty())
    return 0;
  std::sort(values.begin(), values.end());
  const size_t index = std::min(values.size() - 1, size_t(p * double(values.size() - 1) + 0.5));
  return values[index];
}
} // namespace

// CPU time (user + system) the process has used so far, in seconds.
double cpuSeconds(qint64 pid) {
  QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!stat.open(QIODevice::ReadOnly))
    return 0;
  const QByteArray text = stat.readAll();
  const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
  // Fields 14 and 15 of the line (utime, stime), counted after the command name.
  return fields.size() > 12 ? double(fields[11].toLongLong() + fields[12].toLongLong()) / double(sysconf(_SC_CLK_TCK))
                            : 0;
}

struct Route {
  qint64 from;
  qint64 to;
};

struct Figures {
  double perSecond = 0;
  double p99 = 0;
};

constexpr int kRounds = 3;

// The median of each figure on its own.
Figures median(const std::vector<Figures> &rounds) {
  std::vector<double> rates;
  std::vector<double> p99s;
  for (const Figures &f : rounds) {
    rates.push_back(f.perSecond);
    p99s.push_back(f.p99);
  }
  return Figures{percentile(rates, 0.5), percentile(p99s, 0.5)};
}

// One server process; `base` is empty when it did not start.
struct Instance {
  std::unique_ptr<QProcess> process = std::make_unique<QProcess>();
  QString base;
  quint16 port = 0;
};

std::unique_ptr<Instance> startInstance(const QString &binary, const QString &database) {
  auto instance = std::make_unique<Instance>();
  QProcess &server = *instance->process;
  server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  // The default, authenticated mode; only the sign-up limit is lifted for the bench users.
  server.start(binary, {QStringLiteral("--listen"), QStringLiteral("127.0.0.1:0"), QStringLiteral("--database"),
                        database, QStringLiteral("--accounts-per-minute"), QStringLiteral("0")});
  QByteArray banner;
  static const QRegularExpression listening(QStringLiteral("listening on http://127\\.0\\.0\\.1:(\\d+)"));
  QRegularExpressionMatch match;
  while (!match.hasMatch() && server.waitForReadyRead(5000)) {
    banner += server.readAllStandardOutput();
    match = listening.match(QString::fromUtf8(banner));
  }
  if (!match.hasMatch()) {
    std::fprintf(stderr, "the server did not start: %s\n", qPrintable(binary));
    return instance;
  }
  instance->port = quint16(match.captured(1).toUInt());
  instance->base = QStringLiteral("http://127.0.0.1:") + match.captured(1);
  return instance;
}

void stopInstance(Instance &instance) {
  instance.process->terminate();
  instance.process->waitForFinished(5000);
}

// Users 1 to `users` (existing ones are kept), signed up through the first instance.
void signUpUsers(const std::vector<Instance *> &instances, int users) {
  QNetworkAccessManager setup;
  const QString base = instances.front()->base;
  for (int i = 1; i <= users; ++i) {
    const QByteArray key = keyOf(i);
    post(setup, QUrl(base + QStringLiteral("/auth/ensure")), "{\"accountKey\":\"" + key + "\"}");
    post(setup, QUrl(base + QStringLiteral("/auth/complete-profile")),
         "{\"accountKey\":\"" + key + "\",\"username\":null,\"firstName\":\"User" + QByteArray::number(i) +
             "\",\"lastName\":null}");
  }
}

// From user i to user i + 1: with users alternating between two instances, every message crosses.
Route pairRoute(qint64 seq) {
  const qint64 from = (seq % kUsers) + 1;
  return Route{from, from == kUsers ? 1 : from + 1};
}

Route fanOutRoute(qint64 seq) {
  return Route{kUsers + 1, (seq % kUsers) + 1};
}

// The load is made by several threads, each with its own event loop, sockets and HTTP clients, so
// that one client's event loop is never what limits the figures. A message's text carries its
// sequence number and the time it was sent ("b<seq>_<ns>"), so the thread holding the receiver's
// socket measures the latency alone.
constexpr int kLoadThreads = 4;

struct PhaseState {
  PhaseState(const std::vector<Instance *> &instances, Route (*route)(qint64), int users, int inFlight)
      : instances(instances), route(route), users(users), inFlight(inFlight) {}
  const std::vector<Instance *> &instances;
  Route (*route)(qint64);
  int users;
  int inFlight;
  QElapsedTimer clock;
  std::atomic<qint64> next{0};
  std::atomic<qint64> answered{0};
  std::atomic<qint64> failed{0};
  std::atomic<qint64> received{0};
  std::atomic<int> connected{0};
  std::atomic<bool> go{false};
  std::atomic<bool> sending{true};
  std::atomic<bool> done{false};
};

// "…"text":"b<seq>_<ns>"…" → seq and ns; false when the frame holds no such text.
bool readStamp(const QString &frame, qint64 &seq, qint64 &sentNs) {
  static const QString marker = QStringLiteral("\"text\":\"b");
  const qsizetype at = frame.indexOf(marker);
  if (at < 0)
    return false;
  const qsizetype underscore = frame.indexOf(QLatin1Char('_'), at);
  const qsizetype quote = underscore < 0 ? -1 : frame.indexOf(QLatin1Char('"'), underscore);
  if (quote < 0)
    return false;
  bool okSeq = false;
  bool okNs = false;
  seq = QStringView(frame).sliced(at + marker.size(), underscore - at - marker.size()).toLongLong(&okSeq);
  sentNs = QStringView(frame).sliced(underscore + 1, quote - underscore - 1).toLongLong(&okNs);
  return okSeq && okNs;
}

// One load thread: the sockets of users `index + 1`, `index + 1 + kLoadThreads`, …, each to the
// instance that user belongs to, and its share of the requests in flight.
void runLoadThread(PhaseState &state, int index, std::vector<double> &latencies) {
  QEventLoop loop;
  std::vector<std::unique_ptr<QWebSocket>> sockets;
  for (int user = index + 1; user <= state.users; user += kLoadThreads) {
    auto socket = std::make_unique<QWebSocket>();
    QObject::connect(socket.get(), &QWebSocket::connected, [&state] { ++state.connected; });
    QObject::connect(socket.get(), &QWebSocket::textMessageReceived, [&state, &latencies, user](const QString &frame) {
      if (!frame.startsWith(QLatin1String("{\"type\":\"message_created\"")))
        return;
      qint64 seq = 0;
      qint64 sentNs = 0;
      // Only the receiver's copy counts.
      if (!readStamp(frame, seq, sentNs) || state.route(seq).to != user)
        return;
      latencies.push_back(double(state.clock.nsecsElapsed() - sentNs) / 1e6);
      ++state.received;
    });
    const Instance &home = *state.instances[size_t(user) % state.instances.size()];
    QNetworkRequest request(QUrl(QStringLiteral("ws://127.0.0.1:%1/ws/%2").arg(home.port).arg(user)));
    request.setRawHeader("Authorization", "Bearer " + keyOf(user));
    socket->open(request);
    sockets.push_back(std::move(socket));
  }
  // Blocks in the event loop between checks (processEvents with a time limit would spin).
  const auto runUntil = [&loop](const std::function<bool()> &condition) {
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
      if (condition())
        loop.quit();
    });
    check.start(1);
    loop.exec();
  };
  runUntil([&state] { return state.go || state.done; });

  const int lanes = state.inFlight / kLoadThreads + (index < state.inFlight % kLoadThreads ? 1 : 0);
  // Several clients so that the requests in flight are spread over enough connections.
  std::vector<std::unique_ptr<QNetworkAccessManager>> clients;
  for (int i = 0; i < (lanes + 5) / 6; ++i)
    clients.push_back(std::make_unique<QNetworkAccessManager>());
  std::function<void(int)> sendOne = [&](int lane) {
    const qint64 seq = state.next++;
    const Route r = state.route(seq);
    const QByteArray body = "{\"senderUserId\":" + QByteArray::number(r.from) +
                            ",\"receiverUserId\":" + QByteArray::number(r.to) + ",\"text\":\"b" +
                            QByteArray::number(seq) + '_' + QByteArray::number(state.clock.nsecsElapsed()) +
                            "\",\"messageType\":\"text\",\"voiceBase64\":null,\"voiceDurationMs\":null}";
    QNetworkReply *reply = clients[size_t(lane) % clients.size()]->post(
        signedRequest(
            QUrl(state.instances[size_t(r.from) % state.instances.size()]->base + QStringLiteral("/messages/send")),
            r.from),
        body);
    QObject::connect(reply, &QNetworkReply::finished, [&, reply, lane] {
      if (reply->error() == QNetworkReply::NoError)
        ++state.answered;
      else
        ++state.failed;
      reply->deleteLater();
      if (state.sending)
        sendOne(lane);
    });
  };
  if (state.go) {
    for (int lane = 0; lane < lanes; ++lane)
      sendOne(lane);
  }
  runUntil([&state] { return bool(state.done); });
}

// Sends as fast as the server answers for `seconds`, `inFlight` requests at a time, each along
// route(sequence number), and prints the throughput and the send -> event latencies.
// Each request goes to the instance that holds the sender's socket.
Figures runPhase(const char *title, const std::vector<Instance *> &instances, int users, int seconds, int inFlight,
                 Route (*route)(qint64), double targetRate, double targetP99) {
  const auto serverCpu = [&] {
    double total = 0;
    for (const Instance *instance : instances)
      total += cpuSeconds(instance->process->processId());
    return total;
  };
  PhaseState state{instances, route, users, inFlight};
  state.clock.start();
  std::vector<std::vector<double>> latencies(kLoadThreads);
  std::vector<std::unique_ptr<QThread>> threads;
  for (int i = 0; i < kLoadThreads; ++i) {
    threads.emplace_back(QThread::create([&state, &latencies, i] { runLoadThread(state, i, latencies[size_t(i)]); }));
    threads.back()->start();
  }
  const auto finish = [&] {
    state.done = true;
    for (const auto &thread : threads)
      thread->wait();
  };
  QElapsedTimer wait;
  wait.start();
  while (state.connected < users && wait.elapsed() < 20000)
    QThread::msleep(5);
  if (state.connected < users) {
    std::fprintf(stderr, "only %d of %d sockets connected\n", state.connected.load(), users);
    finish();
    return {};
  }
  // Let the connections' own events (presence, delivered marks) settle first.
  QThread::msleep(200);
  const double cpuBefore = serverCpu();
  const double loadCpuBefore = cpuSeconds(QCoreApplication::applicationPid());
  const qint64 start = state.clock.nsecsElapsed();
  state.go = true;
  QThread::msleep(ulong(seconds) * 1000);
  state.sending = false;
  const qint64 stop = state.clock.nsecsElapsed();
  wait.restart();
  while (state.answered + state.failed < state.next && wait.elapsed() < 10000)
    QThread::msleep(5);
  // Let the last events arrive.
  wait.restart();
  while (state.received < state.answered && wait.elapsed() < 2000)
    QThread::msleep(5);
  const double cpuUsed = serverCpu() - cpuBefore;
  const double loadCpuUsed = cpuSeconds(QCoreApplication::applicationPid()) - loadCpuBefore;
  finish();
  std::vector<double> all;
  for (const auto &part : latencies)
    all.insert(all.end(), part.begin(), part.end());

  const qint64 answered = state.answered;
  const double elapsed = double(stop - start) / 1e9;
  std::printf("%s: %d users with open sockets, %d requests in flight, %.1f s\n", title, users, inFlight, elapsed);
  std::printf("  messages sent:      %lld (%lld failed)\n", static_cast<long long>(answered),
              static_cast<long long>(state.failed.load()));
  if (targetRate > 0)
    std::printf("  messages/s:         %.0f   (target >= %.0f)\n", double(answered) / elapsed, targetRate);
  else
    std::printf("  messages/s:         %.0f\n", double(answered) / elapsed);
  std::printf("  events received:    %zu\n", all.size());
  std::printf("  send -> message_created p50: %.2f ms, p99: %.2f ms   (target p99 < %.0f ms)\n", percentile(all, 0.50),
              percentile(all, 0.99), targetP99);
  // The server's own CPU time per message does not depend on what else the machine runs.
  if (answered > 0 && cpuUsed > 0)
    std::printf("  server CPU per message: %.0f us (one core's worth: %.0f messages/s); load generator: %.0f us\n",
                cpuUsed * 1e6 / double(answered), double(answered) / cpuUsed, loadCpuUsed * 1e6 / double(answered));
  return Figures{double(answered) / elapsed, percentile(all, 0.99)};
}

// How long /version waits while avatars of 16 megapixels are decoded.
void measureVersionDuringDecodes(QCoreApplication &app, const QString &base) {
  QImage image(4096, 4096, QImage::Format_RGB32);
  for (int y = 0; y < image.height(); ++y) {
    auto *line = reinterpret_cast<quint32 *>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x)
      line[x] = qRgb((x >> 4) & 255, (y >> 4) & 255, ((x + y) >> 5) & 255); // smooth: small file, full decode
  }
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  const QByteArray body = "--zzBzz\r\nContent-Disposition: form-data; name=\"file\"; filename=\"avatar.png\"\r\n"
                          "Content-Type: image/png\r\n\r\n" +
                          png + "\r\n--zzBzz--\r\n";
  if (png.size() > 5 * 1024 * 1024) {
    std::printf("avatar decode: the test image is %lld bytes, over the upload limit\n",
                static_cast<long long>(png.size()));
    return;
  }
  QNetworkAccessManager uploads;
  QNetworkAccessManager probe;
  int pendingUploads = 0;
  int okUploads = 0;
  for (int i = 0; i < 4; ++i) {
    QNetworkRequest request =
        signedRequest(QUrl(base + QStringLiteral("/users/upload-avatar?userId=%1").arg(i + 1)), i + 1);
    request.setHeader(QNetworkRequest::ContentTypeHeader, "multipart/form-data; boundary=zzBzz");
    QNetworkReply *reply = uploads.post(request, body);
    ++pendingUploads;
    QObject::connect(reply, &QNetworkReply::finished, [&, reply] {
      --pendingUploads;
      okUploads += reply->error() == QNetworkReply::NoError;
      reply->deleteLater();
    });
  }
  std::vector<double> waits;
  QElapsedTimer clock;
  clock.start();
  while (pendingUploads > 0 && clock.elapsed() < 60000) {
    QElapsedTimer one;
    one.start();
    QNetworkReply *reply = probe.get(QNetworkRequest(QUrl(base + QStringLiteral("/version"))));
    while (!reply->isFinished())
      app.processEvents(QEventLoop::WaitForMoreEvents, 5);
    waits.push_back(double(one.nsecsElapsed()) / 1e6);
    reply->deleteLater();
    QElapsedTimer pause;
    pause.start();
    while (pause.elapsed() < 10)
      app.processEvents(QEventLoop::WaitForMoreEvents, 5);
  }
  std::printf("avatar decode: 4 uploads of a %d x %d PNG (%lld bytes), %d accepted\n", image.width(), image.height(),
              static_cast<long long>(png.size()), okUploads);
  std::printf("  /version during the decodes: %zu requests, p50 %.2f ms, max %.2f ms   (target max < 50 ms)\n",
              waits.size(), percentile(waits, 0.5), percentile(waits, 1.0));
}

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  const QString binary = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(ZENTREL_SERVER_BINARY);
  const int seconds = argc > 2 ? std::max(1, atoi(argv[2])) : 10;
  const int inFlight = argc > 3 ? std::max(1, atoi(argv[3])) : 8;

  const QString postgres = argc > 4 ? QString::fromLocal8Bit(argv[4]) : QString();

  QTemporaryDir dir;
  const std::unique_ptr<Instance> sqlite =
      startInstance(binary, QStringLiteral("sqlite:") + dir.filePath(QStringLiteral("bench.sqlite3")));
  if (sqlite->base.isEmpty())
    return 1;
  // Users 1 to 200, and 201, who writes to all of them in the fan-out.
  signUpUsers({sqlite.get()}, kUsers + 1);
  const Figures onSqlite =
      runPhase("server_throughput (pairs)", {sqlite.get()}, kUsers, seconds, inFlight, pairRoute, 2000, 20);
  runPhase("server_throughput (fan-out: one sender, 200 receivers online)", {sqlite.get()}, kUsers, seconds, inFlight,
           fanOutRoute, 0, 20);
  measureVersionDuringDecodes(app, sqlite->base);
  stopInstance(*sqlite);
  if (postgres.isEmpty())
    return 0;

  const std::unique_ptr<Instance> first = startInstance(binary, postgres);
  if (first->base.isEmpty())
    return 1;
  signUpUsers({first.get()}, kUsers);
  // (b) and (c) in turns, the second instance running only for (c); the medians, so that what
  // else the machine runs meanwhile weighs on both alike.
  std::vector<Figures> onOne;
  std::vector<Figures> onTwo;
  for (int round = 0; round < kRounds; ++round) {
    onOne.push_back(runPhase("server_throughput (pairs, one instance on PostgreSQL)", {first.get()}, kUsers, seconds,
                             inFlight, pairRoute, 0, 30));
    const std::unique_ptr<Instance> second = startInstance(binary, postgres);
    if (second->base.isEmpty())
      return 1;
    // As many requests in flight as the single instance had: the same load, spread over two.
    onTwo.push_back(runPhase("server_throughput (pairs, two instances on PostgreSQL, every message crossing)",
                             {first.get(), second.get()}, kUsers, seconds, inFlight, pairRoute, 0, 30));
    stopInstance(*second);
  }
  stopInstance(*first);
  const Figures one = median(onOne);
  const Figures two = median(onTwo);

  std::printf("\n%-44s %12s %10s\n", "pairs, 200 sockets", "messages/s", "p99 ms");
  std::printf("%-44s %12.0f %10.2f\n", "(a) one instance, SQLite", onSqlite.perSecond, onSqlite.p99);
  std::printf("%-44s %12.0f %10.2f\n", "(b) one instance, PostgreSQL (median)", one.perSecond, one.p99);
  std::printf("%-44s %12.0f %10.2f\n", "(c) two instances, PostgreSQL (median)", two.perSecond, two.p99);
  std::printf("(c) / (b): %.2f   (target >= 1.6; p99 target < 30 ms); rounds:",
              one.perSecond > 0 ? two.perSecond / one.perSecond : 0.0);
  for (size_t i = 0; i < onOne.size(); ++i)
    std::printf(" %.2f", onOne[i].perSecond > 0 ? onTwo[i].perSecond / onOne[i].perSecond : 0.0);
  std::printf("\n");
  return 0;
}
