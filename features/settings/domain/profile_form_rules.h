#pragma once

#include <QString>

// Whether the profile editor's username is fine: nothing to check, being checked, refused by the
// local rule or by a failed check, already someone else's, or usable.
enum class UsernameValidationState { idle, checking, invalid, taken, valid };

// The rules of the profile form, on trimmed texts counted in UTF-16 code units.
namespace ProfileFormRules {

constexpr int kMaxNameLength = 60;

// 4 to 32 ASCII letters, digits and underscores, a letter first, no underscore last.
bool isValidUsername(const QString &text);
// What a loaded username counts as before anything is typed.
UsernameValidationState initialUsernameState(const QString &username);
bool firstNameValid(const QString &text);
bool lastNameValid(const QString &text);
// 60 minus the untrimmed length, never below 0.
int remainingCharacters(const QString &text);

// "First Last"; else "@username" as typed; else "Zentrel".
QString displayName(const QString &firstName, const QString &lastName, const QString &username);
// "@" and the username in lower case, or empty without a username.
QString usernameLine(const QString &username);

} // namespace ProfileFormRules
