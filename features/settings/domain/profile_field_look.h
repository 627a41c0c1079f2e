#pragma once

#include "profile_form_rules.h"

#include <QColor>
#include <QString>

// How the profile form's fields look for their text, focus and checks: the note under a field,
// its colour, the border and the remaining-characters counter.
namespace ProfileFieldLook {

inline const QColor kBorderGrey{0x47, 0x46, 0x4D};
inline const QColor kNoteGrey{0xA7, 0xAA, 0xA3};
inline const QColor kFocusBlue{0x3A, 0x51, 0x99};
inline const QColor kRed{0xFF, 0x5C, 0x5C};
inline const QColor kGreen{0x43, 0xC2, 0x6B};
inline const QColor kOrange{0xFF, 0xA7, 0x26};

struct Note {
  QString text; // empty: no note
  QColor color;
  bool operator==(const Note &) const = default;
};

struct NameField {
  Note note;
  QColor border;
  QColor counterColor;
  int remaining = 0;
};

NameField firstName(const QString &text, bool touched, bool focused);
NameField lastName(const QString &text, bool touched, bool focused);

// `saved` is the last loaded or saved username; the field counts as changed when the trimmed
// texts differ.
Note usernameNote(const QString &text, const QString &saved, bool focused, UsernameValidationState state);
QColor usernameBorder(const QString &text, const QString &saved, bool focused, UsernameValidationState state);

} // namespace ProfileFieldLook
