/*
 * Holds the checks and display texts of the profile form as functions of their arguments alone.
 * Validity is judged on trimmed text, so spaces around a name do not make it invalid. These are
 * local rules: a username that passes may still belong to someone else.
 */
#include "profile_form_rules.h"

#include <QRegularExpression>

namespace ProfileFormRules {

bool isValidUsername(const QString &text) {
  // \A and \z: "$" would also match before a final line break.
  static const QRegularExpression rule(QStringLiteral("\\A[A-Za-z][A-Za-z0-9_]{3,31}\\z"));
  const QString name = text.trimmed();
  // The pattern allows an underscore anywhere after the first letter, so "anna_" matches it and is
  // refused only by this second test.
  return rule.match(name).hasMatch() && !name.endsWith(QLatin1Char('_'));
}

UsernameValidationState initialUsernameState(const QString &username) {
  if (username.trimmed().isEmpty())
    return UsernameValidationState::idle;
  return isValidUsername(username) ? UsernameValidationState::valid : UsernameValidationState::invalid;
}

bool firstNameValid(const QString &text) {
  const QString name = text.trimmed();
  return !name.isEmpty() && name.size() <= kMaxNameLength;
}

bool lastNameValid(const QString &text) {
  return text.trimmed().size() <= kMaxNameLength;
}

int remainingCharacters(const QString &text) {
  // Counts outer spaces, unlike the validity checks: 60 letters and a trailing space show 0 left
  // and are still valid.
  return int(qMax<qsizetype>(0, kMaxNameLength - text.size()));
}

QString displayName(const QString &firstName, const QString &lastName, const QString &username) {
  // The outer trim drops the joining space when one part is missing: an empty first name and "Lee"
  // give "Lee".
  const QString full = (firstName.trimmed() + QLatin1Char(' ') + lastName.trimmed()).trimmed();
  if (!full.isEmpty())
    return full;
  if (!username.trimmed().isEmpty())
    return QLatin1Char('@') + username.trimmed();
  return QStringLiteral("Zentrel");
}

QString usernameLine(const QString &username) {
  const QString name = username.trimmed();
  return name.isEmpty() ? QString() : QLatin1Char('@') + name.toLower();
}

} // namespace ProfileFormRules
