#include "test_context.h"

#include "app_language.h"

TestContext::TestContext(const QString &serverBaseUrl) {
  auto launcher = std::make_unique<RecordingUrlLauncher>();
  urlLauncher = launcher.get();
  platform.urlLauncher = std::move(launcher);
  platform.appInfo = std::make_unique<BuildAppInfo>();
  platform.appDirectories = std::make_unique<StandardAppDirectories>(StandardAppDirectories::at(dataDir.path()));
  platform.clipboard = std::make_unique<QtClipboard>();

  context.clock = &clock;
  context.network = &network;
  context.navigator = &router;
  context.language = AppLanguage::instance();
  context.platform = &platform;
  context.api = ApiConfig::resolve(serverBaseUrl);
  context.settings.updateUrl = QString::fromLatin1(AppSettings::kDefaultUpdateUrl);
}
