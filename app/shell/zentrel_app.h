#pragma once

#include <QObject>
#include <QTranslator>
#include <QtQml/qqmlregistration.h>

#include <memory>

class AppRouter;

// The root of the interface: application title, theme, the current language with the toolkit's
// own translations of its standard texts, and the router whose pages it shows.
class ZentrelApp : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Created by the application's entry")
  Q_PROPERTY(AppRouter *router READ router CONSTANT)
  Q_PROPERTY(QString title READ title CONSTANT)
  Q_PROPERTY(QString localeName READ localeName NOTIFY localeChanged)

public:
  explicit ZentrelApp(AppRouter *router, QObject *parent = nullptr);
  ~ZentrelApp() override;

  AppRouter *router() const { return m_router; }
  QString title() const { return QStringLiteral("Zentrel"); }
  QString localeName() const;

signals:
  void localeChanged();

private:
  void applyLocale();

  AppRouter *m_router;
  std::unique_ptr<QTranslator> m_qtTranslator;
};
