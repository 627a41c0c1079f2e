#pragma once

#include "api_config.h"
#include "app_settings.h"

#include <chrono>

class AccountCredentials;
class AppLanguage;
class ChatDrafts;
class ChatRealtimeService;
class Clock;
class DevicePreferences;
class MessageOutbox;
class Navigator;
class QNetworkAccessManager;
class SecretClipboard;
struct PlatformServices;

// Everything a screen state needs from outside, injected by its owner. Only the application's
// entry builds the real one; tests build their own. It outlives every state that holds it.
struct AppContext {
  Clock *clock = nullptr;
  QNetworkAccessManager *network = nullptr;
  Navigator *navigator = nullptr;
  AppLanguage *language = nullptr;
  PlatformServices *platform = nullptr;
  ChatRealtimeService *realtime = nullptr;
  // Every message the user sends, until the server has it; outlives every screen.
  MessageOutbox *outbox = nullptr;
  // Copies of the recovery phrase; outlives the screen that copied.
  SecretClipboard *secretClipboard = nullptr;
  AccountCredentials *credentials = nullptr; // the key requests are signed with, once known
  // Unsent texts of the conversations; without it nothing is kept.
  ChatDrafts *drafts = nullptr;
  // Without it every choice is at its default.
  DevicePreferences *preferences = nullptr;
  ApiConfig api;
  AppSettings settings;
  // One blink cycle of the text carets (the platform's, read by the entry); zero: they stand still.
  std::chrono::milliseconds caretFlashTime{1000};
};
