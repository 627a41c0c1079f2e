/*
 * Starts the server process and runs its event loop, exiting with 2 for bad options, 1 when the
 * server cannot start and 0 when the options only ask for a message.
 */
#include "server_app.h"
#include "server_options.h"

#include <QCoreApplication>
#include <cstdio>
#include <sys/resource.h>

namespace {
// Every socket is a file: the soft limit (often 1024) would cap the connections long before the
// machine does, so it goes up to the hard limit.
void raiseOpenFileLimit() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
    limit.rlim_cur = limit.rlim_max;
    // The result is ignored: if the raise fails, the server runs on with the old limit.
    setrlimit(RLIMIT_NOFILE, &limit);
  }
}
} // namespace

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("zentrel-server"));
  QCoreApplication::setApplicationVersion(QStringLiteral(ZENTREL_SERVER_VERSION));

  const ParsedOptions parsed = parseServerOptions(QCoreApplication::arguments());
  if (!parsed.options) {
    std::fputs(qPrintable(parsed.failed ? QStringLiteral("zentrel-server: ") + parsed.message + QLatin1Char('\n')
                                        : parsed.message),
               parsed.failed ? stderr : stdout);
    return parsed.failed ? 2 : 0;
  }

  // Comes before the server starts, so the higher limit already holds when it opens sockets.
  raiseOpenFileLimit();
  ServerApp server;
  const QString error = server.start(*parsed.options);
  if (!error.isEmpty()) {
    std::fprintf(stderr, "zentrel-server: %s\n", qPrintable(error));
    return 1;
  }
  std::printf("zentrel-server listening on %s://%s:%u\n", parsed.options->tlsCertFile.isEmpty() ? "http" : "https",
              qPrintable(parsed.options->host.toString()), unsigned(server.port()));
  // Stdout to a pipe or file is buffered, and exec() blocks, so the line could otherwise stay
  // unseen while the server runs.
  std::fflush(stdout);
  return app.exec();
}
