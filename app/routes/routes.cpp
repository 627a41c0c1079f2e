#include "routes.h"

#include "app_router.h"
#include "complete_profile_screen_state.h"
#include "create_phrase_screen_state.h"
#include "desktop_home_screen_state.h"
#include "home_screen_state.h"
#include "mobile_home_screen_state.h"
#include "profile_screen_state.h"
#include "restore_phrase_screen_state.h"
#include "signed_in_user.h"
#include "update_required_screen_state.h"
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
  // Optional (phrase, account key): with it the phrase is shown again, without it a new account
  // is created.
  router.addRoute(QStringLiteral("/create"), view("Auth", "CreatePhraseScreen"), [ctx](const QVariant &value) {
    return new CreatePhraseScreenState(*ctx, phraseFromRouteValue(value));
  });
  router.addRoute(QStringLiteral("/restore"), view("Auth", "RestorePhraseScreen"),
                  [ctx](const QVariant &) { return new RestorePhraseScreenState(*ctx); });
  // Required (phrase, account key); the phrase is only used to go back to the phrase screen.
  router.addRoute(QStringLiteral("/complete-profile"), view("Auth", "CompleteProfileScreen"),
                  [ctx](const QVariant &value) {
                    return new CompleteProfileScreenState(*ctx, phraseFromRouteValue(value).value_or(PhraseKeyPair{}));
                  });
  router.addRoute(QStringLiteral("/update-required"), view("Auth", "UpdateRequiredScreen"),
                  [ctx](const QVariant &) { return new UpdateRequiredScreenState(*ctx); });
  // The body is the desktop or the mobile home layout, by the window's width.
  router.addRoute(QStringLiteral("/home"), view("Home", "HomeScreen"), [ctx](const QVariant &) {
    return new HomeScreenState(*ctx, nullptr, [](const AppContext &context, bool desktop) {
      if (desktop)
        return HomeScreenState::Body{DesktopHomeScreenState::viewUrl(), new DesktopHomeScreenState(context)};
      return HomeScreenState::Body{MobileHomeScreenState::viewUrl(), new MobileHomeScreenState(context)};
    });
  });
  // The full page with its own title bar; the desktop home shows the embedded panel instead.
  router.addRoute(QStringLiteral("/profile"), ProfileScreenState::viewUrl(),
                  [ctx](const QVariant &) { return new ProfileScreenState(*ctx, false); });
}
