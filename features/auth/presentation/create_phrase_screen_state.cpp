/*
 * Shows a phrase pair that was handed in, or has the controller create one, then registers its key
 * with the server and navigates by whether the returned user has a profile. The invokable methods
 * start coroutines and drop their tasks, so each coroutine catches its own failures and turns them
 * into a screen message. The state can be destroyed during a suspension, which is why a QPointer
 * is tested before members are touched again.
 */
#include "create_phrase_screen_state.h"

#include "app_strings.h"
#include "navigator.h"
#include "secret_clipboard.h"
#include "secure_key_value_store.h"
#include "signed_in_user.h"

#include <QPointer>

CreatePhraseScreenState::CreatePhraseScreenState(const AppContext &context, std::optional<PhraseKeyPair> given,
                                                 QObject *parent)
    : QObject(parent), m_context(context), m_controller(AuthController::create(context)), m_api(context),
      m_storage(context), m_message(context.clock) {
  if (given) {
    m_phrase = given->phrase;
    m_accountKey = given->accountKey;
  } else {
    // The task is dropped; it runs to its first suspension here and the phrase arrives later with
    // phraseChanged.
    createAccount();
  }
}

QCoro::Task<> CreatePhraseScreenState::createAccount() {
  QPointer self(this);
  try {
    const PhraseKeyPair pair = co_await m_controller.createAccount();
    if (!self)
      co_return;
    m_phrase = pair.phrase;
    m_accountKey = pair.accountKey;
    emit phraseChanged();
  } catch (...) {
    // Nothing could be stored: the progress indicator stays and the message says why.
    if (self)
      m_message.show(AppStrings::instance()->secureStorageUnavailable());
  }
}

void CreatePhraseScreenState::continueSignUp() {
  runContinue();
}

void CreatePhraseScreenState::back() {
  runBack();
}

void CreatePhraseScreenState::copyPhrase() {
  if (m_context.secretClipboard && m_phrase)
    m_context.secretClipboard->copy(*m_phrase);
}

void CreatePhraseScreenState::setBusy(bool busy) {
  if (m_busy == busy)
    return;
  m_busy = busy;
  emit busyChanged();
}

QCoro::Task<> CreatePhraseScreenState::runContinue() {
  // No key means that creation is still running or has failed; the busy test stops a second
  // registration.
  if (!m_accountKey || m_busy)
    co_return;
  QPointer self(this);
  Navigator *navigator = m_context.navigator;
  // Copied into the coroutine frame, so a save already under way can finish after the screen is
  // gone.
  const SecureStorageService storage = m_storage;
  const PhraseKeyPair pair{m_phrase.value_or(QString()), *m_accountKey};
  setBusy(true);
  try {
    // The moment the account comes into being on the server.
    const UserProfile user = co_await m_api.ensureUser(pair.accountKey);
    if (!self)
      co_return;
    if (user.hasProfile()) {
      co_await saveSignedInUser(storage, user);
      if (self)
        navigator->go(QStringLiteral("/home"));
    } else {
      navigator->go(QStringLiteral("/complete-profile"), phraseRouteValue(pair));
    }
  } catch (...) {
    if (self)
      m_message.show(AppStrings::instance()->connectionError());
  }
  // Reached after success and failure alike, so a failed attempt can be repeated.
  if (self)
    setBusy(false);
}

QCoro::Task<> CreatePhraseScreenState::runBack() {
  QPointer self(this);
  Navigator *navigator = m_context.navigator;
  try {
    co_await m_storage.clearAuthSession();
  } catch (...) {
    // Leaving now would bring the half-removed account back on the welcome screen.
    if (self)
      m_message.show(AppStrings::instance()->secureStorageUnavailable());
    co_return;
  }
  if (self)
    navigator->go(QStringLiteral("/"));
}
