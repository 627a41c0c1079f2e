/*
 * Keeps the one locale that C++ and QML share; both switches go through setLocale(), which
 * announces real changes only.
 */
#include "app_language.h"

#include <QQmlEngine>

AppLanguage::AppLanguage(QObject *parent) : QObject(parent), m_locale(QLocale::Russian, QLocale::Russia) {}

AppLanguage *AppLanguage::instance() {
  static auto *language = new AppLanguage;
  return language;
}

AppLanguage *AppLanguage::create(QQmlEngine *, QJSEngine *) {
  auto *language = instance();
  // Keeps the QML engine from deleting an object that C++ still uses.
  QQmlEngine::setObjectOwnership(language, QQmlEngine::CppOwnership);
  return language;
}

QString AppLanguage::code() const { return isRu() ? QStringLiteral("ru") : QStringLiteral("en"); }

bool AppLanguage::isRu() const { return m_locale.language() == QLocale::Russian; }

void AppLanguage::setRussian() { setLocale(QLocale(QLocale::Russian, QLocale::Russia)); }

void AppLanguage::setEnglish() { setLocale(QLocale(QLocale::English, QLocale::UnitedStates)); }

void AppLanguage::setLocale(const QLocale &locale) {
  // Only the language is compared, so a different territory alone changes nothing and emits
  // nothing.
  if (locale.language() == m_locale.language())
    return;
  m_locale = locale;
  emit localeChanged();
}
