#include "message_linkifier.h"

#include "plain_text.h"

#include <vector>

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
//   3. a host name: a label of letters, digits and hyphens (not starting with a hyphen), then
//      full-stop-separated labels, the match ending with the letters that open the last label
//      beginning with two letters (the pattern's backtracking settles on the deepest one), and
//      when a "/" follows those letters, the rest of the run as the path.
// The answer for alternative 3 depends only on where the first label ends, so it is computed
// for every label end from right to left once; each start position then costs O(1).
class RunScanner {
public:
  void scan(const char16_t *s, qsizetype a, qsizetype b, QList<MessageLinkifier::Range> &out) {
    const qsizetype m = b - a;
    m_hostEnd.resize(std::size_t(m + 1));
    m_hostMatchEnd.assign(std::size_t(m + 1), -1);
    m_hostEnd[std::size_t(m)] = m;
    qsizetype lastDotLetters = -1; // the last full stop followed by two letters
    for (qsizetype i = m - 1; i >= 0; --i) {
      const char16_t c = s[a + i];
      m_hostEnd[std::size_t(i)] = isHostChar(c) ? m_hostEnd[std::size_t(i + 1)] : i;
      if (c != u'.' || i + 1 >= m)
        continue;
      if (lastDotLetters < 0 && i + 2 < m && isLetter(s[a + i + 1]) && isLetter(s[a + i + 2]))
        lastDotLetters = i;
      if (!isHostChar(s[a + i + 1]))
        continue;
      const qsizetype label = i + 1;
      const qsizetype labelEnd = m_hostEnd[std::size_t(label)];
      if (const qsizetype deeper = m_hostMatchEnd[std::size_t(labelEnd)]; deeper >= 0) {
        m_hostMatchEnd[std::size_t(i)] = deeper;
      } else if (label + 1 < labelEnd && isLetter(s[a + label]) && isLetter(s[a + label + 1])) {
        qsizetype q = label + 2;
        while (q < labelEnd && isLetter(s[a + q]))
          ++q;
        m_hostMatchEnd[std::size_t(i)] = q < m && s[a + q] == u'/' ? m : q;
      }
    }

    for (qsizetype p = 0; p < m;) {
      const char16_t c = s[a + p];
      qsizetype end = -1;
      if (c == u'h' && hasAt(s, a + p, b, QLatin1StringView("http"))) {
        if (hasAt(s, a + p + 4, b, QLatin1StringView("s://")) && p + 8 < m)
          end = m;
        else if (hasAt(s, a + p + 4, b, QLatin1StringView("://")) && p + 7 < m)
          end = m;
      }
      if (end < 0 && c == u'w' && hasAt(s, a + p, b, QLatin1StringView("www.")) && lastDotLetters >= p + 5)
        end = m;
      if (end < 0 && isAlnum(c))
        end = m_hostMatchEnd[std::size_t(m_hostEnd[std::size_t(p)])];
      if (end < 0) {
        ++p;
        continue;
      }
      if (MessageLinkifier::looksLikeUrl(QStringView(s + a + p, end - p)))
        out.append({a + p, end - p});
      p = end;
    }
  }

private:
  std::vector<qsizetype> m_hostEnd;      // where the host label run from each position ends
  std::vector<qsizetype> m_hostMatchEnd; // from a label end: where alternative 3 ends, or -1
};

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
  RunScanner scanner;
  for (qsizetype start = 0; start < n;) {
    while (start < n && isStop(s[start]))
      ++start;
    qsizetype end = start;
    while (end < n && !isStop(s[end]))
      ++end;
    // The shortest link, a name, a full stop and two letters, has four characters.
    if (end - start >= 4)
      scanner.scan(s, start, end, links);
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

void MessageLinkifier::appendPlain(QString &out, QStringView plain) {
  for (const QChar c : plain) {
    switch (c.unicode()) {
    case u'&':
      out += QLatin1String("&amp;");
      break;
    case u'<':
      out += QLatin1String("&lt;");
      break;
    case u'>':
      out += QLatin1String("&gt;");
      break;
    case u'"':
      out += QLatin1String("&quot;");
      break;
    case u'\'':
      out += QLatin1String("&#39;");
      break;
    case u'\n':
      out += QLatin1String("<br>");
      break;
    default:
      out += c;
    }
  }
}

void MessageLinkifier::appendLink(QString &out, int number, QStringView link) {
  out += QLatin1String("<a href=\"") + QString::number(number) + QLatin1String("\">");
  appendPlain(out, link);
  out += QLatin1String("</a>");
}

QString MessageLinkifier::styledText(QStringView text) {
  const QList<Range> links = findLinks(text);
  if (links.isEmpty())
    return {};
  QString out;
  out.reserve(text.size() + text.size() / 8 + links.size() * 16);
  qsizetype from = 0;
  int number = 0;
  for (const Range &link : links) {
    appendPlain(out, text.sliced(from, link.start - from));
    appendLink(out, number++, text.sliced(link.start, link.length));
    from = link.start + link.length;
  }
  appendPlain(out, text.sliced(from));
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
