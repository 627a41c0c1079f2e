/*
 * Shows one screen at a time for the selected tab, building its view address and state afresh on
 * each switch, so a screen's state does not survive leaving its tab.
 */
#include "mobile_home_screen_state.h"

#include "chats_screen_state.h"
#include "settings_screen_state.h"

MobileHomeScreenState::MobileHomeScreenState(const AppContext &context, QObject *parent)
    : QObject(parent), m_context(context) {
  makeBody();
}

void MobileHomeScreenState::makeBody() {
  if (m_tab == kSettingsTab) {
    m_bodyView = SettingsScreenState::viewUrl();
    m_bodyState = new SettingsScreenState(m_context, false, {}, this);
  } else {
    m_bodyView = ChatsScreenState::viewUrl();
    m_bodyState = new ChatsScreenState(m_context);
    m_bodyState->setParent(this);
  }
}

void MobileHomeScreenState::selectTab(int index) {
  // An unknown index is ignored, and choosing the current tab again keeps its state.
  if ((index != kChatsTab && index != kSettingsTab) || index == m_tab)
    return;
  QObject *old = m_bodyState;
  m_tab = index;
  makeBody();
  emit tabChanged();
  // The view lets go of the replaced screen in the emission above.
  old->deleteLater();
}
