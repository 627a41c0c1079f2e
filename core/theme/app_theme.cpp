/*
 * Creates one ThemeData and one AppTheme on first use and keeps them for the life of the process;
 * the rest are stateless helpers for the font and its line box.
 */
#include "app_theme.h"

#include <QFontMetricsF>
#include <QQmlEngine>

namespace {
ThemeData *darkInstance() {
  // Held by pointer and not deleted, so references from dark() stay valid during shutdown.
  static auto *theme = new ThemeData;
  return theme;
}
} // namespace

const ThemeData &AppTheme::dark() { return *darkInstance(); }

QFont AppTheme::defaultFont() {
  QFont font(QStringLiteral("Roboto"));
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(14);
  return font;
}

qreal AppTheme::lineHeight(qreal pixelSize, qreal factor) { return pixelSize * factor; }

qreal AppTheme::leadingAbove(const QFont &font, qreal factor) {
  const QFontMetricsF metrics(font);
  const qreal glyphs = metrics.ascent() + metrics.descent();
  // Guards the division below and skips fonts sized in points, whose pixelSize() is -1.
  if (glyphs <= 0 || font.pixelSize() <= 0)
    return 0;
  // At 20 px and factor 1.5, with ascent 18 and descent 6, the extra is 30 - 24 = 6, and 6 * 18 /
  // 24 = 4.5 px goes above.
  const qreal extra = lineHeight(font.pixelSize(), factor) - glyphs;
  return extra * metrics.ascent() / glyphs;
}

ThemeData *AppTheme::darkTheme() const { return darkInstance(); }

AppTheme *AppTheme::create(QQmlEngine *, QJSEngine *) {
  static auto *theme = new AppTheme;
  // Both objects are shared statics without a parent, so an engine must not delete what a later
  // call would return again.
  QQmlEngine::setObjectOwnership(theme, QQmlEngine::CppOwnership);
  QQmlEngine::setObjectOwnership(darkInstance(), QQmlEngine::CppOwnership);
  return theme;
}
