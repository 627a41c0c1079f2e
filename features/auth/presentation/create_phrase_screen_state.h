#pragma once

#include "app_context.h"
#include "auth_api.h"
#include "auth_controller.h"
#include "phrase_key_pair.h"
#include "screen_message.h"
#include "secure_storage_service.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

#include <qcoro/qcorotask.h>

// Account creation: a new recovery phrase, stored with its key at once and shown to be written
// down; continue registers the key with the server.
class CreatePhraseScreenState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Created by the router")
  Q_PROPERTY(QString phrase READ phrase NOTIFY phraseChanged)
  Q_PROPERTY(bool hasPhrase READ hasPhrase NOTIFY phraseChanged)
  Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
  Q_PROPERTY(ScreenMessage *message READ message CONSTANT)

public:
  // With a pair the screen shows that phrase and creates nothing; without one it creates a new
  // account.
  CreatePhraseScreenState(const AppContext &context, std::optional<PhraseKeyPair> given, QObject *parent = nullptr);

  QString phrase() const { return m_phrase.value_or(QString()); }
  bool hasPhrase() const { return m_phrase.has_value(); }
  std::optional<QString> accountKey() const { return m_accountKey; }
  bool busy() const { return m_busy; }
  ScreenMessage *message() { return &m_message; }

  // Registers the key with the server, then "/home" or "/complete-profile".
  Q_INVOKABLE void continueSignUp();
  // Puts the phrase on the clipboard, without a confirmation, for a minute at most.
  Q_INVOKABLE void copyPhrase();
  // Clears the stored sign-in data, then goes to "/".
  Q_INVOKABLE void back();

  QCoro::Task<> createAccount();
  QCoro::Task<> runContinue();
  QCoro::Task<> runBack();

signals:
  void phraseChanged();
  void busyChanged();

private:
  void setBusy(bool busy);

  const AppContext &m_context;
  AuthController m_controller;
  AuthApi m_api;
  SecureStorageService m_storage;
  std::optional<QString> m_phrase;
  std::optional<QString> m_accountKey;
  bool m_busy = false;
  ScreenMessage m_message;
};
