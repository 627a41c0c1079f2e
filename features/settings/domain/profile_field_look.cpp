/*
 * Turns the text, focus and validation state of the profile form's fields into notes and colours.
 * Nothing is stored, so the results have to be asked for again when an input changes. The two name
 * fields share one helper and differ in rule and error text, while the username's note and border
 * are worked out separately from the same inputs.
 */
#include "profile_field_look.h"

#include "app_strings.h"

namespace ProfileFieldLook {

namespace {

using State = UsernameValidationState;

NameField nameField(const QString &text, bool touched, bool focused, bool valid, const QString &error) {
  NameField look;
  look.remaining = ProfileFormRules::remainingCharacters(text);
  // An untouched field shows no error, even a required one that is still empty. Once shown, the
  // error colour outranks the focus colour.
  const bool showError = touched && !valid;
  look.note = showError ? Note{error, kRed} : Note{};
  look.border = showError ? kRed : focused ? kFocusBlue : kBorderGrey;
  look.counterColor = showError ? kRed : kNoteGrey;
  return look;
}

} // namespace

NameField firstName(const QString &text, bool touched, bool focused) {
  const AppStrings *s = AppStrings::instance();
  // Chosen before the validity is known, but displayed only for an invalid text; one that is not
  // blank can then only be too long.
  const QString error = text.trimmed().isEmpty() ? s->firstNameRequired() : s->firstNameTooLong();
  return nameField(text, touched, focused, ProfileFormRules::firstNameValid(text), error);
}

NameField lastName(const QString &text, bool touched, bool focused) {
  return nameField(text, touched, focused, ProfileFormRules::lastNameValid(text), AppStrings::instance()->lastNameTooLong());
}

Note usernameNote(const QString &text, const QString &saved, bool focused, State state) {
  const AppStrings *s = AppStrings::instance();
  const QString name = text.trimmed();
  // Has to come before the next test, which returns no note for an empty name.
  if (focused && name.isEmpty())
    return {s->usernameOptionalHint(), kNoteGrey};
  if (name.isEmpty() || name == saved.trimmed())
    return {};
  // Without focus only problems stay visible; the available and checking notes disappear.
  if (!focused && state != State::invalid && state != State::taken)
    return {};
  switch (state) {
  case State::valid:
    return {s->usernameAvailable(), kGreen};
  case State::taken:
    return {s->usernameTaken(), kRed};
  case State::invalid:
    return {s->invalidUsername(), kRed};
  case State::checking:
    return {s->usernameChecking(), kOrange};
  case State::idle:
    break;
  }
  return {};
}

QColor usernameBorder(const QString &text, const QString &saved, bool focused, State state) {
  const QString name = text.trimmed();
  if (name.isEmpty())
    return kBorderGrey;
  switch (state) {
  case State::checking:
    return kOrange;
  case State::invalid:
  case State::taken:
    return kRed;
  case State::valid:
    // The unchanged username looks like an ordinary field once focus leaves it; a changed or
    // focused one stays green.
    return !focused && name == saved.trimmed() ? kBorderGrey : kGreen;
  case State::idle:
    break;
  }
  return focused ? kGreen : kBorderGrey;
}

} // namespace ProfileFieldLook
