#pragma once

#include "app_directories.h"
#include "app_info.h"
#include "clipboard.h"
#include "image_picker.h"
#include "secure_key_value_store.h"
#include "url_launcher.h"

#include <memory>

// The platform services the application uses. A service whose registration failed stays empty
// and only its features fail, when used.
struct PlatformServices {
  std::unique_ptr<SecureKeyValueStore> secureStore;
  std::unique_ptr<ImagePicker> imagePicker;
  std::unique_ptr<AppInfo> appInfo;
  std::unique_ptr<AppDirectories> appDirectories;
  std::unique_ptr<UrlLauncher> urlLauncher;
  std::unique_ptr<Clipboard> clipboard;
};
