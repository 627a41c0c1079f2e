#pragma once

#include "platform_services.h"

#include <QList>
#include <QString>

#include <cstdio>
#include <functional>

// The application's id on the desktop: its menu entry's name, icon and notifications.
inline constexpr const char *kDesktopEntry = "app.zentrel.Zentrel";

// The module-side registration of one platform plug-in.
struct PluginRegistration {
  QString name;
  std::function<void(PlatformServices &)> registerInto;
};

// Runs each registration on its own: one that throws is reported on one console line naming it
// and its error, and the next is still attempted. Yields how many failed.
int registerPlatformPlugins(PlatformServices &services, const QList<PluginRegistration> &registrations,
                            std::FILE *console = stderr);

// The platform's own plug-ins in their registration order: audio playback, open-file dialog,
// secure key-value storage, audio recording, image picker, application version, application
// directories, URL launcher, clipboard, desktop notifications, launcher badge.
QList<PluginRegistration> defaultPluginRegistrations(const QString &profile);
