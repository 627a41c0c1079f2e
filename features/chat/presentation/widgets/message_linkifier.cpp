#include "message_linkifier.h"

#include "plain_text.h"

#include <cstdio>

namespace {

// Every match of the link pattern lies inside one run of characters that are neither white
// space nor < > ".
bool isStop(char16_t c) {
  return PlainText::isRunSpace(c) || c == u'<' || c == u'>' || c == u'"';
}
bool isLetter(char16_t c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}
bool isAlnum(char16_t c) {
  return isLetter(c) || (c >= u'0' && c <= u'9');
}
bool isHostChar(char16_t c) {
  return isAlnum(c) || c == u'-';
}

bool hasAt(const char16_t *s, qsizetype at, qsizetype end, QLatin1StringView literal) {
  if (end - at < literal.size())
    return false;
  for (qsizetype i = 0; i < literal.size(); ++i)
    if (s[at + i] != char16_t(literal[i].unicode()))
      return false;
  return true;
}

// The matches inside one run [a, b) of `s`, leftmost first, as the pattern's three alternatives
// find them:
//   1. "http://" or "https://" and at least one more character: the rest of the run;
//   2. "www.", at least one character, then a full stop and two letters somewhere later: the
//      rest of the run;
//   3. a host name: from a letter or digit, labels of letters, digits and hyphens joined by
//      single full stops (a chain), the match ending with the letters that open the chain's last
//      label beginning with two letters (the label the pattern's backtracking settles on), and,
//      when a "/" follows those letters, the rest of the run as the path.
// For every start inside one chain, alternative 3 ends at the same place (or fails when the
// start is not before that last label), so each chain is read once and each start costs O(1).
class RunScanner {
public:
  RunScanner(const char16_t *s, qsizetype a, qsizetype b) : m_s(s), m_a(a), m_b(b) {}

  void scan(QList<MessageLinkifier::Range> &out) {
    for (qsizetype p = m_a; p < m_b;) {
      const char16_t c = m_s[p];
      qsizetype end = -1;
      if (c == u'h' && hasAt(m_s, p, m_b, QLatin1StringView("http"))) {
        if (hasAt(m_s, p + 4, m_b, QLatin1StringView("s://")) && p + 8 < m_b)
          end = m_b;
        else if (hasAt(m_s, p + 4, m_b, QLatin1StringView("://")) && p + 7 < m_b)
          end = m_b;
      }
      if (end < 0 && c == u'w' && hasAt(m_s, p, m_b, QLatin1StringView("www.")) && lastDotLetters() >= p + 5)
        end = m_b;
      if (end < 0 && isAlnum(c))
        end = hostMatchEnd(p);
      if (end < 0) {
        ++p;
        continue;
      }
      if (MessageLinkifier::looksLikeUrl(QStringView(m_s + p, end - p)))
        out.append({p, end - p});
      p = end;
    }
  }

private:
  // Where alternative 3 from `p` (a letter or digit) ends, or -1.
  qsizetype hostMatchEnd(qsizetype p) {
    if (p >= m_chainEnd)
      readChain(p);
    return p < m_lastLabel - 1 ? m_lastLabelMatchEnd : -1;
  }

  // The chain from `p` on: where it ends, and its last label opening with two letters.
  void readChain(qsizetype p) {
    m_lastLabel = -1;
    qsizetype e = p;
    while (e < m_b && isHostChar(m_s[e]))
      ++e;
    while (e + 1 < m_b && m_s[e] == u'.' && isHostChar(m_s[e + 1])) {
      const qsizetype label = e + 1;
      e = label;
      while (e < m_b && isHostChar(m_s[e]))
        ++e;
      if (e - label >= 2 && isLetter(m_s[label]) && isLetter(m_s[label + 1]))
        m_lastLabel = label;
    }
    m_chainEnd = e;
    if (m_lastLabel < 0)
      return;
    qsizetype q = m_lastLabel + 2;
    while (q < m_b && isLetter(m_s[q]))
      ++q;
    m_lastLabelMatchEnd = q < m_b && m_s[q] == u'/' ? m_b : q;
  }

