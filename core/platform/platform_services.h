#pragma once

#include "app_directories.h"
#include "app_info.h"
#include "app_window.h"
#include "audio_player.h"
#include "audio_recorder.h"
#include "clipboard.h"
#include "desktop_notifications.h"
#include "file_picker.h"
#include "image_picker.h"
#include "launcher_badge.h"
#include "secure_key_value_store.h"
#include "url_launcher.h"

#include <functional>
#include <memory>

// The platform services the application uses. A service whose registration failed stays empty
// and only its features fail, when used.
struct PlatformServices {
  std::unique_ptr<FilePicker> filePicker;
  std::unique_ptr<SecureKeyValueStore> secureStore;
  std::unique_ptr<ImagePicker> imagePicker;
  std::unique_ptr<AppInfo> appInfo;
  std::unique_ptr<AppDirectories> appDirectories;
  std::unique_ptr<UrlLauncher> urlLauncher;
  std::unique_ptr<Clipboard> clipboard;
  std::unique_ptr<DesktopNotifications> notifications;
  std::unique_ptr<LauncherBadge> launcherBadge;
  // The host's main window; the entry sets it once the window exists.
  std::unique_ptr<AppWindow> window;
  // Every conversation makes its own microphone and player, and disposes of them with itself.
  std::function<std::unique_ptr<AudioRecorder>()> makeAudioRecorder;
  std::function<std::unique_ptr<AudioPlayer>()> makeAudioPlayer;
};
