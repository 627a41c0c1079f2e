#pragma once

#include "app_context.h"
#include "auth_api.h"
#include "secure_storage_service.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

#include <qcoro/qcorotask.h>

// The first screen of every start and the one after sign-out. Before it offers its buttons it
// stops a client the server no longer accepts and takes a user who is already signed in on this
// installation onwards.
class WelcomeScreenState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Created by the router")
  Q_PROPERTY(bool checking READ checking NOTIFY checkingChanged)
  Q_PROPERTY(bool storageUnavailable READ storageUnavailable NOTIFY checkingChanged)

public:
  // Starts restoreSession on the next event-loop turn, so that a navigation it makes never runs
  // inside the router's creation of this page.
  explicit WelcomeScreenState(const AppContext &context, QObject *parent = nullptr);

  // While true the screen shows only a centred progress indicator.
  bool checking() const { return m_checking; }
  // The secure storage failed (no keyring, locked): the screen says so and offers a retry.
  bool storageUnavailable() const { return m_storageUnavailable; }

  // The version gate, then the stored session: "/update-required", "/home",
  // "/complete-profile", or the buttons.
  QCoro::Task<> restoreSession();

  // Compares the first three dot-separated decimal parts; absent when the comparison fails (a
  // part that is not a plain integer, or fewer than three parts before a difference).
  static std::optional<bool> isOutdated(const QString &current, const QString &minimum);

  Q_INVOKABLE void createAccount();
  Q_INVOKABLE void signIn();
  // Runs restoreSession again after the storage failed.
  Q_INVOKABLE void retry();

signals:
  void checkingChanged();

private:
  // True when the client may go on; navigates to the update notice and yields false otherwise.
  QCoro::Task<bool> passVersionGate();
  void setChecking(bool checking, bool storageUnavailable = false);
  void startRestore();

  const AppContext &m_context;
  SecureStorageService m_storage;
  AuthApi m_api;
  bool m_checking = true;
  bool m_storageUnavailable = false;
};
