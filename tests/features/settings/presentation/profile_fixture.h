#pragma once

#include "conversation_client.h"
#include "profile_avatar_editor.h"
#include "profile_screen_state.h"
#include "scripted_image_picker.h"
#include "secure_storage_service.h"
#include "test_context.h"

#include <QTest>

#include <functional>
#include <memory>
#include <optional>

// A profile screen over a context with the real keychain (its own service), virtual time and a
// scripted image picker; `store` writes what sign-in would have stored.
struct ProfileFixture {
  explicit ProfileFixture(const QString &baseUrl) : t(baseUrl) {
    auto scripted = std::make_unique<ScriptedImagePicker>();
    picker = scripted.get();
    t.platform.imagePicker = std::move(scripted);
  }

  bool store(std::optional<qint64> userId, const QString &first, const QString &last, const QString &username,
             const QString &avatar = {}) {
    const SecureStorageService storage(t.context);
    return (!userId || awaitDone(storage.saveUserId(*userId))) && awaitDone(storage.saveFirstName(first)) &&
           awaitDone(storage.saveLastName(last)) && awaitDone(storage.saveUsername(username)) &&
           awaitDone(storage.saveAvatar(avatar));
  }

  std::optional<QString> stored(const char *key) {
    return awaitValue(SecureStorageService(t.context).readValue(QLatin1String(key))).value_or(std::nullopt);
  }

  // The screen once it has read the stored values.
  std::unique_ptr<ProfileScreenState> open(bool embedded = false, std::function<void()> onClose = {}) {
    auto state = std::make_unique<ProfileScreenState>(t.context, embedded, std::move(onClose));
    if (!QTest::qWaitFor([&] { return !state->loading(); }, 10000))
      return nullptr;
    return state;
  }

  TestContext t;
  ScriptedImagePicker *picker = nullptr;
};
