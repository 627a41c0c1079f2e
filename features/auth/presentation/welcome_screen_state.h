#pragma once

#include "app_context.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

// The first screen of every start: offers account creation and sign-in.
class WelcomeScreenState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Created by the router")
  Q_PROPERTY(bool checking READ checking NOTIFY checkingChanged)

public:
  explicit WelcomeScreenState(const AppContext &context, QObject *parent = nullptr);

  // While true the screen shows only a centred progress indicator.
  bool checking() const { return m_checking; }

  Q_INVOKABLE void createAccount();
  Q_INVOKABLE void signIn();

signals:
  void checkingChanged();

private:
  const AppContext &m_context;
  bool m_checking = false;
};
