/*
 * Trims white space at the ends of a text and folds the runs inside it, testing one UTF-16 unit at
 * a time. The trims first find the range to keep and return the text as it is when nothing falls
 * away.
 */
#include "plain_text.h"

namespace {

qsizetype firstKept(const QString &text) {
  qsizetype begin = 0;
  while (begin < text.size() && PlainText::isTrimSpace(text[begin].unicode()))
    ++begin;
  return begin;
}

qsizetype endKept(const QString &text, qsizetype begin) {
  qsizetype end = text.size();
  // Stopping at begin makes a text of white space alone come out empty.
  while (end > begin && PlainText::isTrimSpace(text[end - 1].unicode()))
    --end;
  return end;
}

} // namespace

QString PlainText::trim(const QString &text) {
  const qsizetype begin = firstKept(text);
  const qsizetype end = endKept(text, begin);
  return begin == 0 && end == text.size() ? text : text.mid(begin, end - begin);
}

QString PlainText::trimLeft(const QString &text) {
  const qsizetype begin = firstKept(text);
  return begin == 0 ? text : text.mid(begin);
}

QString PlainText::trimRight(const QString &text) {
  const qsizetype end = endKept(text, 0);
  return end == text.size() ? text : text.left(end);
}

QString PlainText::collapseSpaces(const QString &text) {
  const QString trimmed = trim(text);
  QString collapsed;
  collapsed.reserve(trimmed.size());
  bool inRun = false;
  for (QChar c : trimmed) {
    if (isRunSpace(c.unicode())) {
      inRun = true;
      continue;
    }
    // The pending space is written only once a kept character follows, so "a", tab, space, "b"
    // becomes "a b".
    if (inRun)
      collapsed.append(QLatin1Char(' '));
    inRun = false;
    collapsed.append(c);
  }
  return collapsed;
}
