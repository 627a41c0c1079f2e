/*
 * Holds the name form, sends the trimmed names with the account key, stores the user that comes
 * back and goes to the home screen. Every change is announced through one signal, on which
 * bindings read validity, marks and button state afresh. The screen may be destroyed while a
 * submission waits, so after the waits the coroutine works on local copies and touches members
 * only behind a guard.
 */
#include "complete_profile_screen_state.h"

#include "app_strings.h"
#include "navigator.h"
#include "request_error.h"
#include "signed_in_user.h"

#include <QPointer>

// The context is kept by reference and must outlive this object.
CompleteProfileScreenState::CompleteProfileScreenState(const AppContext &context, PhraseKeyPair pair, QObject *parent)
    : QObject(parent), m_context(context), m_pair(std::move(pair)), m_api(context), m_storage(context),
      m_message(context.clock) {}

void CompleteProfileScreenState::setFirstName(const QString &text) {
  if (m_firstName == text)
    return;
  m_firstName = text;
  m_firstNameTouched = true;
  emit fieldsChanged();
}

void CompleteProfileScreenState::setLastName(const QString &text) {
  if (m_lastName == text)
    return;
  m_lastName = text;
  m_lastNameTouched = true;
  emit fieldsChanged();
}

bool CompleteProfileScreenState::firstNameValid() const {
  const QString name = m_firstName.trimmed();
  return !name.isEmpty() && name.size() <= kMaxNameLength;
}

bool CompleteProfileScreenState::lastNameValid() const {
  return m_lastName.trimmed().size() <= kMaxNameLength;
}

CompleteProfileScreenState::FieldMark CompleteProfileScreenState::firstNameMark() const {
  if (!m_firstNameTouched)
    return FieldMark::Neutral;
  return firstNameValid() ? FieldMark::Valid : FieldMark::Invalid;
}

CompleteProfileScreenState::FieldMark CompleteProfileScreenState::lastNameMark() const {
  // An empty last name is valid but optional, so it earns no Valid mark.
  if (!m_lastNameTouched || m_lastName.trimmed().isEmpty())
    return FieldMark::Neutral;
  return lastNameValid() ? FieldMark::Valid : FieldMark::Invalid;
}

void CompleteProfileScreenState::setSubmitting(bool submitting) {
  if (m_submitting == submitting)
    return;
  m_submitting = submitting;
  emit fieldsChanged();
}

void CompleteProfileScreenState::submit() {
  runSubmit();
}

void CompleteProfileScreenState::back() {
  m_context.navigator->go(QStringLiteral("/create"), phraseRouteValue(m_pair));
}

QCoro::Task<> CompleteProfileScreenState::runSubmit() {
  // Submitting counts as editing both fields, so an empty first name now shows as Invalid.
  if (!m_firstNameTouched || !m_lastNameTouched) {
    m_firstNameTouched = true;
    m_lastNameTouched = true;
    emit fieldsChanged();
  }
  // Also false while a submission is running, which keeps a second call from sending again.
  if (!canSubmit())
    co_return;
  // Taken before the first wait, while the members are certain to exist.
  QPointer self(this);
  Navigator *navigator = m_context.navigator;
  const SecureStorageService storage = m_storage;
  const QString accountKey = m_pair.accountKey;
  const QString firstName = m_firstName.trimmed();
  const QString lastName = m_lastName.trimmed();
  const std::optional<QString> sentLastName = lastName.isEmpty() ? std::nullopt : std::optional<QString>(lastName);
  setSubmitting(true);
  try {
    const UserProfile user = co_await m_api.completeProfile(accountKey, firstName, sentLastName);
    // Saved before navigating, and even when the screen has gone in the meantime.
    co_await saveSignedInUser(storage, user);
    if (self)
      navigator->go(QStringLiteral("/home"));
  } catch (const RequestError &error) {
    if (self)
      m_message.show(error.statusCode() == 409 ? AppStrings::instance()->usernameTaken()
                                               : AppStrings::instance()->connectionError());
  } catch (...) {
    if (self)
      m_message.show(AppStrings::instance()->connectionError());
  }
  // Reached after success and failure alike, so the button is released either way.
  if (self)
    setSubmitting(false);
}
