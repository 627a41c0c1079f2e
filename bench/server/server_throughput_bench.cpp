// Throughput and latency of the reference server: 200 users with an open WebSocket each, text
// messages sent as fast as the server answers for 10 s, each from user i to user i + 1.
// Prints messages per second and the 50th / 99th percentile time from issuing the send request
// to the receiver's "message_created".
//
// Run: build/bin/server_throughput_bench [path/to/zentrel-server] [seconds] [in-flight]

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebSocket>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {
constexpr int kUsers = 200;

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

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  const QString binary = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(ZENTREL_SERVER_BINARY);
  const int seconds = argc > 2 ? std::max(1, atoi(argv[2])) : 10;
  const int inFlight = argc > 3 ? std::max(1, atoi(argv[3])) : 8;

  QTemporaryDir dir;
  QProcess server;
  server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  server.start(binary, {QStringLiteral("--listen"), QStringLiteral("127.0.0.1:0"), QStringLiteral("--database"),
                        QStringLiteral("sqlite:") + dir.filePath(QStringLiteral("bench.sqlite3"))});
  QByteArray banner;
  static const QRegularExpression listening(QStringLiteral("listening on http://127\\.0\\.0\\.1:(\\d+)"));
  QRegularExpressionMatch match;
  while (!match.hasMatch() && server.waitForReadyRead(5000)) {
    banner += server.readAllStandardOutput();
    match = listening.match(QString::fromUtf8(banner));
  }
  if (!match.hasMatch()) {
    std::fprintf(stderr, "the server did not start: %s\n", qPrintable(binary));
    return 1;
  }
  const QString base = QStringLiteral("http://127.0.0.1:") + match.captured(1);

  QNetworkAccessManager setup;
  for (int i = 1; i <= kUsers; ++i) {
    const QByteArray key = QByteArray::number(i).rightJustified(64, '0');
    post(setup, QUrl(base + QStringLiteral("/auth/ensure")), "{\"accountKey\":\"" + key + "\"}");
    post(setup, QUrl(base + QStringLiteral("/auth/complete-profile")),
         "{\"accountKey\":\"" + key + "\",\"username\":null,\"firstName\":\"User" + QByteArray::number(i) +
             "\",\"lastName\":null}");
  }

  std::vector<qint64> sentAt;    // by sequence number, ns since start
  std::vector<double> latencies; // ms
  QElapsedTimer clock;
  clock.start();

  std::vector<std::unique_ptr<QWebSocket>> sockets;
  int connected = 0;
  static const QRegularExpression sequence(QStringLiteral("\"text\":\"b(\\d+)\""));
  for (int i = 1; i <= kUsers; ++i) {
    auto socket = std::make_unique<QWebSocket>();
    const qint64 me = i;
    QObject::connect(socket.get(), &QWebSocket::connected, [&connected] { ++connected; });
    QObject::connect(socket.get(), &QWebSocket::textMessageReceived, [&, me](const QString &frame) {
      if (!frame.startsWith(QLatin1String("{\"type\":\"message_created\"")))
        return;
      const auto m = sequence.match(frame);
      if (!m.hasMatch())
        return;
      const qint64 seq = m.captured(1).toLongLong();
      // Only the receiver's copy counts: messages go from user i to user i + 1.
      const qint64 receiver = (seq % kUsers) + 2 > kUsers ? 1 : (seq % kUsers) + 2;
      if (me == receiver && seq < qint64(sentAt.size()))
        latencies.push_back(double(clock.nsecsElapsed() - sentAt[size_t(seq)]) / 1e6);
    });
    socket->open(QUrl(QStringLiteral("ws://127.0.0.1:%1/ws/%2").arg(match.captured(1)).arg(i)));
    sockets.push_back(std::move(socket));
  }
  QElapsedTimer wait;
  wait.start();
  while (connected < kUsers && wait.elapsed() < 20000)
    app.processEvents(QEventLoop::WaitForMoreEvents, 50);
  if (connected < kUsers) {
    std::fprintf(stderr, "only %d of %d sockets connected\n", connected, kUsers);
    return 1;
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
    const qint64 from = (seq % kUsers) + 1;
    const qint64 to = from == kUsers ? 1 : from + 1;
    const QByteArray body = "{\"senderUserId\":" + QByteArray::number(from) +
                            ",\"receiverUserId\":" + QByteArray::number(to) + ",\"text\":\"b" +
                            QByteArray::number(seq) +
                            "\",\"messageType\":\"text\",\"voiceBase64\":null,\"voiceDurationMs\":null}";
    QNetworkRequest request(QUrl(base + QStringLiteral("/messages/send")));
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    sentAt.push_back(clock.nsecsElapsed());
    QNetworkReply *reply = clients[size_t(lane) % clients.size()]->post(request, body);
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

  const double elapsed = double(stop - start) / 1e9;
  std::printf("server_throughput: %d users with open sockets, %d requests in flight, %.1f s\n", kUsers, inFlight,
              elapsed);
  std::printf("  messages sent:      %lld (%lld failed)\n", static_cast<long long>(answered),
              static_cast<long long>(failed));
  std::printf("  messages/s:         %.0f   (target >= 2000)\n", double(answered) / elapsed);
  std::printf("  events received:    %zu\n", latencies.size());
  std::printf("  send -> message_created p50: %.2f ms, p99: %.2f ms   (target p99 < 20 ms)\n",
              percentile(latencies, 0.50), percentile(latencies, 0.99));
  server.terminate();
  server.waitForFinished(5000);
  return 0;
}
