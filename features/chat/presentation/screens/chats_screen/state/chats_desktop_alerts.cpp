#include "chats_desktop_alerts.h"

#include "app_strings.h"
#include "dialog_row_format.h"
#include "message_markup.h"
#include "plain_text.h"

#include <limits>

ChatsDesktopAlerts::ChatsDesktopAlerts(Desktop desktop, std::function<std::optional<qint64>()> openPeer,
                                       std::function<void(qint64)> openDialog, QObject *parent)
    : QObject(parent), m_desktop(desktop), m_openPeer(std::move(openPeer)), m_openDialog(std::move(openDialog)) {
  if (m_desktop.notifications)
    connect(m_desktop.notifications, &DesktopNotifications::activated, this, &ChatsDesktopAlerts::activate);
}

ChatsDesktopAlerts::~ChatsDesktopAlerts() {
  updateUnread({});
}

QString ChatsDesktopAlerts::windowTitle(qint64 unread) {
  return unread > 0 ? QStringLiteral("Zentrel (%1)").arg(unread) : QStringLiteral("Zentrel");
}

qint64 ChatsDesktopAlerts::unreadTotal(const DialogRows &rows) {
  constexpr qint64 kMax = std::numeric_limits<qint64>::max();
  qint64 total = 0;
  for (const DialogRow &row : rows) {
    const qint64 count = qMax<qint64>(row->unreadCount(), 0);
    total = count > kMax - total ? kMax : total + count;
  }
  return total;
}

bool ChatsDesktopAlerts::shouldNotify(bool windowActive, std::optional<qint64> openPeer, qint64 peer) {
  return !windowActive || (openPeer && *openPeer != peer);
}

QString ChatsDesktopAlerts::notificationBody(const UserProfile &row, const AppStrings &strings) {
  if (row.lastMessageType().value_or(QString()).toLower() == QLatin1String("voice"))
    return strings.voiceMessage();
  const QString text =
      PlainText::trim(MessageMarkup::parseMessagePayload(row.lastMessageText().value_or(QString())).text);
  return text.size() > kBodyLength ? DialogRowFormat::leftWhole(text, kBodyLength) + QStringLiteral("…") : text;
}

void ChatsDesktopAlerts::updateUnread(const DialogRows &rows) {
  const qint64 total = unreadTotal(rows);
  if (m_desktop.window)
    m_desktop.window->setTitle(windowTitle(total));
  if (m_desktop.badge)
    m_desktop.badge->setCount(total);
}

void ChatsDesktopAlerts::messageReceived(const DialogRow &row, std::optional<qint64> currentUserId) {
  if (!m_desktop.notifications || (m_desktop.preferences && !m_desktop.preferences->notificationsEnabled()))
    return;
  const bool active = m_desktop.window && m_desktop.window->isActive();
  if (!shouldNotify(active, m_openPeer ? m_openPeer() : std::nullopt, row.userId()))
    return;
  const AppStrings &strings = *AppStrings::instance();
  m_desktop.notifications->show(QString::number(row.userId()),
                                DialogRowFormat::buildUserTitle(*row, currentUserId, strings),
                                notificationBody(*row, strings));
}

void ChatsDesktopAlerts::dialogOpened(qint64 peer) {
  if (m_desktop.notifications)
    m_desktop.notifications->withdraw(QString::number(peer));
}

void ChatsDesktopAlerts::activate(const QString &tag) {
  bool ok = false;
  const qint64 peer = tag.toLongLong(&ok);
  if (!ok)
    return;
  if (m_desktop.window)
    m_desktop.window->bringToFront();
  if (m_openDialog)
    m_openDialog(peer);
}
