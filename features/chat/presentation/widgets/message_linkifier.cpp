#include "message_linkifier.h"

#include <QRegularExpression>

namespace {

// The white space of the link pattern's \s, spelled out so it is the same set on every engine.
#define ZENTREL_SPACE                                                                                                  \
  "\\t\\n\\x{0B}\\f\\r \\x{A0}\\x{1680}\\x{2000}-\\x{200A}\\x{2028}\\x{2029}\\x{202F}\\x{205F}\\x{3000}\\x{FEFF}"
#define ZENTREL_NOT_STOP "[^" ZENTREL_SPACE "<>\"]"

const QRegularExpression &linkPattern() {
  static const QRegularExpression pattern(
      QStringLiteral("(https?:\\/\\/" ZENTREL_NOT_STOP "+)"
                     "|(www\\." ZENTREL_NOT_STOP "+\\.[a-zA-Z]{2,}" ZENTREL_NOT_STOP "*)"
                     "|([a-zA-Z0-9][a-zA-Z0-9-]*(?:\\.[a-zA-Z0-9-]+)*\\.[a-zA-Z]{2,}(?:\\/" ZENTREL_NOT_STOP "*)?)"));
  return pattern;
}

#undef ZENTREL_NOT_STOP
#undef ZENTREL_SPACE

const QRegularExpression &dotLetters() {
  static const QRegularExpression pattern(QStringLiteral("\\.[a-zA-Z]{2,}"));
  return pattern;
}

QString escapeStyled(const QString &plain) {
  QString out;
  out.reserve(plain.size() + 8);
  for (const QChar c : plain) {
    switch (c.unicode()) {
    case '&':
      out += QLatin1String("&amp;");
      break;
    case '<':
      out += QLatin1String("&lt;");
      break;
    case '>':
      out += QLatin1String("&gt;");
      break;
    case '"':
      out += QLatin1String("&quot;");
      break;
    case '\'':
      out += QLatin1String("&#39;");
      break;
    case '\n':
      out += QLatin1String("<br>");
      break;
    default:
      out += c;
    }
  }
  return out;
}

} // namespace

bool MessageLinkifier::looksLikeUrl(const QString &candidate) {
  const QString lower = candidate.toLower();
  if (lower.startsWith(QLatin1String("http://")) || lower.startsWith(QLatin1String("https://")))
    return true;
  if (!candidate.contains(QLatin1Char('.')))
    return false;
  if (candidate.endsWith(QLatin1Char('.')))
    return false;
  return dotLetters().match(candidate).hasMatch();
}

QList<MessageLinkifier::Span> MessageLinkifier::linkify(const QString &text) {
  QList<Span> spans;
  qsizetype plainFrom = 0;
  QRegularExpressionMatchIterator it = linkPattern().globalMatch(text);
  while (it.hasNext()) {
    const QRegularExpressionMatch match = it.next();
    const QString matched = match.captured(0);
    if (!looksLikeUrl(matched))
      continue;
    if (match.capturedStart(0) > plainFrom)
      spans.append({text.mid(plainFrom, match.capturedStart(0) - plainFrom), false});
    spans.append({matched, true});
    plainFrom = match.capturedEnd(0);
  }
  if (plainFrom < text.size())
    spans.append({text.mid(plainFrom), false});
  return spans;
}

bool MessageLinkifier::hasLinks(const QString &text) {
  QRegularExpressionMatchIterator it = linkPattern().globalMatch(text);
  while (it.hasNext())
    if (looksLikeUrl(it.next().captured(0)))
      return true;
  return false;
}

QString MessageLinkifier::styledText(const QString &text) {
  const QList<Span> spans = linkify(text);
  int links = 0;
  QString out;
  for (const Span &span : spans) {
    if (!span.isLink) {
      out += escapeStyled(span.text);
      continue;
    }
    out += QStringLiteral("<a href=\"%1\">%2</a>").arg(links++).arg(escapeStyled(span.text));
  }
  return links > 0 ? out : QString();
}

std::optional<QString> MessageLinkifier::linkAt(const QString &text, int index) {
  int links = 0;
  for (const Span &span : linkify(text))
    if (span.isLink && links++ == index)
      return span.text;
  return std::nullopt;
}

std::optional<QUrl> MessageLinkifier::linkUrl(const QString &matchedText) {
  QString address = matchedText;
  if (!address.toLower().startsWith(QLatin1String("http")))
    address = QStringLiteral("https://") + address;
  QUrl url(address, QUrl::StrictMode);
  if (!url.isValid())
    return std::nullopt;
  // A text such as "httpd.conf" passes the "http" test but is a relative address; opening it
  // as it stands would hand a bare name (or a local file) to the system.
  if (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")) {
    url = QUrl(QStringLiteral("https://") + matchedText, QUrl::StrictMode);
    if (!url.isValid() || (url.scheme() != QLatin1String("https")))
      return std::nullopt;
  }
  return url;
}
