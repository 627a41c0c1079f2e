#pragma once

#include "app_context.h"
#include "auth_api.h"
#include "auth_controller.h"
#include "screen_message.h"
#include "secure_storage_service.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

// Restore: the typed recovery phrase is checked, stored with its key and registered with the
// server. The button stays enabled, so several restores may overlap; each ends the same way.
class RestorePhraseScreenState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Created by the router")
  Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
  Q_PROPERTY(ScreenMessage *message READ message CONSTANT)

public:
  explicit RestorePhraseScreenState(const AppContext &context, QObject *parent = nullptr);

  QString text() const { return m_text; }
  void setText(const QString &text);
  ScreenMessage *message() { return &m_message; }

  Q_INVOKABLE void restore();
  Q_INVOKABLE void back();

  QCoro::Task<> runRestore();

signals:
  void textChanged();

private:
  const AppContext &m_context;
  AuthController m_controller;
  AuthApi m_api;
  SecureStorageService m_storage;
  QString m_text;
  ScreenMessage m_message;
};
