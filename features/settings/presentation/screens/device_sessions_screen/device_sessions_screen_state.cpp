/*
 * Loads the account's device sessions, splits them into this device and the others, and ends
 * sessions on request. The constructor starts the first load, which also stores the user and
 * session ids that the actions need. Each action runs through runAction, which loads the list
 * again after a success. The coroutines can outlive the screen, so they work on local copies and
 * test a QPointer after waiting, before they touch a member.
 */
#include "device_sessions_screen_state.h"

#include "app_strings.h"
#include "device_session_list_model.h"
#include "dropped_task.h"
#include "navigator.h"

#include <QPointer>

DeviceSessionsScreenState::DeviceSessionsScreenState(const AppContext &context, bool embedded,
                                                     std::function<void()> onClose, std::function<void()> onBack,
                                                     QObject *parent)
    : QObject(parent), m_context(context), m_embedded(embedded), m_onClose(std::move(onClose)),
      m_onBack(std::move(onBack)), m_storage(context), m_api(context), m_current(new DeviceSessionListModel(this)),
      m_others(new DeviceSessionListModel(this)) {
  // Both models compute their titles on reading, so it is enough to have them announce the change.
  // With this object as context the connection ends when it is destroyed.
  connect(AppStrings::instance(), &AppStrings::changed, this, [this] {
    m_current->refreshTexts();
    m_others->refreshTexts();
  });
  runDropped(loadSessions());
}

DeviceSessionsScreenState::~DeviceSessionsScreenState() = default;

void DeviceSessionsScreenState::setSessions(QList<DeviceSession> sessions) {
  if (sessions.size() > kMaxSessions) {
    // Keep this device when cutting.
    const auto current = std::find_if(sessions.cbegin(), sessions.cend(), [](const auto &s) { return s.isCurrent(); });
    QList<DeviceSession> kept = sessions.mid(0, kMaxSessions);
    // If the cap were 3 and this device stood at index 5, rows 0, 1 and 5 would remain: it takes
    // the place of the last kept row.
    if (current != sessions.cend() && current - sessions.cbegin() >= kMaxSessions)
      kept.last() = *current;
    sessions = std::move(kept);
  }
  m_sessions = std::move(sessions);
  QList<DeviceSession> current, others;
  // Only the first session marked as current is shown as this device; a further one would go into
  // neither model.
  for (const DeviceSession &session : std::as_const(m_sessions)) {
    if (!session.isCurrent())
      others << session;
    else if (current.isEmpty())
      current << session;
  }
  m_current->setSessions(std::move(current));
  m_others->setSessions(std::move(others));
}

QCoro::Task<> DeviceSessionsScreenState::loadSessions() {
  QPointer self(this);
  // Local copies let the awaited calls go on without reaching into a screen that may be gone.
  const SecureStorageService storage = m_storage;
  const AuthApi api = m_api;
  std::optional<qint64> userId;
  std::optional<QString> sessionId;
  try {
    userId = co_await storage.readUserId();
    if (!self)
      co_return;
    sessionId = co_await storage.ensureSessionId();
  } catch (...) {
    // An unreadable store is a store without a user: an empty screen, no request.
    userId.reset();
    sessionId.reset();
  }
  if (!self)
    co_return;
  // Stored before the request, so the ids are kept even when fetching the list fails.
  m_userId = userId;
  m_sessionId = sessionId;
  emit changed();
  if (!userId || !sessionId) {
    m_isLoading = false;
    emit changed();
    co_return;
  }
  try {
    QList<DeviceSession> sessions = co_await api.getSessions(*sessionId, *userId);
    if (!self)
      co_return;
    setSessions(std::move(sessions));
  } catch (...) {
    // The previous list stays (empty on the first load).
  }
  // Tested again because a failed request arrives here through the catch, past the check inside
  // the try.
  if (!self)
    co_return;
  m_isLoading = false;
  emit changed();
}

void DeviceSessionsScreenState::setBusy(bool busy) {
  m_isBusy = busy;
  emit changed();
}

// Shared frame of the termination calls. The action is taken by value and so lives in the
// coroutine's frame, as does the api copy it receives by reference; both last until the awaited
// call ends.
QCoro::Task<>
DeviceSessionsScreenState::runAction(std::function<QCoro::Task<>(const AuthApi &, QString, qint64)> action) {
  // Does nothing until a load has found both ids, and lets only one action run at a time.
  if (!m_userId || !m_sessionId || m_isBusy)
    co_return;
  QPointer self(this);
  const AuthApi api = m_api;
  const QString sessionId = *m_sessionId;
  const qint64 userId = *m_userId;
  setBusy(true);
  try {
    co_await action(api, sessionId, userId);
    // The busy flag stays set during the reload, so no other action starts on the old list. When
    // the action throws, the reload is skipped.
    if (self)
      co_await loadSessions();
  } catch (...) {
    // Not reported: nothing changes and the controls come back.
  }
  if (self)
    setBusy(false);
}

QCoro::Task<> DeviceSessionsScreenState::terminateSession(DeviceSession session) {
  // The id is copied into the lambda, so the request does not depend on the session object.
  const QString target = session.sessionId();
  return runAction([target](const AuthApi &api, QString own, qint64 userId) {
    return api.terminateSession(std::move(own), target, userId);
  });
}

QCoro::Task<> DeviceSessionsScreenState::terminateOtherSessions() {
  return runAction([](const AuthApi &api, QString own, qint64 userId) {
    return api.terminateOtherSessions(std::move(own), userId);
  });
}

void DeviceSessionsScreenState::terminate(const QString &sessionId) {
  // Searches only the other devices, so this device's own id or an unknown one does nothing.
  for (const DeviceSession &session : std::as_const(m_others->sessions()))
    if (session.sessionId() == sessionId) {
      // The session is passed as a copy and the loop ends here, so the reload may replace the
      // list.
      runDropped(terminateSession(session));
      return;
    }
}

void DeviceSessionsScreenState::terminateOthers() {
  runDropped(terminateOtherSessions());
}

void DeviceSessionsScreenState::close() {
  if (m_onClose)
    m_onClose();
}

void DeviceSessionsScreenState::back() {
  // An embedded screen is not popped: it calls its back callback, if there is one, and leaves the
  // navigator alone.
  if (m_embedded) {
    if (m_onBack)
      m_onBack();
    return;
  }
  m_context.navigator->pop();
}
