#pragma once

#include <QList>
#include <QString>
#include <QStringView>
#include <QUrl>

#include <optional>

// Finds web addresses in message text and turns them into tappable links. The finder reads the
// text once, in time linear in its length, and finds exactly what the link pattern would: an
// http(s) address, a "www." address, or a dotted host name (with an optional path), leftmost
// first; a text of any size costs no more than a few passes over it.
class MessageLinkifier {
public:
  // Where a link is: its first code unit and its length.
  struct Range {
    qsizetype start = 0;
    qsizetype length = 0;

    bool operator==(const Range &) const = default;
  };

  // One piece of a message text: plain, or a link whose address is its own text.
  struct Span {
    QString text;
    bool isLink = false;

    bool operator==(const Span &) const = default;
  };

  // A match of the link pattern that really looks like an address: a scheme, or a full stop
  // followed by two letters, and no full stop at its very end.
  static bool looksLikeUrl(QStringView candidate);
  // The links of the text, in order.
  static QList<Range> findLinks(QStringView text);
  // The text in order, links and the plain text between them; one plain span without links
  // (nothing for an empty text).
  static QList<Span> linkify(const QString &text);
  static bool hasLinks(QStringView text);
  // The text as Qt styled text: plain parts escaped, links as anchors whose target is the link's
  // number in the text (0 for the first). Empty when the text has no links (show it as plain
  // text then).
  static QString styledText(QStringView text);
  // The text of the link with this number.
  static std::optional<QString> linkAt(QStringView text, int index);
  // The address a tapped link opens: "https://" in front unless it starts with "http", and
  // only ever an http or https address (anything else gets "https://" in front). Characters an
  // address may not hold after its host (such as | { } ^, a % without two hex digits, letters
  // beyond ASCII) are percent-encoded. Nothing when it does not parse.
  static std::optional<QUrl> linkUrl(const QString &matchedText);

private:
  // How the styled text writes a plain piece and a link; the only places that decide its markup.
  // `afterSpace` says whether the character before is white space (or the text's start), and
  // is left saying so of the piece's last character.
  static void appendPlain(QString &out, QStringView plain, bool &afterSpace);
  static void appendLink(QString &out, int number, QStringView link);
};
