#include "privacy_settings_screen_state.h"

#include "dropped_task.h"
#include "navigator.h"

#include <QPointer>

PrivacySettingsScreenState::PrivacySettingsScreenState(const AppContext &context, bool embedded,
                                                       std::function<void()> onClose, std::function<void()> onBack,
                                                       QObject *parent)
    : QObject(parent), m_context(context), m_embedded(embedded), m_onClose(std::move(onClose)),
      m_onBack(std::move(onBack)), m_storage(context), m_api(context) {
  runDropped(loadPrivacy());
}

PrivacySettingsScreenState::~PrivacySettingsScreenState() = default;

QCoro::Task<> PrivacySettingsScreenState::loadPrivacy() {
  QPointer self(this);
  const SecureStorageService storage = m_storage;
  const AuthApi api = m_api;
  std::optional<qint64> userId;
  std::optional<bool> stored;
  try {
    userId = co_await storage.readUserId();
    if (!self)
      co_return;
    stored = co_await storage.readShowOnlineStatus();
  } catch (...) {
    // An unreadable store is a store without a user: the switch shows, a change does nothing.
    userId.reset();
    stored.reset();
  }
  if (!self)
    co_return;
  m_userId = userId;
  m_showOnlineStatus = stored.value_or(true);
  emit changed();
  if (!userId) {
    m_isLoading = false;
    emit changed();
    co_return;
  }
  std::optional<bool> answer;
  try {
    answer = co_await api.getShowOnlineStatus(*userId);
  } catch (...) {
    // The stored value stays on screen and can be changed.
  }
  if (answer) {
    if (self)
      m_showOnlineStatus = *answer;
    // What the server holds is shown even when the store cannot keep it.
    try {
      co_await storage.saveShowOnlineStatus(*answer);
    } catch (...) {
    }
  }
  if (!self)
    co_return;
  m_isLoading = false;
  emit changed();
}

void PrivacySettingsScreenState::toggleShowOnlineStatus(bool value) {
  runDropped(runToggle(value));
}

QCoro::Task<> PrivacySettingsScreenState::runToggle(bool value) {
  if (!m_userId || m_isSaving)
    co_return;
  QPointer self(this);
  const SecureStorageService storage = m_storage;
  const AuthApi api = m_api;
  const qint64 userId = *m_userId;
  const bool previous = m_showOnlineStatus;
  m_showOnlineStatus = value;
  m_isSaving = true;
  emit changed();

  std::optional<bool> answer;
  try {
    answer = co_await api.updateShowOnlineStatus(value, userId);
  } catch (...) {
    // Not taken: the previous value comes back, on screen and in storage.
  }
  // The server's word is what the screen shows, even when the store cannot keep it.
  const bool shown = answer.value_or(previous);
  if (self)
    m_showOnlineStatus = shown;
  try {
    co_await storage.saveShowOnlineStatus(shown);
  } catch (...) {
  }
  if (!self)
    co_return;
  m_isSaving = false;
  emit changed();
}

void PrivacySettingsScreenState::close() {
  if (m_onClose)
    m_onClose();
}

void PrivacySettingsScreenState::back() {
  if (m_embedded) {
    if (m_onBack)
      m_onBack();
    return;
  }
  m_context.navigator->pop();
}
