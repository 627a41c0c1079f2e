/*
 * Sets up the onboarding controller with a repository over the context's secure storage.
 */
#include "auth_controller.h"

AuthController::AuthController(AuthLocalRepository repository) : m_repository(std::move(repository)) {}

AuthController AuthController::create(const AppContext &context) {
  return AuthController(AuthLocalRepository(SecureStorageService(context)));
}
