#pragma once

#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

// Finds web addresses in message text and turns them into tappable links.
class MessageLinkifier {
public:
  // One piece of a message text: plain, or a link whose address is its own text.
  struct Span {
    QString text;
    bool isLink = false;

    bool operator==(const Span &) const = default;
  };

  // A match of the link pattern that really looks like an address: a scheme, or a full stop
  // followed by two letters, and no full stop at its very end.
  static bool looksLikeUrl(const QString &candidate);
  // The text in order, links and the plain text between them; one plain span without links
  // (nothing for an empty text).
  static QList<Span> linkify(const QString &text);
  static bool hasLinks(const QString &text);
  // The text as Qt styled text: plain parts escaped, links as anchors whose target is the link's
  // number in the text (0 for the first). Empty when the text has no links (show it as plain
  // text then).
  static QString styledText(const QString &text);
  // The text of the link with this number.
  static std::optional<QString> linkAt(const QString &text, int index);
  // The address a tapped link opens: "https://" in front unless it starts with "http", and
  // only ever an http or https address (anything else gets "https://" in front). Nothing when
  // it does not parse.
  static std::optional<QUrl> linkUrl(const QString &matchedText);
};
