/*
 * Shortens server texts for display and picks the name to show for a user.
 */
#include "display_text.h"

#include "plain_text.h"
#include "user_profile.h"

QString DisplayText::cut(const QString &text, qsizetype maxLength) {
  if (text.size() <= maxLength)
    return text;
  qsizetype kept = maxLength;
  // Reading text[kept] is within range because the text is longer than maxLength here; only a real
  // pair across the cut costs a unit.
  if (kept > 0 && text[kept - 1].isHighSurrogate() && text[kept].isLowSurrogate())
    --kept;
  return text.left(kept);
}

QString DisplayText::nameOf(const UserProfile &user) {
  const QString fullName = PlainText::trim(user.fullName());
  if (!fullName.isEmpty())
    return cut(fullName, kMaxName);
  const QString username = PlainText::trim(user.username().value_or(QString()));
  if (!username.isEmpty())
    return cut(QLatin1Char('@') + username, kMaxName);
  return {};
}
