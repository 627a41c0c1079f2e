// How long the message text takes to turn into what a bubble shows, against its targets:
// finding the links and writing the styled text of texts of 20,000 code units (the server's own
// limit; target: at most 2 ms) and of 1 MB (what another server might send; target: at most
// 50 ms), for the shapes of text that cost a pattern engine the most: one endless word, an
// endless dotted name, and everyday prose with links.
//
//   build/bin/text_bench
#include "message_linkifier.h"
#include "median_time.h"

#include <QString>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

QString repeatedTo(const QString &piece, qsizetype length) {
  QString out;
  out.reserve(length + piece.size());
  while (out.size() < length)
    out += piece;
  out.truncate(length);
  return out;
}

struct Shape {
  const char *name;
  QString piece;
};

} // namespace

int main() {
  const std::vector<Shape> shapes{
      {"one endless word", QStringLiteral("a")},
      {"endless dotted name", QStringLiteral("ab.")},
      {"labels with digits and hyphens", QStringLiteral("x-1.")},
      {"www run", QStringLiteral("www.")},
      {"prose with links", QStringLiteral("Встречаемся у входа, see example.com/path and https://a.io/x?y=1 ok. ")},
      {"a link per word", QStringLiteral("a.io ")},
  };
  const std::vector<std::pair<qsizetype, double>> sizes{{20000, 2.0}, {1 << 20, 50.0}};
  bool met = true;
  for (const auto &[size, target] : sizes) {
    std::printf("%lld code units (target: at most %.0f ms each)\n", qint64(size), target);
    for (const Shape &shape : shapes) {
      const QString text = shape.piece == QLatin1String("a") ? QString(size, u'a') : repeatedTo(shape.piece, size);
      qsizetype links = 0;
      const int runs = size > 100000 ? 5 : 50;
      const double find = medianMs(runs, [&] { links = MessageLinkifier::findLinks(text).size(); });
      qsizetype styledSize = 0;
      const double styled = medianMs(runs, [&] { styledSize = MessageLinkifier::styledText(text).size(); });
      met = met && find <= target && styled <= target;
      std::printf("  %-32s links %7lld   find %8.3f ms   styled text %8.3f ms (%lld code units)\n", shape.name,
                  qint64(links), find, styled, qint64(styledSize));
    }
  }
  std::printf("%s\n", met ? "all within target" : "NOT within target");
  return 0;
}
