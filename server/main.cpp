#include "server_app.h"
#include "server_options.h"

#include <QCoreApplication>
#include <cstdio>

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

  ServerApp server;
  const QString error = server.start(*parsed.options);
  if (!error.isEmpty()) {
    std::fprintf(stderr, "zentrel-server: %s\n", qPrintable(error));
    return 1;
  }
  std::printf("zentrel-server listening on http://%s:%u\n", qPrintable(parsed.options->host.toString()),
              unsigned(server.port()));
  std::fflush(stdout);
  return app.exec();
}
