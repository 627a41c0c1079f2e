#pragma once

#include <QLocale>
#include <QObject>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

// The process-wide interface language: Russian at every start, never stored.
class AppLanguage : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(QString code READ code NOTIFY localeChanged)
  Q_PROPERTY(bool isRu READ isRu NOTIFY localeChanged)

public:
  static AppLanguage *instance();
  static AppLanguage *create(QQmlEngine *, QJSEngine *);

  // The current locale; "ru" until the user picks English.
  QLocale currentLocale() const { return m_locale; }
  QString code() const;
  bool isRu() const;

  Q_INVOKABLE void setRussian();
  Q_INVOKABLE void setEnglish();

signals:
  void localeChanged();

private:
  explicit AppLanguage(QObject *parent = nullptr);
  void setLocale(const QLocale &locale);

  QLocale m_locale;
};
