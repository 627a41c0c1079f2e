#pragma once

#include "file_picker.h"

#include <QPointer>

class QObject;
class QQmlEngine;
class QQuickWindow;

// The open-file dialog of Qt Quick Dialogs: the desktop's native dialog where the platform
// offers one, Qt's own dialog inside the application window otherwise. It opens over the window
// that has the focus (or the first visible one) and uses that window's QML engine.
class QuickFilePicker final : public FilePicker {
public:
  QuickFilePicker();
  ~QuickFilePicker() override;

  QCoro::Task<std::optional<QString>> pickFile(QString title, QStringList nameFilters) override;

  // The dialog while one is open, so a test can answer it.
  QObject *openDialog() const { return m_dialog.data(); }

  // Where the dialog opens.
  static QString startFolder();

private:
  static QQuickWindow *hostWindow();
  static QQmlEngine *engineOf(QQuickWindow *window);

  QPointer<QObject> m_dialog;
};
