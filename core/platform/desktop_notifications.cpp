/*
 * Sends notifications over D-Bus one call at a time from a queue. Showing and withdrawing edit the
 * queue and call pump(), which sends the next entry and is called again from the reply handler.
 * Before the first notification it asks the service for its capabilities, as these decide how
 * bodies are written. The ids the service returns are kept per tag; they serve to replace or close
 * a notification and to trace the service's signals back to a tag.
 */
#include "desktop_notifications.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingReply>
#include <QVariantMap>

#include <cstdio>

FreedesktopNotifications::FreedesktopNotifications(QString appName, QString desktopEntry, QString icon,
                                                   QObject *parent)
    : DesktopNotifications(parent), m_appName(std::move(appName)), m_desktopEntry(std::move(desktopEntry)),
      m_icon(std::move(icon)) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  const QString service = QString::fromLatin1(kService);
  const QString path = QString::fromLatin1(kPath);
  bus.connect(service, path, service, QStringLiteral("ActionInvoked"), this, SLOT(handleAction(uint, QString)));
  bus.connect(service, path, service, QStringLiteral("NotificationClosed"), this, SLOT(handleClosed(uint, uint)));
}

FreedesktopNotifications::~FreedesktopNotifications() = default;

void FreedesktopNotifications::show(const QString &tag, const QString &title, const QString &body) {
  for (Waiting &item : m_waiting) {
    if (item.tag == tag) {
      // Overwritten in place, the entry keeps its turn, and a waiting close for the tag turns into
      // a show.
      item = {tag, false, title, body};
      pump();
      return;
    }
  }
  // With 64 entries waiting, the next new tag pushes out the oldest.
  if (m_waiting.size() >= kMaxWaiting)
    m_waiting.removeFirst();
  m_waiting.append({tag, false, title, body});
  pump();
}

void FreedesktopNotifications::withdraw(const QString &tag) {
  // Content not yet sent is simply dropped, and a close is queued only for a tag with a known id.
  // An earlier waiting close goes too, so the tag keeps one entry.
  m_waiting.removeIf([&](const Waiting &item) { return item.tag == tag; });
  if (m_idByTag.contains(tag)) {
    m_waiting.append({tag, true, {}, {}});
    pump();
  }
}

void FreedesktopNotifications::pump() {
  if (m_inFlight || m_waiting.isEmpty())
    return;
  QDBusConnection bus = QDBusConnection::sessionBus();
  const QString service = QString::fromLatin1(kService);
  const QString path = QString::fromLatin1(kPath);
  m_inFlight = true;
  if (!m_markup) {
    // Whether bodies are read as markup decides how a message text is written into one.
    const QDBusMessage ask = QDBusMessage::createMethodCall(service, path, service, QStringLiteral("GetCapabilities"));
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(ask), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *w) {
      w->deleteLater();
      m_inFlight = false;
      const QDBusPendingReply<QStringList> reply = *w;
      if (reply.isError()) {
        reportFailure(reply.error().name());
        return;
      }
      m_markup = reply.value().contains(QStringLiteral("body-markup"));
      pump();
    });
    // The entry stays queued; the pump() in the reply handler sends it.
    return;
  }
  const Waiting item = m_waiting.takeFirst();
  QDBusMessage call;
  if (item.close) {
    call = QDBusMessage::createMethodCall(service, path, service, QStringLiteral("CloseNotification"));
    call << m_idByTag.value(item.tag);
  } else {
    const QVariantMap hints{{QStringLiteral("desktop-entry"), m_desktopEntry},
                            {QStringLiteral("category"), QStringLiteral("im.received")}};
    call = QDBusMessage::createMethodCall(service, path, service, QStringLiteral("Notify"));
    // A tag without an id yields 0, which the service reads as a new notification; a known id
    // replaces that one. The last argument, -1, leaves the display time to the service.
    call << m_appName << m_idByTag.value(item.tag) << m_icon << item.title
         << (*m_markup ? item.body.toHtmlEscaped() : item.body)
         << QStringList{QStringLiteral("default"), m_appName} << hints << qint32(-1);
  }
  auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, item](QDBusPendingCallWatcher *w) {
    w->deleteLater();
    m_inFlight = false;
    if (item.close) {
      // Forgotten whether or not the close succeeded, so the next show starts with id 0.
      m_idByTag.remove(item.tag);
    } else {
      const QDBusPendingReply<uint> reply = *w;
      if (reply.isError()) {
        reportFailure(reply.error().name());
        return;
      }
      m_idByTag.insert(item.tag, reply.value());
    }
    pump();
  });
}

void FreedesktopNotifications::reportFailure(const QString &why) {
  // The service is missing or broken: what waits is dropped; a later notification asks again.
  m_waiting.clear();
  m_markup.reset();
  if (m_reported)
    return;
  m_reported = true;
  std::fprintf(stderr, "zentrel: desktop notifications are unavailable (%s)\n", qPrintable(why));
}

void FreedesktopNotifications::handleAction(uint id, const QString &action) {
  if (action != QLatin1String("default"))
    return;
  // An id that matches no tag, such as another application's, is ignored.
  for (auto it = m_idByTag.cbegin(); it != m_idByTag.cend(); ++it) {
    if (it.value() == id) {
      emit activated(it.key());
      return;
    }
  }
}

void FreedesktopNotifications::handleClosed(uint id, uint) {
  for (auto it = m_idByTag.begin(); it != m_idByTag.end(); ++it) {
    if (it.value() == id) {
      // The id is spent: keeping it would make the next show ask to replace a notification that is
      // gone.
      m_idByTag.erase(it);
      return;
    }
  }
}
