#pragma once

#include "account_credentials.h"
#include "app_context.h"
#include "app_router.h"
#include "chat_drafts.h"
#include "device_preferences.h"
#include "manual_clock.h"
#include "message_outbox.h"
#include "platform_services.h"
#include "secret_clipboard.h"

#include <QNetworkAccessManager>
#include <QTemporaryDir>

#include <vector>

// A URL launcher that records what it was asked to open.
class RecordingUrlLauncher final : public UrlLauncher {
public:
  bool openUrl(const QUrl &url) override {
    opened.push_back(url);
    return true;
  }
  std::vector<QUrl> opened;
};

// The application's context for one test: virtual time, a real router, real network access,
// a temporary application-support directory, a recording URL launcher and the real keychain
// under a service name no other context uses.
class TestContext {
public:
  explicit TestContext(const QString &serverBaseUrl = {});
  // Lets keychain jobs still under way finish first: what they resume may still use this
  // context's store. It runs the event loop meanwhile, so whatever a test connected to another
  // live object may still be called here.
  ~TestContext();

  static QString uniqueKeychainService();

  AppContext context;
  ManualClock clock;
  AccountCredentials credentials;
  QNetworkAccessManager network;
  AppRouter router;
  PlatformServices platform;
  SecretClipboard secretClipboard{&platform, &clock};
  QTemporaryDir dataDir;
  RecordingUrlLauncher *urlLauncher = nullptr;
  // After the directory, so what they still write at the end lands in it.
  std::unique_ptr<ChatDrafts> drafts;
  std::unique_ptr<DevicePreferences> preferences;
  // Sends through this context's network, into its data folder.
  MessageOutbox outbox{context};
};
