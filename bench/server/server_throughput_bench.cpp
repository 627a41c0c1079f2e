// Throughput and latency of the reference server in its default, authenticated mode: 200 users
// with an open WebSocket each (every request and handshake signed with the user's key).
//  1. Pairs: text messages sent as fast as the server answers, each from user i to user i + 1.
//  2. Fan-out: one sender writing to the 199 others in turn, all of them online.
// Each prints messages per second and the 50th / 99th percentile time from issuing the send
// request to the receiver's "message_created". Then the time a /version request waits while
// 16-megapixel avatars are being decoded.
// Given the address of an empty PostgreSQL database, the pairs run again on (b) one instance on
// that database and (c) two instances on it, users alternating between them, so every message
// crosses instances; a table compares the three at the end.
//
// Run: build/bin/server_throughput_bench [path/to/zentrel-server] [seconds] [in-flight] [postgresql://…]

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <QElapsedTimer>
#include <QFile>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebSocket>
#include <algorithm>
#include <functional>
#include <cstdio>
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

// Users 1 to `users` (existing ones are kept), each with an open socket to the instance
// `instanceOf(user)` picks; empty when not all of them connected.
std::vector<std::unique_ptr<QWebSocket>> connectUsers(QCoreApplication &app, const std::vector<Instance *> &instances,
                                                      int users) {
  QNetworkAccessManager setup;
  const QString base = instances.front()->base;
  for (int i = 1; i <= users; ++i) {
    const QByteArray key = keyOf(i);
    post(setup, QUrl(base + QStringLiteral("/auth/ensure")), "{\"accountKey\":\"" + key + "\"}");
    post(setup, QUrl(base + QStringLiteral("/auth/complete-profile")),
         "{\"accountKey\":\"" + key + "\",\"username\":null,\"firstName\":\"User" + QByteArray::number(i) +
             "\",\"lastName\":null}");
  }
  std::vector<std::unique_ptr<QWebSocket>> sockets;
  int connected = 0;
  for (int i = 1; i <= users; ++i) {
    auto socket = std::make_unique<QWebSocket>();
    QObject::connect(socket.get(), &QWebSocket::connected, [&connected] { ++connected; });
    const Instance &home = *instances[size_t(i) % instances.size()];
    QNetworkRequest request(QUrl(QStringLiteral("ws://127.0.0.1:%1/ws/%2").arg(home.port).arg(i)));
    request.setRawHeader("Authorization", "Bearer " + keyOf(i));
    socket->open(request);
    sockets.push_back(std::move(socket));
  }
  QElapsedTimer wait;
  wait.start();
  while (connected < users && wait.elapsed() < 20000)
    app.processEvents(QEventLoop::WaitForMoreEvents, 50);
  if (connected < users) {
    std::fprintf(stderr, "only %d of %d sockets connected\n", connected, users);
    return {};
  }
  return sockets;
}

// From user i to user i + 1: with users alternating between two instances, every message crosses.
Route pairRoute(qint64 seq) {
  const qint64 from = (seq % kUsers) + 1;
  return Route{from, from == kUsers ? 1 : from + 1};
}

