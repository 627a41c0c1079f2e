/*
 * Builds the application's services, gathers pointers to them in one context and loads the main
 * view. registerPlugins() fills the platform services, which main() then hands to the objects it
 * creates. main() resolves the server settings first, then builds the services, registers the
 * routes, opens the start page and finally loads the QML root. The entry owns the services while
 * the context merely points at them, so the entry must live as long as the screens do.
 */
#include "app_entry.h"

#include "account_credentials.h"
#include "app_language.h"
#include "app_router.h"
#include "avatar_image_provider.h"
#include "caret_blink.h"
#include "chat_drafts.h"
#include "chat_realtime_service.h"
#include "clock.h"
#include "device_preferences.h"
#include "message_outbox.h"
#include "routes.h"
#include "secret_clipboard.h"
#include "zentrel_app.h"

#include <QNetworkAccessManager>
#include <QQmlEngine>
#include <QQuickView>

AppEntry::AppEntry(QList<QByteArray> utf8Arguments, QObject *parent)
    : QObject(parent), m_arguments(std::move(utf8Arguments)) {}

// Defined here because the unique_ptr members need complete types to delete, and the header only
// declares them.
AppEntry::~AppEntry() = default;

void AppEntry::registerPlugins(const QList<PluginRegistration> &registrations) {
  // Must run before main(), which takes raw pointers out of m_platform.
  registerPlatformPlugins(m_platform, registrations);
}

bool AppEntry::main(QQuickView &view) {
  // 1. The toolkit binding exists already: the host created the application and the view.
  // 2. Portrait-only orientation is a mobile request; desktop windows have no orientation.
  // 3. Fix the server endpoint for the life of the process.
  m_context.settings = AppSettings::parse(m_arguments);
  m_context.api = ApiConfig::resolve(m_context.settings.serverUrl);
  // Added before the configuration goes to the realtime service and its TLS settings to the avatar
  // provider.
  if (!m_context.settings.caFile.isEmpty())
    m_context.api.setExtraCaCertificates(ApiConfig::readCaFile(m_context.settings.caFile));

  // Created in order of dependence: the clock and the credentials must exist before the services
  // that are given pointers to them.
  m_clock = std::make_unique<SystemClock>();
  m_network = std::make_unique<QNetworkAccessManager>();
  m_credentials = std::make_unique<AccountCredentials>();
  m_realtime = std::make_unique<ChatRealtimeService>(m_clock.get(), m_context.api, m_credentials.get());
  m_secretClipboard = std::make_unique<SecretClipboard>(&m_platform, m_clock.get());
  m_router = std::make_unique<AppRouter>();
  m_drafts = std::make_unique<ChatDrafts>(*m_clock, m_platform.appDirectories.get());
  m_preferences = std::make_unique<DevicePreferences>(m_platform.appDirectories.get());
  m_context.clock = m_clock.get();
  m_context.network = m_network.get();
  m_context.credentials = m_credentials.get();
  m_context.realtime = m_realtime.get();
  // The outbox receives the context itself, so the clock, network, credentials and realtime fields
  // are filled in first.
  m_outbox = std::make_unique<MessageOutbox>(m_context);
  m_outbox->watch(m_realtime.get());
  m_context.outbox = m_outbox.get();
  m_context.secretClipboard = m_secretClipboard.get();
  m_context.drafts = m_drafts.get();
  m_context.preferences = m_preferences.get();
  m_context.navigator = m_router.get();
  m_context.language = AppLanguage::instance();
  m_platform.window = std::make_unique<QtAppWindow>(&view);
  m_context.platform = &m_platform;
  m_context.caretFlashTime = CaretBlink::takeOverPlatformBlink();

  // 4. Run the root of the interface at the start location.
  registerRoutes(*m_router, m_context);
  m_app = std::make_unique<ZentrelApp>(m_router.get());
  // Runs the start route's factory at once, which builds a screen state from the context; the
  // context therefore has to be complete by now.
  m_router->go(QString::fromLatin1(AppRouter::kStartLocation));

  // The import path, the image provider and the initial properties must be in place before
  // setSource(), which loads the root and evaluates its bindings.
  view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
  // The directories service is optional, so it is checked before its path is used.
  const QString cacheDir = m_platform.appDirectories
                               ? m_platform.appDirectories->appSupportDir() + QStringLiteral("/cache/avatars")
                               : QString();
  // The engine takes ownership of the provider, hence the plain new.
  view.engine()->addImageProvider(QStringLiteral("avatar"), new AvatarImageProvider(cacheDir, m_context.api.tlsConfiguration()));
  view.setInitialProperties({{QStringLiteral("app"), QVariant::fromValue(m_app.get())}});
  view.setSource(QUrl(QString::fromLatin1(kMainView)));
  if (view.status() != QQuickView::Ready || !view.rootObject()) {
    QStringList messages;
    for (const QQmlError &e : view.errors())
      messages << e.toString();
    // The view may fail without reporting errors, so a general message stands in for an empty
    // list.
    m_error = messages.isEmpty() ? QStringLiteral("the main view could not be created") : messages.join(u"; ");
    return false;
  }
  return true;
}
