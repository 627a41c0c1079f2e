#pragma once

#include "app_context.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

// The notice that stops a client the server no longer accepts. It has no way back.
class UpdateRequiredScreenState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Created by the router")

public:
  explicit UpdateRequiredScreenState(const AppContext &context, QObject *parent = nullptr);

  // Opens the update page address of the settings with the platform's URL launcher.
  Q_INVOKABLE void openUpdatePage();

private:
  const AppContext &m_context;
};
