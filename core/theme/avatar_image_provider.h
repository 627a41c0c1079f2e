#pragma once

#include <QQuickAsyncImageProvider>
#include <QSslConfiguration>
#include <QString>

#include <optional>

// Loads avatar images for `image://avatar/<percent-encoded address>`: downloads over http(s)
// only (through a disk cache), scales to the requested size and cuts the picture to a circle,
// so round avatars need no shader effects and work with the software renderer.
// Requests arrive on the engine's loader threads; the downloads (and the disk cache) live on the
// thread that made the provider, created there on first use.
class AvatarImageProvider : public QQuickAsyncImageProvider {
public:
  // `cacheDirectory` empty: no disk cache. `tls`: the trust for https downloads, when not the
  // system's alone.
  explicit AvatarImageProvider(QString cacheDirectory = {}, std::optional<QSslConfiguration> tls = {});
  ~AvatarImageProvider() override;

  QQuickImageResponse *requestImageResponse(const QString &id, const QSize &requestedSize) override;

  // Scales `image` to cover a square of `side` pixels and makes everything outside the circle
  // transparent.
  static QImage toCircle(const QImage &image, int side);

private:
  class Downloads;
  Downloads *m_downloads; // lives on the provider's own thread, deleted there
  std::optional<QSslConfiguration> m_tls;
};
