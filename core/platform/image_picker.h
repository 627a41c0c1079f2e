#pragma once

#include <QByteArray>

#include <memory>
#include <optional>
#include <stdexcept>

#include <qcoro/qcorotask.h>

class FilePicker;

// Lets the user choose one image file; yields its bytes, or nothing when cancelled. A file over
// `maxBytes` is never read: it fails with ImageFileTooLarge.
class ImagePicker {
public:
  virtual ~ImagePicker() = default;
  virtual QCoro::Task<std::optional<QByteArray>> pickImage(qint64 maxBytes) = 0;
};

class ImageFileTooLarge : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// The desktop image picker: the open-file dialog with the image types this build can decode,
// then the chosen file's bytes. A file that cannot be read fails with std::runtime_error, and so
// does a pick while the open-file dialog is not registered.
class FileImagePicker final : public ImagePicker {
public:
  // The dialog is looked up at each pick, so the two plug-ins register independently.
  explicit FileImagePicker(const std::unique_ptr<FilePicker> &files) : m_files(files) {}

  QCoro::Task<std::optional<QByteArray>> pickImage(qint64 maxBytes) override;

  // "Images (*.png *.jpg …)" in the current language, only the types the image readers know.
  static QString imageNameFilter();
  // Reads at most `maxBytes`; throws ImageFileTooLarge beyond that and runtime_error when the
  // path is not a readable regular file.
  static QByteArray readLimited(const QString &path, qint64 maxBytes);

private:
  const std::unique_ptr<FilePicker> &m_files;
};