// Sends as fast as the server answers for `seconds`, `inFlight` requests at a time, each along
// route(sequence number), and prints the throughput and the send -> event latencies.
// Each request goes to the instance that holds the sender's socket.
Figures runPhase(QCoreApplication &app, const char *title, const std::vector<Instance *> &instances, int seconds,
                 int inFlight, const std::function<Route(qint64)> &route,
                 std::vector<std::unique_ptr<QWebSocket>> &sockets, double targetRate, double targetP99) {
  const auto serverCpu = [&] {
    double total = 0;
    for (const Instance *instance : instances)
      total += cpuSeconds(instance->process->processId());
    return total;
  };
  const double cpuBefore = serverCpu();
  std::vector<qint64> sentAt; // by sequence number, ns since start
  std::vector<double> latencies; // ms
  QElapsedTimer clock;
  clock.start();
  static const QRegularExpression sequence(QStringLiteral("\"text\":\"b(\\d+)\""));
  std::vector<QMetaObject::Connection> listening;
  for (size_t i = 0; i < sockets.size(); ++i) {
    const qint64 me = qint64(i) + 1;
    listening.push_back(QObject::connect(sockets[i].get(), &QWebSocket::textMessageReceived, [&, me](const QString &frame) {
      if (!frame.startsWith(QLatin1String("{\"type\":\"message_created\"")))
        return;
      const auto m = sequence.match(frame);
      if (!m.hasMatch())
        return;
      const qint64 seq = m.captured(1).toLongLong();
      // Only the receiver's copy counts.
      if (seq < qint64(sentAt.size()) && route(seq).to == me)
        latencies.push_back(double(clock.nsecsElapsed() - sentAt[size_t(seq)]) / 1e6);
    }));
  }

  // Several clients so that the requests in flight are spread over enough connections.
  std::vector<std::unique_ptr<QNetworkAccessManager>> clients;
  for (int i = 0; i < (inFlight + 5) / 6; ++i)
    clients.push_back(std::make_unique<QNetworkAccessManager>());
  qint64 next = 0;
  qint64 answered = 0;
  qint64 failed = 0;
  bool sending = true;
  const qint64 start = clock.nsecsElapsed();
  qint64 stop = 0;
  std::function<void(int)> sendOne = [&](int lane) {
    const qint64 seq = next++;
    const Route r = route(seq);
    const QByteArray body = "{\"senderUserId\":" + QByteArray::number(r.from) +
                            ",\"receiverUserId\":" + QByteArray::number(r.to) + ",\"text\":\"b" +
                            QByteArray::number(seq) +
                            "\",\"messageType\":\"text\",\"voiceBase64\":null,\"voiceDurationMs\":null}";
    sentAt.push_back(clock.nsecsElapsed());
    QNetworkReply *reply = clients[size_t(lane) % clients.size()]->post(
        signedRequest(QUrl(instances[size_t(r.from) % instances.size()]->base + QStringLiteral("/messages/send")),
                      r.from),
        body);
    QObject::connect(reply, &QNetworkReply::finished, [&, reply, lane] {
      if (reply->error() == QNetworkReply::NoError)
        ++answered;
      else
        ++failed;
      reply->deleteLater();
      if (sending)
        sendOne(lane);
    });
  };
  for (int lane = 0; lane < inFlight; ++lane)
    sendOne(lane);
  QTimer::singleShot(seconds * 1000, Qt::PreciseTimer, &app, [&] {
    sending = false;
    stop = clock.nsecsElapsed();
  });
  while (sending || answered + failed < next)
    app.processEvents(QEventLoop::WaitForMoreEvents, 50);
  // Let the last events arrive.
  QElapsedTimer drain;
  drain.start();
  while (qint64(latencies.size()) < answered && drain.elapsed() < 2000)
    app.processEvents(QEventLoop::WaitForMoreEvents, 50);
  for (const auto &connection : listening)
    QObject::disconnect(connection);
  const double cpuUsed = serverCpu() - cpuBefore;

  const double elapsed = double(stop - start) / 1e9;
  std::printf("%s: %zu users with open sockets, %d requests in flight, %.1f s\n", title, sockets.size(), inFlight,
              elapsed);
  std::printf("  messages sent:      %lld (%lld failed)\n", static_cast<long long>(answered),
              static_cast<long long>(failed));
  if (targetRate > 0)
    std::printf("  messages/s:         %.0f   (target >= %.0f)\n", double(answered) / elapsed, targetRate);
  else
    std::printf("  messages/s:         %.0f\n", double(answered) / elapsed);
  std::printf("  events received:    %zu\n", latencies.size());
  std::printf("  send -> message_created p50: %.2f ms, p99: %.2f ms   (target p99 < %.0f ms)\n",
              percentile(latencies, 0.50), percentile(latencies, 0.99), targetP99);
  // The server's own CPU time per message does not depend on what else the machine runs.
  if (answered > 0 && cpuUsed > 0)
    std::printf("  server CPU per message: %.0f us (one core's worth: %.0f messages/s)\n",
                cpuUsed * 1e6 / double(answered), double(answered) / cpuUsed);
  return Figures{double(answered) / elapsed, percentile(latencies, 0.99)};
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
    std::printf("avatar decode: the test image is %lld bytes, over the upload limit\n", static_cast<long long>(png.size()));
    return;
  }
  QNetworkAccessManager uploads;
  QNetworkAccessManager probe;
  int pendingUploads = 0;
  int okUploads = 0;
  for (int i = 0; i < 4; ++i) {
    QNetworkRequest request = signedRequest(QUrl(base + QStringLiteral("/users/upload-avatar?userId=%1").arg(i + 1)), i + 1);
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
  std::vector<std::unique_ptr<QWebSocket>> sockets = connectUsers(app, {sqlite.get()}, kUsers + 1);
  if (sockets.empty())
    return 1;
  const Figures onSqlite =
      runPhase(app, "server_throughput (pairs)", {sqlite.get()}, seconds, inFlight, pairRoute, sockets, 2000, 20);
  runPhase(app, "server_throughput (fan-out: one sender, 200 receivers online)", {sqlite.get()}, seconds, inFlight,
           [](qint64 seq) { return Route{kUsers + 1, (seq % kUsers) + 1}; }, sockets, 0, 20);
  measureVersionDuringDecodes(app, sqlite->base);
  sockets.clear();
  stopInstance(*sqlite);
  if (postgres.isEmpty())
    return 0;

  const std::unique_ptr<Instance> first = startInstance(binary, postgres);
  if (first->base.isEmpty())
    return 1;
  sockets = connectUsers(app, {first.get()}, kUsers);
  if (sockets.empty())
    return 1;
  const Figures onOne = runPhase(app, "server_throughput (pairs, one instance on PostgreSQL)", {first.get()}, seconds,
                                 inFlight, pairRoute, sockets, 0, 30);
  sockets.clear();
  const std::unique_ptr<Instance> second = startInstance(binary, postgres);
  if (second->base.isEmpty())
    return 1;
  const std::vector<Instance *> both{first.get(), second.get()};
  sockets = connectUsers(app, both, kUsers);
  if (sockets.empty())
    return 1;
  // As many requests in flight as the single instance had: the same load, spread over two.
  const Figures onTwo = runPhase(app, "server_throughput (pairs, two instances on PostgreSQL, every message crossing)",
                                 both, seconds, inFlight, pairRoute, sockets, 0, 30);
  sockets.clear();
  stopInstance(*second);
  stopInstance(*first);

  std::printf("\n%-44s %12s %10s\n", "pairs, 200 sockets", "messages/s", "p99 ms");
  std::printf("%-44s %12.0f %10.2f\n", "(a) one instance, SQLite", onSqlite.perSecond, onSqlite.p99);
  std::printf("%-44s %12.0f %10.2f\n", "(b) one instance, PostgreSQL", onOne.perSecond, onOne.p99);
  std::printf("%-44s %12.0f %10.2f\n", "(c) two instances, PostgreSQL, all crossing", onTwo.perSecond, onTwo.p99);
  std::printf("(c) / (b): %.2f   (target >= 1.6; p99 target < 30 ms)\n",
              onOne.perSecond > 0 ? onTwo.perSecond / onOne.perSecond : 0.0);
  return 0;
}
