#pragma once

#include "auth_local_repository.h"

struct AppContext;

// The thin object the onboarding screens hold: it forwards to its repository.
class AuthController {
public:
  explicit AuthController(AuthLocalRepository repository);
  // A controller with a new repository over a new storage service of the context.
  static AuthController create(const AppContext &context);

  QCoro::Task<PhraseKeyPair> createAccount() const { return m_repository.createAccount(); }
  QCoro::Task<PhraseKeyPair> login(const QString &phrase) const { return m_repository.login(phrase); }

private:
  AuthLocalRepository m_repository;
};
