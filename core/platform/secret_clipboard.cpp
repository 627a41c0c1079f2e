/*
 * Puts a secret on the clipboard and takes it off again when the timer fires, the application
 * quits or this object is destroyed. All three paths end in clearIfStillHeld(), which compares
 * digests and then forgets its own, so running it again does nothing.
 */
#include "secret_clipboard.h"

#include "clock.h"
#include "platform_services.h"

#include <QCoreApplication>
#include <QCryptographicHash>

namespace {

QByteArray digestOf(const QString &text) {
  return QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256);
}

} // namespace

SecretClipboard::SecretClipboard(const PlatformServices *platform, Clock *clock, QObject *parent)
    : QObject(parent), m_platform(platform), m_timer(clock->createTimer()) {
  m_timer->setSingleShot(true);
  connect(m_timer.get(), &ClockTimer::timeout, this, &SecretClipboard::clearIfStillHeld);
  if (QCoreApplication *app = QCoreApplication::instance())
    connect(app, &QCoreApplication::aboutToQuit, this, &SecretClipboard::clearIfStillHeld);
}

SecretClipboard::~SecretClipboard() {
  clearIfStillHeld();
}

Clipboard *SecretClipboard::clipboard() const {
  return m_platform ? m_platform->clipboard.get() : nullptr;
}

void SecretClipboard::copy(const QString &secret) {
  Clipboard *board = clipboard();
  if (!board)
    return;
  board->setText(secret);
  m_digest = digestOf(secret);
  // A second copy replaces the digest and gets a full 60 seconds of its own.
  m_timer->start(kLifetime);
}

void SecretClipboard::clearIfStillHeld() {
  m_timer->stop();
  Clipboard *board = clipboard();
  // A SHA-256 digest is 32 bytes even for empty text, so an empty one means no secret is held.
  if (m_digest.isEmpty() || !board)
    return;
  // Whatever the user copied since is theirs and stays.
  if (digestOf(board->text()) == m_digest)
    board->setText(QString());
  m_digest.clear();
}
