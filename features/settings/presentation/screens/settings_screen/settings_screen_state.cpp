/*
 * Feeds the settings screen from secure storage and from the shared language and preferences
 * objects. The profile preview is read once at construction and again after the profile page
 * closes, while language and notification changes arrive as forwarded signals. Privacy and devices
 * open through the host's action or as a pushed page. The coroutines can outlast this object, so
 * each checks a QPointer after waiting before it touches members.
 */
#include "settings_screen_state.h"

#include "app_language.h"
#include "app_strings.h"
#include "device_preferences.h"
#include "device_sessions_screen_state.h"
#include "dropped_task.h"
#include "navigator.h"
#include "privacy_settings_screen_state.h"
#include "secret_clipboard.h"

#include <QPointer>

// Language and preferences may both be null, in which case their signals are not connected. The
// preview load comes last because a QCoro task runs at once up to its first suspension and uses
// the members set above.
SettingsScreenState::SettingsScreenState(const AppContext &context, bool embedded, Actions actions, QObject *parent)
    : QObject(parent), m_context(context), m_embedded(embedded), m_actions(std::move(actions)), m_storage(context),
      m_message(context.clock) {
  if (m_context.language)
    connect(m_context.language, &AppLanguage::localeChanged, this, &SettingsScreenState::languageChanged);
  if (m_context.preferences)
    connect(m_context.preferences, &DevicePreferences::notificationsEnabledChanged, this,
            &SettingsScreenState::notificationsEnabledChanged);
  runDropped(loadPreview());
}

SettingsScreenState::~SettingsScreenState() = default;

// Without preferences this stays true whatever the setter is given, since the setter then stores
// nothing.
bool SettingsScreenState::notificationsEnabled() const {
  return !m_context.preferences || m_context.preferences->notificationsEnabled();
}

void SettingsScreenState::setNotificationsEnabled(bool enabled) {
  if (m_context.preferences)
    m_context.preferences->setNotificationsEnabled(enabled);
}

QString SettingsScreenState::profileTitle(const QString &firstName, const QString &lastName, const QString &username) {
  // Trimming covers a missing part: an empty first name with "Ada" gives " Ada", shown as "Ada".
  // Two empty names leave a lone space, which trims to empty and falls through to the username.
  const QString name = (firstName + QLatin1Char(' ') + lastName).trimmed();
  if (!name.isEmpty())
    return name;
  if (!username.isEmpty())
    return QLatin1Char('@') + username;
  return QStringLiteral("Zentrel");
}

QUrl SettingsScreenState::avatarSource() const {
  return m_avatarUrl.isEmpty() ? QUrl() : m_context.api.resolveMediaUrl(m_avatarUrl);
}

bool SettingsScreenState::russianSelected() const {
  return m_context.language && m_context.language->currentLocale().language() == QLocale::Russian;
}

bool SettingsScreenState::englishSelected() const {
  return m_context.language && m_context.language->currentLocale().language() == QLocale::English;
}

QCoro::Task<> SettingsScreenState::loadPreview() {
  QPointer self(this);
  // A copy kept in the coroutine frame, so the read does not depend on a member of a screen that
  // may be destroyed meanwhile.
  const SecureStorageService storage = m_storage;
  SecureStorageService::OwnProfile stored;
  try {
    stored = co_await storage.readOwnProfile();
  } catch (...) {
    // Nothing readable is shown as nothing stored; this screen reports no errors of its own.
    stored = {};
  }
  if (!self)
    co_return;
  m_firstName = stored.firstName;
  m_lastName = stored.lastName;
  m_username = stored.username;
  m_avatarUrl = stored.avatar;
  // Cleared after a failed read too, and never set again, so a reload keeps the old preview on
  // show until the new values arrive.
  m_isLoading = false;
  emit previewChanged();
}

void SettingsScreenState::openProfile() {
  runDropped(openProfilePage());
}

QCoro::Task<> SettingsScreenState::openProfilePage() {
  QPointer self(this);
  co_await m_context.navigator->push(QStringLiteral("/profile"));
  if (self)
    co_await loadPreview();
}

void SettingsScreenState::openPrivacy() {
  // An embedded panel without this action falls through to the pushed page, which is created as a
  // full page (embedded false).
  if (m_embedded && m_actions.onOpenPrivacy) {
    m_actions.onOpenPrivacy();
    return;
  }
  runDropped(m_context.navigator->pushPage(PrivacySettingsScreenState::viewUrl(),
                                           new PrivacySettingsScreenState(m_context, false)));
}

void SettingsScreenState::openDevices() {
  if (m_embedded && m_actions.onOpenDevices) {
    m_actions.onOpenDevices();
    return;
  }
  runDropped(m_context.navigator->pushPage(DeviceSessionsScreenState::viewUrl(),
                                           new DeviceSessionsScreenState(m_context, false)));
}

void SettingsScreenState::selectRussian() {
  if (m_context.language)
    m_context.language->setRussian();
}

void SettingsScreenState::selectEnglish() {
  if (m_context.language)
    m_context.language->setEnglish();
}

void SettingsScreenState::close() {
  if (m_actions.onClose)
    m_actions.onClose();
}

void SettingsScreenState::logout() {
  runDropped(runLogout());
}

QCoro::Task<> SettingsScreenState::runLogout() {
  if (m_signingOut)
    co_return;
  QPointer self(this);
  const SecureStorageService storage = m_storage;
  Navigator *navigator = m_context.navigator;
  SecretClipboard *clipboard = m_context.secretClipboard;
  // Set before the first wait so that a second call returns early. Only a failed clear resets it;
  // after success it stays set while the start screen takes over.
  m_signingOut = true;
  emit signingOutChanged();
  try {
    co_await storage.clearAuthSession();
  } catch (...) {
    // Still signed in: going to the start screen would only lead back here.
    if (self) {
      m_signingOut = false;
      emit signingOutChanged();
      m_message.show(AppStrings::instance()->secureStorageUnavailable());
    }
    co_return;
  }
  if (!self)
    co_return;
  // A recovery phrase copied a moment ago must not wait for the next account.
  if (clipboard)
    clipboard->clearIfStillHeld();
  // The start screen replaces the home screen, and with it this screen.
  navigator->go(QStringLiteral("/"));
}
