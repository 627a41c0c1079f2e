#include "platform_start.h"

#include <QList>
#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace {
struct HeldMessage {
  QtMsgType type;
  const char *category; // category names are static strings
  QString text;
};

// A message handler is process-wide, so is what it holds.
QtMessageHandler g_previous = nullptr;
bool g_active = false;
QByteArray g_program;
QList<HeldMessage> g_held;

bool isPlatformCategory(const char *category) {
  return category && std::strncmp(category, "qt.qpa", 6) == 0;
}

void holdingHandler(QtMsgType type, const QMessageLogContext &context, const QString &message) {
  if (type == QtFatalMsg) {
    // The first platform message names the cause ("could not connect to display :1"); the fatal
    // one only says that no plug-in could start.
    QString reason = QStringLiteral("no display could be opened");
    for (const HeldMessage &held : g_held) {
      if (isPlatformCategory(held.category)) {
        reason = held.text.simplified();
        break;
      }
    }
    std::fprintf(stderr, "%s: %s\n", g_program.constData(), qPrintable(reason));
    std::fflush(stderr);
    std::_Exit(1);
  }
  if (isPlatformCategory(context.category)) {
    g_held.append({type, context.category, message});
    return;
  }
  g_previous(type, context, message);
}
} // namespace

PlatformStartGuard::PlatformStartGuard(const char *program) {
  g_program = program;
  g_held.clear();
  g_active = true;
  g_previous = qInstallMessageHandler(holdingHandler);
}

PlatformStartGuard::~PlatformStartGuard() {
  finish();
}

void PlatformStartGuard::finish() {
  if (!g_active)
    return;
  g_active = false;
  qInstallMessageHandler(g_previous);
  const QList<HeldMessage> held = std::exchange(g_held, {});
  for (const HeldMessage &message : held) {
    const QMessageLogContext context(nullptr, 0, nullptr, message.category);
    g_previous(message.type, context, message.text);
  }
}
