#pragma once

#include <QString>

// White space as this system's text rules mean it. "Trim" drops Unicode white space and U+FEFF
// at both ends; a "run of white space" inside a text is the regular-expression class \s, which
// is the same set without U+0085.
class PlainText {
public:
  static bool isTrimSpace(char16_t c) { return isRunSpace(c) || c == 0x85; }
  static bool isRunSpace(char16_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) ||
           c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000 || c == 0xFEFF;
  }

  static QString trim(const QString &text);
  static QString trimLeft(const QString &text);
  static QString trimRight(const QString &text);
  // Trimmed, with every inner run of white space replaced by one space.
  static QString collapseSpaces(const QString &text);
};
