/*
 * Fetches remote pictures for QML and turns each into a round image. A request is checked and
 * given a size on the calling thread, then posted to the Downloads object, whose thread does the
 * network work, decoding and cropping. The result goes back through an AvatarResponse, which
 * stores either an image or an error text before it signals finished. Both outcomes use that one
 * signal, so the error text tells them apart.
 */
#include "avatar_image_provider.h"

#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

namespace {

// Compared strictly: a reply of exactly 8,388,608 bytes still passes, one more byte aborts it.
constexpr qint64 kMaxImageBytes = 8 * 1024 * 1024;

class AvatarResponse : public QQuickImageResponse {
public:
  void finishWith(QImage image) {
    m_image = std::move(image);
    emit finished();
  }
  void fail(const QString &message) {
    m_error = message;
    emit finished();
  }
  QQuickTextureFactory *textureFactory() const override { return QQuickTextureFactory::textureFactoryForImage(m_image); }
  QString errorString() const override { return m_error; }

private:
  QImage m_image;
  QString m_error;
};

} // namespace

// The network side, made and used only on its own thread.
class AvatarImageProvider::Downloads : public QObject {
public:
  explicit Downloads(QString cacheDirectory) : m_cacheDirectory(std::move(cacheDirectory)) {}

  // Call this only on the thread Downloads lives on, because the manager is created as its child
  // and a QObject child must share its parent's thread.
  QNetworkAccessManager *network() {
    if (!m_network) {
      m_network = new QNetworkAccessManager(this);
      if (!m_cacheDirectory.isEmpty()) {
        auto *cache = new QNetworkDiskCache(m_network);
        cache->setCacheDirectory(m_cacheDirectory);
        cache->setMaximumCacheSize(50 * 1024 * 1024);
        m_network->setCache(cache);
      }
    }
    return m_network;
  }

private:
  QString m_cacheDirectory;
  QNetworkAccessManager *m_network = nullptr;
};

AvatarImageProvider::AvatarImageProvider(QString cacheDirectory, std::optional<QSslConfiguration> tls)
    : m_downloads(new Downloads(std::move(cacheDirectory))), m_tls(std::move(tls)) {}

AvatarImageProvider::~AvatarImageProvider() {
  // The destructor may run on another thread, so the deletion is left to the event loop of the
  // owning thread; the network manager goes with it as a child.
  m_downloads->deleteLater();
}

QImage AvatarImageProvider::toCircle(const QImage &image, int side) {
  if (image.isNull() || side <= 0)
    return {};
  // Expanding keeps the proportions and fills the square: a 200x100 image with side 50 becomes
  // 100x50, is drawn at x = -25 and loses 25 pixels left and right.
  const QImage scaled = image.scaled(side, side, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
  QImage out(side, side, QImage::Format_ARGB32_Premultiplied);
  out.fill(Qt::transparent);
  QPainter painter(&out);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  QPainterPath circle;
  circle.addEllipse(QRectF(0, 0, side, side));
  painter.setClipPath(circle);
  painter.drawImage(QPointF((side - scaled.width()) / 2.0, (side - scaled.height()) / 2.0), scaled);
  return out;
}

QQuickImageResponse *AvatarImageProvider::requestImageResponse(const QString &id, const QSize &requestedSize) {
  auto *response = new AvatarResponse;
  const QUrl url(QUrl::fromPercentEncoding(id.toUtf8()));
  if (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")) {
    response->fail(QStringLiteral("only http and https images are loaded"));
    return response;
  }
  // The longer edge wins, and a size with no positive edge falls back to 128: 40x64 gives 64, 40x0
  // gives 40, -1x-1 gives 128.
  const int side = std::max(1, std::max(requestedSize.width(), requestedSize.height()) > 0
                                   ? std::max(requestedSize.width(), requestedSize.height())
                                   : 128);
  // The engine may delete the response while the download runs; the guard then turns null and the
  // result is dropped.
  QPointer<AvatarResponse> guard(response);
  Downloads *downloads = m_downloads;
  // Everything needed is captured by value, `m_tls` included, so the queued work never reads the
  // provider.
  QMetaObject::invokeMethod(downloads, [downloads, url, side, guard, tls = m_tls] {
    QNetworkAccessManager *nam = downloads->network();
    QNetworkRequest request(url);
    if (tls)
      request.setSslConfiguration(*tls);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferNetwork);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply *reply = nam->get(request);
    // An abort also ends in finished, with an error set, so an oversized reply takes the failure
    // path below.
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64) {
      if (received > kMaxImageBytes)
        reply->abort();
    });
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, side, guard] {
      // Scheduled before the early returns so that every path frees the reply, and deferred
      // because the reply is still emitting.
      reply->deleteLater();
      if (!guard)
        return;
      if (reply->error() != QNetworkReply::NoError) {
        guard->fail(reply->errorString());
        return;
      }
      QImageReader reader(reply);
      const QImage image = reader.read();
      if (image.isNull())
        guard->fail(QStringLiteral("not an image"));
      else
        guard->finishWith(toCircle(image, side));
    });
  });
  return response;
}
