#include "app_theme.h"

#include <QQmlEngine>

namespace {
ThemeData *darkInstance() {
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

ThemeData *AppTheme::darkTheme() const { return darkInstance(); }

AppTheme *AppTheme::create(QQmlEngine *, QJSEngine *) {
  static auto *theme = new AppTheme;
  QQmlEngine::setObjectOwnership(theme, QQmlEngine::CppOwnership);
  QQmlEngine::setObjectOwnership(darkInstance(), QQmlEngine::CppOwnership);
  return theme;
}
