/*
 * Takes the typed phrase through login, registration with the server and local storage, then
 * navigates by whether the user has a profile. Each step needs the result of the one before it,
 * and the first exception ends the run with a message.
 */
#include "restore_phrase_screen_state.h"

#include "app_strings.h"
#include "navigator.h"
#include "signed_in_user.h"

#include <QPointer>

RestorePhraseScreenState::RestorePhraseScreenState(const AppContext &context, QObject *parent)
    : QObject(parent), m_context(context), m_controller(AuthController::create(context)), m_api(context),
      m_storage(context), m_message(context.clock) {}

void RestorePhraseScreenState::setText(const QString &text) {
  if (m_text == text)
    return;
  m_text = text;
  emit textChanged();
}

void RestorePhraseScreenState::restore() {
  runRestore();
}

void RestorePhraseScreenState::back() {
  m_context.navigator->go(QStringLiteral("/"));
}

QCoro::Task<> RestorePhraseScreenState::runRestore() {
  QPointer self(this);
  Navigator *navigator = m_context.navigator;
  // These copies let a run that has started reach the end of its storing even when the screen is
  // closed; only navigation and messages depend on self.
  const AuthController controller = m_controller;
  const AuthApi api = m_api;
  const SecureStorageService storage = m_storage;
  // A snapshot, so edits made during the run don't affect it.
  const QString typed = m_text;
  try {
    const PhraseKeyPair pair = co_await controller.login(typed);
    const UserProfile user = co_await api.ensureUser(pair.accountKey);
    // Stored before hasProfile is looked at, so the next start opens the home screen directly.
    co_await saveSignedInUser(storage, user);
    if (!self)
      co_return;
    if (user.hasProfile())
      navigator->go(QStringLiteral("/home"));
    else
      navigator->go(QStringLiteral("/complete-profile"), phraseRouteValue(pair));
  } catch (const InvalidPhraseError &) {
    // Nothing was stored; telling the user beats blaming the connection.
    if (self)
      m_message.show(AppStrings::instance()->invalidPhrase());
  } catch (...) {
    if (self)
      m_message.show(AppStrings::instance()->connectionError());
  }
}
