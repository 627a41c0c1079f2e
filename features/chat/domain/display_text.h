#pragma once

#include <QString>

class UserProfile;

// How much of a text from the server is ever shown. The reference server keeps a message to
// 20,000 code units and a name to 60; a longer one can only come from another server and is cut
// where it is shown (what is stored stays whole), so a single record cannot make the window lay
// out megabytes.
class DisplayText {
public:
  static constexpr qsizetype kMaxMessageText = 20000;
  // A first and a last name of 60 and the space between them; also any one-line label.
  static constexpr qsizetype kMaxName = 121;

  // The first `maxLength` code units, one fewer when the cut would split a surrogate pair.
  static QString cut(const QString &text, qsizetype maxLength);
  // The trimmed full name, else "@" and the trimmed username, else empty; at most kMaxName long.
  static QString nameOf(const UserProfile &user);
};
