#pragma once

#include <QByteArray>
#include <QObject>

#include <chrono>
#include <memory>

class Clipboard;
class Clock;
class ClockTimer;
struct PlatformServices;

// Lends the clipboard to a secret (the recovery phrase) for a minute: after 60 s, or when the
// application quits, the clipboard is emptied if it still holds that secret. Only a digest of
// the secret is kept to recognise it.
class SecretClipboard : public QObject {
  Q_OBJECT
public:
  static constexpr std::chrono::milliseconds kLifetime{60000};

  // The clipboard is the platform's, looked up at each use.
  SecretClipboard(const PlatformServices *platform, Clock *clock, QObject *parent = nullptr);
  // Quitting takes the secret off too.
  ~SecretClipboard() override;

  void copy(const QString &secret);
  // Empties the clipboard when it still holds the last secret copied; forgets the secret.
  void clearIfStillHeld();

private:
  Clipboard *clipboard() const;

  const PlatformServices *m_platform;
  std::unique_ptr<ClockTimer> m_timer;
  QByteArray m_digest;
};
