/*
 * Sends the icon's count as a session-bus signal and remembers the last count sent, so an
 * unchanged one is dropped. Negative counts are treated as 0.
 */
#include "launcher_badge.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QVariantMap>

UnityLauncherBadge::UnityLauncherBadge(const QString &desktopEntry)
    : m_appUri(QStringLiteral("application://") + desktopEntry + QStringLiteral(".desktop")) {}

void UnityLauncherBadge::setCount(qint64 count) {
  count = qMax<qint64>(count, 0);
  // m_sent starts empty, so the first call sends even a 0.
  if (m_sent == count)
    return;
  m_sent = count;
  QDBusMessage update = QDBusMessage::createSignal(QString::fromLatin1(kPath), QString::fromLatin1(kInterface),
                                                   QStringLiteral("Update"));
  update << m_appUri
         << QVariantMap{{QStringLiteral("count"), count}, {QStringLiteral("count-visible"), count > 0}};
  QDBusConnection::sessionBus().send(update);
}
