/*
 * Runs the presence heartbeat of the signed-in user and swaps the screen body when the layout form
 * changes. A start is a coroutine that reads storage, connects, registers, pings and then arms a
 * repeating timer. It can be suspended at each of these steps, so it compares a generation number
 * afterwards and gives up if a stop came in between. The lifecycle signal triggers starts and
 * stops, while width changes follow a separate path that leaves the heartbeat alone.
 */
#include "home_screen_state.h"

#include "adaptive_layout.h"
#include "chat_realtime_service.h"
#include "clock.h"
#include "device_identity.h"

HomeScreenState::HomeScreenState(const AppContext &context, AppLifecycle *lifecycle, BodyFactory bodies,
                                 QObject *parent)
    : QObject(parent), m_context(context), m_storage(context), m_api(context),
      m_lifecycle(lifecycle ? lifecycle : new QtAppLifecycle(this)), m_bodies(std::move(bodies)) {
  connect(m_lifecycle, &AppLifecycle::changed, this, &HomeScreenState::handleLifecycle);
  startPresenceHeartbeat();
}

HomeScreenState::~HomeScreenState() {
  stopPresenceHeartbeat();
}

void HomeScreenState::handleLifecycle(AppLifecycle::State state) {
  switch (state) {
  case AppLifecycle::State::Resumed:
    startPresenceHeartbeat();
    break;
  case AppLifecycle::State::Detached:
    stopPresenceHeartbeat();
    break;
  case AppLifecycle::State::Inactive:
  case AppLifecycle::State::Hidden:
  case AppLifecycle::State::Paused:
    // The pings go on while the window is minimised or in the background.
    break;
  }
}

QCoro::Task<> HomeScreenState::startPresenceHeartbeat() {
  QPointer self(this);
  // The coroutine works on its own copies, because this object may be destroyed while a call is
  // pending.
  const SecureStorageService storage = m_storage;
  const AuthApi api = m_api;
  ChatRealtimeService *realtime = m_context.realtime;
  const quint64 generation = m_generation;
  // The pointer is tested first, as the generation can be read only while the object exists. A
  // start that captured 0 gives up once a stop has raised it to 1.
  auto gone = [&] { return !self || m_generation != generation; };

  std::optional<qint64> userId;
  std::optional<QString> accountKey;
  QString sessionId;
  std::optional<DeviceIdentity> identity;
  try {
    userId = co_await storage.readUserId();
    if (gone())
      co_return;
    accountKey = co_await storage.readAccountKey();
    if (gone())
      co_return;
    sessionId = co_await storage.ensureSessionId();
    if (gone())
      co_return;
    identity = co_await resolvePlatformDeviceIdentity();
  } catch (...) {
    // Presence is a background matter: a failing storage only means no heartbeat.
    co_return;
  }
  if (gone() || !userId)
    co_return;

  // Stored only after the checks, so an abandoned start leaves the remembered user as it was.
  m_userId = userId;
  m_sessionId = sessionId;
  if (realtime)
    co_await realtime->connect(*userId);
  if (gone())
    co_return;

  if (accountKey && !accountKey->isEmpty()) {
    try {
      co_await api.registerSession(*accountKey, identity->appName(), identity->deviceLabel(), identity->platform(),
                                   sessionId);
    } catch (...) {
      // The heartbeat starts all the same.
    }
    if (gone())
      co_return;
  }

  // The timer first fires a full interval after it is armed, so without this ping the user would
  // wait 8 seconds to be reported.
  co_await pingPresence();
  if (gone())
    co_return;
  // Starts do not raise the generation, so two overlapping ones can both get here; the second
  // replaces the first one's timer.
  restartHeartbeatTimer();
}

void HomeScreenState::restartHeartbeatTimer() {
  // Cancelling and starting without a pause between leaves exactly one timer, however many
  // starts overlap.
  m_heartbeat.reset();
  m_heartbeat = m_context.clock->createTimer();
  m_heartbeat->setSingleShot(false);
  connect(m_heartbeat.get(), &ClockTimer::timeout, this, [this] { pingPresence(); });
  m_heartbeat->start(kHeartbeatInterval);
}

void HomeScreenState::stopPresenceHeartbeat() {
  // Raised even when no timer runs, since a start may still be waiting on its way to create one.
  ++m_generation;
  m_heartbeat.reset();
  if (m_context.realtime)
    m_context.realtime->disconnect();
}

bool HomeScreenState::heartbeatRunning() const {
  return m_heartbeat && m_heartbeat->isActive();
}

QCoro::Task<> HomeScreenState::pingPresence() {
  if (!m_userId)
    co_return;
  // Everything needed is copied before the first suspension, and no member is touched after it.
  const AuthApi api = m_api;
  const qint64 userId = *m_userId;
  const std::optional<QString> sessionId = m_sessionId;
  try {
    if (sessionId && !sessionId->isEmpty())
      co_await api.pingPresenceWithSession(*sessionId, userId);
    else
      co_await api.pingPresence(userId);
  } catch (...) {
    // The next tick tries again.
  }
}

bool HomeScreenState::setWindowWidth(double width) {
  const bool desktop = AdaptiveLayout::isDesktop(width);
  // Before the first report the stored form is empty and equals neither value, so the first width
  // builds a body even when it confirms the desktop default.
  if (m_desktop == desktop)
    return false;
  m_desktop = desktop;
  // Keeps the old state reachable after the member is overwritten, so it can be released once the
  // view has switched.
  Body old = m_body;
  m_body = m_bodies ? m_bodies(m_context, desktop) : Body{};
  if (m_body.state)
    m_body.state->setParent(this);
  emit layoutChanged();
  // The replaced layout's state goes with it; the view lets go of it in the emission above.
  if (old.state)
    old.state->deleteLater();
  return true;
}
