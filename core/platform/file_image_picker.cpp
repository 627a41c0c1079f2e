#include "image_picker.h"

#include "app_strings.h"
#include "file_picker.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <algorithm>

namespace {
// The picture types offered, in this order, when the image readers of this build know them.
constexpr const char *kOfferedTypes[] = {"png", "jpg", "jpeg", "webp", "heic", "bmp", "gif"};
} // namespace

QString FileImagePicker::imageNameFilter() {
  const QList<QByteArray> known = QImageReader::supportedImageFormats();
  QStringList patterns;
  for (const char *type : kOfferedTypes) {
    if (known.contains(QByteArray(type)))
      patterns << QStringLiteral("*.") + QLatin1String(type);
  }
  const QString label = AppStrings::instance()->isRu() ? QStringLiteral("Изображения") : QStringLiteral("Images");
  return label + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
}

QByteArray FileImagePicker::readLimited(const QString &path, qint64 maxBytes) {
  const QFileInfo info(path);
  // Only regular files: a device or a pipe would never end.
  if (!info.isFile())
    throw std::runtime_error("not a regular file");
  if (info.size() > maxBytes)
    throw ImageFileTooLarge("the file is larger than allowed");
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    throw std::runtime_error(file.errorString().toStdString());
  // One byte more than allowed tells a file that grew since it was measured.
  QByteArray bytes = file.read(maxBytes + 1);
  if (bytes.size() > maxBytes)
    throw ImageFileTooLarge("the file is larger than allowed");
  if (file.error() != QFileDevice::NoError)
    throw std::runtime_error(file.errorString().toStdString());
  return bytes;
}

QCoro::Task<std::optional<QByteArray>> FileImagePicker::pickImage(qint64 maxBytes) {
  const QString title =
      AppStrings::instance()->isRu() ? QString::fromUtf8("Выберите фото") : QStringLiteral("Choose a photo");
  const QStringList filters(imageNameFilter());
  if (!m_files)
    throw std::runtime_error("the open-file dialog is not registered");
  const std::optional<QString> path = co_await m_files->pickFile(title, filters);
  if (!path)
    co_return std::nullopt;
  co_return readLimited(*path, maxBytes);
}
