#pragma once

#include <QByteArray>

#include <optional>

#include <qcoro/qcorotask.h>

// Lets the user choose one image file; yields its bytes, or nothing when cancelled.
class ImagePicker {
public:
  virtual ~ImagePicker() = default;
  virtual QCoro::Task<std::optional<QByteArray>> pickImage() = 0;
};
