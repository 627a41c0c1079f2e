/*
 * Keeps which overlay lies over the dialog list and builds the state object of the open panel. The
 * open, toggle and close actions all go through one function, which swaps the panel, updates the
 * fields and announces them with a single signal. Panels receive callbacks that lead back into the
 * same actions, so a button inside a panel can replace that very panel. The replaced state must
 * therefore outlive both the callback and the signal.
 */
#include "desktop_home_screen_state.h"

#include "chats_screen_controller.h"
#include "chats_screen_state.h"
#include "device_sessions_screen_state.h"
#include "platform_services.h"
#include "privacy_settings_screen_state.h"
#include "profile_screen_state.h"
#include "settings_screen_state.h"

#include <QPointer>

DesktopHomeScreenState::DesktopHomeScreenState(const AppContext &context, QObject *parent)
    : QObject(parent), m_context(context), m_controller(new ChatsScreenController(this)) {
  // The callback may be kept longer than this object lives; the guarded pointer then turns it into
  // a no-op.
  QPointer self(this);
  m_chats = new ChatsScreenState(context, m_controller, [self] {
    if (self)
      self->toggleSidebar();
  });
  m_chats->setParent(this);
  loadAppVersion();
}

DesktopHomeScreenState::~DesktopHomeScreenState() {
  // The panel and the dialog list go before the controller they may still reach.
  delete m_panelState;
  // Deleting a child also takes it off its parent's list, so the QObject destructor does not
  // delete it a second time.
  delete m_chats;
}

QUrl DesktopHomeScreenState::chatsView() {
  return ChatsScreenState::viewUrl();
}

QString DesktopHomeScreenState::panelName() const {
  switch (m_panel) {
  case Panel::profile:
    return QStringLiteral("profile");
  case Panel::settings:
    return QStringLiteral("settings");
  case Panel::privacy:
    return QStringLiteral("privacy");
  case Panel::devices:
    return QStringLiteral("devices");
  case Panel::none:
    break;
  }
  return {};
}

QUrl DesktopHomeScreenState::panelView() const {
  switch (m_panel) {
  case Panel::profile:
    return ProfileScreenState::viewUrl();
  case Panel::settings:
    return SettingsScreenState::viewUrl();
  case Panel::privacy:
    return PrivacySettingsScreenState::viewUrl();
  case Panel::devices:
    return DeviceSessionsScreenState::viewUrl();
  case Panel::none:
    break;
  }
  return {};
}

QObject *DesktopHomeScreenState::makePanel(Panel panel) {
  QPointer self(this);
  // The panels call back from their own buttons: each action only changes what is shown, and
  // the panel that asked is deleted once control is back in the event loop.
  const auto act = [self](void (DesktopHomeScreenState::*op)()) {
    // The pointer is tested when the button is pressed, not when the panel is built.
    return [self, op] {
      if (self)
        (self->*op)();
    };
  };
  const auto closeAll = act(&DesktopHomeScreenState::closeAll);
  const auto backToSettings = act(&DesktopHomeScreenState::openSettings);
  switch (panel) {
  case Panel::profile:
    return new ProfileScreenState(m_context, true, closeAll, this);
  case Panel::settings:
    return new SettingsScreenState(
        m_context, true,
        {closeAll, act(&DesktopHomeScreenState::openPrivacy), act(&DesktopHomeScreenState::openDevices)}, this);
  case Panel::privacy:
    return new PrivacySettingsScreenState(m_context, true, closeAll, backToSettings, this);
  case Panel::devices:
    return new DeviceSessionsScreenState(m_context, true, closeAll, backToSettings, this);
  case Panel::none:
    break;
  }
  return nullptr;
}

void DesktopHomeScreenState::show(bool sidebar, Panel panel) {
  // Asking for what is already shown keeps the panel's state object, and whatever it holds, and
  // emits nothing.
  if (sidebar == m_sidebarOpen && panel == m_panel)
    return;
  QObject *old = nullptr;
  if (panel != m_panel) {
    old = m_panelState;
    // The new panel is built while the old one is still alive, because the request may come from
    // the old one's own callback.
    m_panelState = makePanel(panel);
  }
  // Both fields are set before the signal, since every overlay property is read again on it and
  // must match the new panel state.
  m_sidebarOpen = sidebar;
  m_panel = panel;
  emit overlayChanged();
  // The view lets go of the replaced panel in the emission above.
  if (old)
    old->deleteLater();
}

void DesktopHomeScreenState::toggleSidebar() {
  // With a panel open the sidebar is closed, so this opens the sidebar and drops the panel in one
  // change.
  show(!m_sidebarOpen, Panel::none);
}

void DesktopHomeScreenState::openProfile() {
  show(false, Panel::profile);
}

void DesktopHomeScreenState::openSettings() {
  show(false, Panel::settings);
}

void DesktopHomeScreenState::openPrivacy() {
  show(false, Panel::privacy);
}

void DesktopHomeScreenState::openDevices() {
  show(false, Panel::devices);
}

void DesktopHomeScreenState::closeAll() {
  show(false, Panel::none);
}

void DesktopHomeScreenState::handleEscape() {
  // From devices, the first press shows settings, the second clears the overlay and the third
  // reaches the controller.
  if (m_panel == Panel::privacy || m_panel == Panel::devices)
    openSettings();
  else if (overlayOpen())
    closeAll();
  else
    m_controller->closeDialog();
}

void DesktopHomeScreenState::loadAppVersion() {
  // A missing platform or missing application info gives an empty version, which equals the
  // initial value and so emits nothing.
  const AppInfo *info = m_context.platform ? m_context.platform->appInfo.get() : nullptr;
  const QString version = info ? info->version() : QString();
  if (version == m_appVersion)
    return;
  m_appVersion = version;
  emit appVersionChanged();
}
