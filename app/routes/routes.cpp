#include "routes.h"

#include "app_router.h"
#include "welcome_screen_state.h"

namespace {
QUrl view(const char *module, const char *file) {
  return QUrl(QStringLiteral("qrc:/qt/qml/Zentrel/%1/%2.qml").arg(QLatin1String(module), QLatin1String(file)));
}
} // namespace

void registerRoutes(AppRouter &router, const AppContext &context) {
  const AppContext *ctx = &context;
  router.addRoute(QStringLiteral("/"), view("Auth", "WelcomeScreen"),
                  [ctx](const QVariant &) { return new WelcomeScreenState(*ctx); });
}
