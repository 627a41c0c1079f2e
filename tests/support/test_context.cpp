/*
 * Assembles the services one test needs and hands them to the application context as plain
 * pointers, while this object keeps ownership. The platform's directories are set before the
 * drafts and preferences that are built from them.
 */
#include "test_context.h"

#include "app_language.h"
#include "keychain_secure_store.h"

#include <QCoreApplication>
#include <QTest>

TestContext::TestContext(const QString &serverBaseUrl) {
  // Ownership moves to the platform below; the raw pointer is kept so a test can read the recorded
  // URLs.
  auto launcher = std::make_unique<RecordingUrlLauncher>();
  urlLauncher = launcher.get();
  platform.urlLauncher = std::move(launcher);
  platform.appInfo = std::make_unique<BuildAppInfo>();
  platform.appDirectories = std::make_unique<StandardAppDirectories>(StandardAppDirectories::at(dataDir.path()));
  platform.clipboard = std::make_unique<QtClipboard>();
  platform.secureStore = std::make_unique<KeychainSecureStore>(uniqueKeychainService());

  context.clock = &clock;
  context.network = &network;
  context.credentials = &credentials;
  context.navigator = &router;
  context.language = AppLanguage::instance();
  context.platform = &platform;
  context.secretClipboard = &secretClipboard;
  drafts = std::make_unique<ChatDrafts>(clock, platform.appDirectories.get());
  preferences = std::make_unique<DevicePreferences>(platform.appDirectories.get());
  context.drafts = drafts.get();
  context.preferences = preferences.get();
  context.outbox = &outbox;
  context.api = ApiConfig::resolve(serverBaseUrl);
  context.settings.updateUrl = QString::fromLatin1(AppSettings::kDefaultUpdateUrl);
}

// Members are destroyed only after this body, so jobs that finish during the wait still find them
// alive. After 10 seconds destruction goes ahead regardless.
TestContext::~TestContext() {
  (void)QTest::qWaitFor([] { return KeychainSecureStore::jobsRunning() == 0; }, 10000);
}

QString TestContext::uniqueKeychainService() {
  // Test programs run in parallel against one keyring: each context gets a service of its own.
  static int created = 0;
  // The process id separates programs and the counter separates contexts within one: the third
  // context of "drafts" in process 4321 gets "zentrel-test-drafts-4321-3".
  return QStringLiteral("zentrel-test-%1-%2-%3")
      .arg(QCoreApplication::applicationName())
      .arg(QCoreApplication::applicationPid())
      .arg(++created);
}