  // The last full stop of the run followed by two letters, found once.
  qsizetype lastDotLetters() {
    if (!m_dotLettersKnown) {
      m_dotLettersKnown = true;
      for (qsizetype j = m_b - 3; j >= m_a; --j) {
        if (m_s[j] == u'.' && isLetter(m_s[j + 1]) && isLetter(m_s[j + 2])) {
          m_dotLetters = j;
          break;
        }
      }
    }
    return m_dotLetters;
  }

  const char16_t *m_s;
  qsizetype m_a;
  qsizetype m_b;
  qsizetype m_chainEnd = -1;
  qsizetype m_lastLabel = -1;
  qsizetype m_lastLabelMatchEnd = -1;
  bool m_dotLettersKnown = false;
  qsizetype m_dotLetters = -1;
};

bool isHexDigit(char16_t c) {
  return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// What may stand in an address's path, query and fragment as it is (RFC 3986), besides "%"
// with two hex digits and the one "#" that opens the fragment.
bool standsInPath(char16_t c) {
  return isAlnum(c) || QLatin1StringView("-._~!$&'()*+,;=:@/?").contains(QChar(c));
}

// The address with everything after its scheme and host that may not stand there
// percent-encoded as UTF-8. People paste links with |, {, }, ^ or a lone %, which browsers
// accept; a strict parser would refuse them and the tap would do nothing. The host is left
// alone: one that does not parse must not open somewhere else.
QString encodeAfterHost(const QString &address) {
  const qsizetype scheme = address.indexOf(QLatin1StringView("://"));
  qsizetype i = scheme < 0 ? 0 : scheme + 3;
  while (i < address.size() && address[i] != u'/' && address[i] != u'?' && address[i] != u'#')
    ++i;
  QString out = address.first(i);
  bool inFragment = false;
  const char16_t *s = QStringView(address).utf16();
  for (const qsizetype n = address.size(); i < n; ++i) {
    const char16_t c = s[i];
    if (standsInPath(c) || (c == u'%' && i + 2 < n && isHexDigit(s[i + 1]) && isHexDigit(s[i + 2])) ||
        (c == u'#' && !inFragment)) {
      inFragment = inFragment || c == u'#';
      out.append(QChar(c));
      continue;
    }
    // A character beyond the BMP is a pair of code units, encoded together.
    const qsizetype length = QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(s[i + 1]) ? 2 : 1;
    for (const char byte : QStringView(s + i, length).toUtf8()) {
      static constexpr char kHex[] = "0123456789ABCDEF";
      out.append(QLatin1Char('%')).append(QLatin1Char(kHex[uchar(byte) >> 4])).append(QLatin1Char(kHex[uchar(byte) & 15]));
    }
    i += length - 1;
  }
  return out;
}

} // namespace

bool MessageLinkifier::looksLikeUrl(QStringView candidate) {
  if (candidate.startsWith(u"http://", Qt::CaseInsensitive) || candidate.startsWith(u"https://", Qt::CaseInsensitive))
    return true;
  if (!candidate.contains(u'.') || candidate.endsWith(u'.'))
    return false;
  for (qsizetype j = 0; j + 2 < candidate.size(); ++j)
    if (candidate[j] == u'.' && isLetter(candidate[j + 1].unicode()) && isLetter(candidate[j + 2].unicode()))
      return true;
  return false;
}

QList<MessageLinkifier::Range> MessageLinkifier::findLinks(QStringView text) {
  QList<Range> links;
  const char16_t *s = text.utf16();
  const qsizetype n = text.size();
  for (qsizetype start = 0; start < n;) {
    while (start < n && isStop(s[start]))
      ++start;
    qsizetype end = start;
    while (end < n && !isStop(s[end]))
      ++end;
    // The shortest link, a name, a full stop and two letters, has four characters.
    if (end - start >= 4)
      RunScanner(s, start, end).scan(links);
    start = end;
  }
  return links;
}

QList<MessageLinkifier::Span> MessageLinkifier::linkify(const QString &text) {
  QList<Span> spans;
  qsizetype from = 0;
  for (const Range &link : findLinks(text)) {
    if (link.start > from)
      spans.append({text.mid(from, link.start - from), false});
    spans.append({text.mid(link.start, link.length), true});
    from = link.start + link.length;
  }
  if (from < text.size())
    spans.append({text.mid(from), false});
  return spans;
}

bool MessageLinkifier::hasLinks(QStringView text) {
  return !findLinks(text).isEmpty();
}

void MessageLinkifier::appendPlain(QString &out, QStringView plain, bool &afterSpace) {
  const char16_t *s = plain.utf16();
  qsizetype from = 0;
  for (qsizetype i = 0; i < plain.size(); ++i) {
    const char16_t c = s[i];
    QLatin1StringView escaped;
    char numeric[16];
    const bool space = PlainText::isRunSpace(c);
    switch (c) {
    case u'&':
      escaped = QLatin1StringView("&amp;");
      break;
    case u'<':
      escaped = QLatin1StringView("&lt;");
      break;
    case u'>':
      escaped = QLatin1StringView("&gt;");
      break;
    case u'"':
      escaped = QLatin1StringView("&quot;");
      break;
    case u'\'':
      escaped = QLatin1StringView("&#39;");
      break;
    case u'\n':
      escaped = QLatin1StringView("<br>");
      break;
    default:
      // Styled text folds every run of white space into one space, as HTML does; a character
      // reference reaches the layout as it stands. One space after a visible character needs
      // none, so ordinary prose stays as short as it was.
      if (space && (c != u' ' || afterSpace))
        escaped = QLatin1StringView(numeric, std::snprintf(numeric, sizeof numeric, "&#%d;", int(c)));
      break;
    }
    afterSpace = space;
    if (escaped.isEmpty())
      continue;
    out.append(plain.sliced(from, i - from));
    out.append(escaped);
    from = i + 1;
  }
  out.append(plain.sliced(from));
}

void MessageLinkifier::appendLink(QString &out, int number, QStringView link) {
  char digits[16];
  const int length = std::snprintf(digits, sizeof digits, "%d", number);
  out.append(QLatin1StringView("<a href=\""));
  out.append(QLatin1StringView(digits, length));
  out.append(QLatin1StringView("\">"));
  // A link holds no white space.
  bool afterSpace = false;
  appendPlain(out, link, afterSpace);
  out.append(QLatin1StringView("</a>"));
}

QString MessageLinkifier::styledText(QStringView text) {
  const QList<Range> links = findLinks(text);
  if (links.isEmpty())
    return {};
  QString out;
  out.reserve(text.size() + text.size() / 8 + links.size() * 16);
  qsizetype from = 0;
  int number = 0;
  // The text's start counts as white space: a leading space would be dropped.
  bool afterSpace = true;
  for (const Range &link : links) {
    appendPlain(out, text.sliced(from, link.start - from), afterSpace);
    appendLink(out, number++, text.sliced(link.start, link.length));
    afterSpace = false;
    from = link.start + link.length;
  }
  appendPlain(out, text.sliced(from), afterSpace);
  return out;
}

std::optional<QString> MessageLinkifier::linkAt(QStringView text, int index) {
  const QList<Range> links = findLinks(text);
  if (index < 0 || index >= links.size())
    return std::nullopt;
  return text.sliced(links[index].start, links[index].length).toString();
}
std::optional<QUrl> MessageLinkifier::linkUrl(const QString &matchedText) {
  QString address = matchedText;
  if (!address.toLower().startsWith(QLatin1String("http")))
    address = QStringLiteral("https://") + address;
  QUrl url(encodeAfterHost(address), QUrl::StrictMode);
  if (!url.isValid())
    return std::nullopt;
  // A text such as "httpd.conf" passes the "http" test but is a relative address; opening it
  // as it stands would hand a bare name (or a local file) to the system.
  if (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")) {
    url = QUrl(encodeAfterHost(QStringLiteral("https://") + matchedText), QUrl::StrictMode);
    if (!url.isValid() || (url.scheme() != QLatin1String("https")))
      return std::nullopt;
  }
  return url;
}
