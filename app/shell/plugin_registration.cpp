/*
 * Fills a PlatformServices with the desktop implementations, one named registration at a time.
 * defaultPluginRegistrations only builds a list of closures; nothing is constructed until
 * registerPlatformPlugins calls them, in list order, on the services it is given. The audio
 * entries store factories that make a new object per call, while the others store one ready
 * object. Entries meet only through the services' fields, so an entry that reads a field depends
 * on an earlier one having set it.
 */
#include "plugin_registration.h"

#include "keychain_secure_store.h"
#include "media_backend.h"
#include "qt_audio_player.h"
#include "qt_audio_recorder.h"
#include "quick_file_picker.h"

#include <QGuiApplication>

#include <cstdio>
#include <exception>

int registerPlatformPlugins(PlatformServices &services, const QList<PluginRegistration> &registrations,
                            std::FILE *console) {
  int failed = 0;
  for (const PluginRegistration &registration : registrations) {
    try {
      // Nothing is rolled back on a throw: what the closure had already set stays, and a field it
      // had not reached keeps its previous value. An empty registerInto throws
      // std::bad_function_call, which the first handler catches.
      registration.registerInto(services);
    } catch (const std::exception &error) {
      ++failed;
      std::fprintf(console, "zentrel: plug-in %s failed to register: %s\n", qPrintable(registration.name), error.what());
    } catch (...) {
      // Reached by thrown values not derived from std::exception, which carry no what() to print.
      ++failed;
      std::fprintf(console, "zentrel: plug-in %s failed to register: unknown error\n", qPrintable(registration.name));
    }
  }
  return failed;
}

QList<PluginRegistration> defaultPluginRegistrations(const QString &profile) {
  QList<PluginRegistration> list;
  list.append({QStringLiteral("audio_player"), [](PlatformServices &services) {
                 // Both audio entries make this call, so neither relies on the other having run or
                 // succeeded.
                 selectMediaBackend();
                 services.makeAudioPlayer = [] { return std::make_unique<QtAudioPlayer>(); };
               }});
  list.append({QStringLiteral("file_picker"),
               [](PlatformServices &services) { services.filePicker = std::make_unique<QuickFilePicker>(); }});
  // The profile is captured by copy because the closure runs after this function has returned,
  // when the caller's string may be gone.
  list.append({QStringLiteral("secure_storage"), [profile](PlatformServices &services) {
                 services.secureStore =
                     std::make_unique<KeychainSecureStore>(KeychainSecureStore::serviceNameForProfile(profile));
               }});
  list.append({QStringLiteral("audio_recorder"), [](PlatformServices &services) {
                 selectMediaBackend();
                 services.makeAudioRecorder = [] { return std::make_unique<QtAudioRecorder>(); };
               }});
  // On the desktop the image picker is the open-file dialog with image types.
  list.append({QStringLiteral("image_picker"), [](PlatformServices &services) {
                 // Reads the field that the file_picker entry fills, so that entry has to stay
                 // earlier in the list. If it failed, this one still runs, with whatever the field
                 // holds.
                 services.imagePicker = std::make_unique<FileImagePicker>(services.filePicker);
               }});
  list.append({QStringLiteral("app_info"),
               [](PlatformServices &services) { services.appInfo = std::make_unique<BuildAppInfo>(); }});
  list.append({QStringLiteral("app_directories"), [profile](PlatformServices &services) {
                 services.appDirectories = std::make_unique<StandardAppDirectories>(profile);
               }});
  list.append({QStringLiteral("url_launcher"),
               [](PlatformServices &services) { services.urlLauncher = std::make_unique<QtUrlLauncher>(); }});
  list.append({QStringLiteral("clipboard"),
               [](PlatformServices &services) { services.clipboard = std::make_unique<QtClipboard>(); }});
  list.append({QStringLiteral("notifications"), [](PlatformServices &services) {
                 services.notifications = std::make_unique<FreedesktopNotifications>(
                     QStringLiteral("Zentrel"), QString::fromLatin1(kDesktopEntry), QString::fromLatin1(kDesktopEntry));
               }});
  list.append({QStringLiteral("launcher_badge"), [](PlatformServices &services) {
                 services.launcherBadge = std::make_unique<UnityLauncherBadge>(QString::fromLatin1(kDesktopEntry));
               }});
  return list;
}
