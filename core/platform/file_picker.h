#pragma once

#include <QString>
#include <QStringList>

#include <optional>

#include <qcoro/qcorotask.h>

// The open-file dialog: lets the user choose one existing file; yields its local path, or
// nothing when the dialog was cancelled.
class FilePicker {
public:
  virtual ~FilePicker() = default;
  // `nameFilters` as "Images (*.png *.jpg)"; the first one is preselected.
  virtual QCoro::Task<std::optional<QString>> pickFile(QString title, QStringList nameFilters) = 0;
};
