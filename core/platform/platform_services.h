#pragma once

#include "app_directories.h"
#include "app_info.h"
#include "audio_player.h"
#include "audio_recorder.h"
#include "clipboard.h"
#include "file_picker.h"
#include "image_picker.h"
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
  // Every conversation makes its own microphone and player, and disposes of them with itself.
  std::function<std::unique_ptr<AudioRecorder>()> makeAudioRecorder;
  std::function<std::unique_ptr<AudioPlayer>()> makeAudioPlayer;
};
