/*
 * Keeps Qt's default locale and its own standard texts in step with the application's language.
 * The constructor applies the current language once, then each change reported by AppLanguage runs
 * applyLocale again. At most one translator is installed at a time, owned by m_qtTranslator.
 */
#include "zentrel_app.h"

#include "app_language.h"
#include "app_router.h"

#include <QCoreApplication>
#include <QLibraryInfo>

ZentrelApp::ZentrelApp(AppRouter *router, QObject *parent) : QObject(parent), m_router(router) {
  connect(AppLanguage::instance(), &AppLanguage::localeChanged, this, [this] {
    // The locale is applied before the signal, so bindings that re-evaluate on it already see the
    // new default.
    applyLocale();
    emit localeChanged();
  });
  applyLocale();
}

ZentrelApp::~ZentrelApp() {
  if (m_qtTranslator)
    QCoreApplication::removeTranslator(m_qtTranslator.get());
}

QString ZentrelApp::localeName() const { return AppLanguage::instance()->code(); }

void ZentrelApp::applyLocale() {
  const QLocale locale = AppLanguage::instance()->currentLocale();
  QLocale::setDefault(locale);
  // The old translator is uninstalled before it is freed. For languages other than Russian none
  // replaces it.
  if (m_qtTranslator) {
    QCoreApplication::removeTranslator(m_qtTranslator.get());
    m_qtTranslator.reset();
  }
  // The toolkit's standard controls and system texts, in the supported locales "ru" and "en".
  if (locale.language() == QLocale::Russian) {
    auto translator = std::make_unique<QTranslator>();
    // If loading fails, the translator is freed uninstalled and Qt's built-in texts remain.
    if (translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
      QCoreApplication::installTranslator(translator.get());
      m_qtTranslator = std::move(translator);
    }
  }
}
