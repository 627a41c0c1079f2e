// The desktop host: creates the window and the engine, hands the arguments to the application.
#include "app_settings.h"
#include "host_window.h"
#include "platform_start.h"
#include "plugin_registration.h"

#include <QGuiApplication>

#include <cstdio>

namespace {
bool displayAvailable() {
  return qEnvironmentVariableIsSet("QT_QPA_PLATFORM") || qEnvironmentVariableIsSet("DISPLAY") ||
         qEnvironmentVariableIsSet("WAYLAND_DISPLAY");
}

QList<QByteArray> entryArguments(const QStringList &applicationArguments) {
  QList<QByteArray> args;
  for (qsizetype i = 1; i < applicationArguments.size(); ++i)
    args.append(applicationArguments.at(i).toUtf8());
  return args;
}
} // namespace

int main(int argc, char **argv) {
  for (int i = 1; i < argc; ++i) {
    if (qstrcmp(argv[i], "--help") == 0 || qstrcmp(argv[i], "-h") == 0) {
      std::fputs(qPrintable(AppSettings::usage()), stdout);
      return 0;
    }
    if (qstrcmp(argv[i], "--version") == 0) {
      std::fputs("zentrel " ZENTREL_VERSION "\n", stdout);
      return 0;
    }
  }
  if (!displayAvailable()) {
    std::fputs("zentrel: no display to open the window on (set DISPLAY, WAYLAND_DISPLAY or QT_QPA_PLATFORM)\n", stderr);
    return 1;
  }

  PlatformStartGuard startGuard("zentrel");
  QGuiApplication application(argc, argv);
  startGuard.finish();
  QGuiApplication::setApplicationName(QStringLiteral("zentrel"));
  QGuiApplication::setApplicationDisplayName(QStringLiteral("Zentrel"));
  QGuiApplication::setApplicationVersion(QStringLiteral(ZENTREL_VERSION));
  QGuiApplication::setDesktopFileName(QStringLiteral("app.zentrel.Zentrel"));

  const QList<QByteArray> arguments = entryArguments(QGuiApplication::arguments());
  const AppSettings settings = AppSettings::parse(arguments);
  if (!settings.error.isEmpty()) {
    std::fprintf(stderr, "zentrel: %s\n", qPrintable(settings.error));
    return 2;
  }

  HostWindow window(arguments);
  if (!window.create(defaultPluginRegistrations(settings.profile))) {
    std::fprintf(stderr, "zentrel: %s\n", qPrintable(window.error()));
    return 1;
  }
  return QGuiApplication::exec();
}
