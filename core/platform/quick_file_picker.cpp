/*
 * Opens a QML file dialog over one of the application's windows and waits for the user's answer.
 * pickFile() finds a window, borrows its QML engine, creates the dialog from a small inline
 * component and suspends until DialogAnswer reports acceptance or rejection. The dialog belongs to
 * the running pick, while m_dialog only observes it and so blocks a second pick until the first
 * has ended.
 */
#include "quick_file_picker.h"

#include "await_signal.h"

#include <QDir>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QUrl>

#include <memory>
#include <stdexcept>

namespace {

// Turns the dialog's accepted() or rejected() into one parameterless signal to await.
class DialogAnswer : public QObject {
  Q_OBJECT
public:
  // The dialog is known only as a QObject made from QML, so its signals are connected by name.
  explicit DialogAnswer(QObject *dialog) {
    connect(dialog, SIGNAL(accepted()), this, SLOT(accept()));
    connect(dialog, SIGNAL(rejected()), this, SLOT(reject()));
  }
  bool accepted = false;

signals:
  void answered();

private slots:
  void accept() {
    // Set before the signal, because emitting it may resume the pick, which reads this flag.
    accepted = true;
    emit answered();
  }
  void reject() { emit answered(); }
};

constexpr char kDialogQml[] = "import QtQuick.Dialogs\nFileDialog { fileMode: FileDialog.OpenFile }\n";

} // namespace

QuickFilePicker::QuickFilePicker() = default;

// An open dialog belongs to its pick, which ends when the dialog is answered.
QuickFilePicker::~QuickFilePicker() = default;

QString QuickFilePicker::startFolder() {
  // The pictures folder where the desktop has one, else home: never the program's working folder.
  const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
  if (!pictures.isEmpty() && QDir(pictures).exists())
    return pictures;
  return QDir::homePath();
}

QQuickWindow *QuickFilePicker::hostWindow() {
  if (auto *focused = qobject_cast<QQuickWindow *>(QGuiApplication::focusWindow()))
    return focused;
  // Nothing has the focus, for example while another application is in front, so any visible Quick
  // window will do.
  for (QWindow *window : QGuiApplication::topLevelWindows()) {
    if (auto *quick = qobject_cast<QQuickWindow *>(window); quick && quick->isVisible())
      return quick;
  }
  return nullptr;
}

QQmlEngine *QuickFilePicker::engineOf(QQuickWindow *window) {
  if (!window)
    return nullptr;
  if (auto *view = qobject_cast<QQuickView *>(window))
    return view->engine();
  // Other windows do not expose their engine, so it is taken from the first direct child item that
  // was created by one.
  for (QQuickItem *item : window->contentItem()->childItems()) {
    if (QQmlEngine *engine = qmlEngine(item))
      return engine;
  }
  return nullptr;
}

QCoro::Task<std::optional<QString>> QuickFilePicker::pickFile(QString title, QStringList nameFilters) {
  // m_dialog becomes null by itself when the dialog is destroyed, so a finished or failed pick
  // needs no reset.
  if (m_dialog)
    throw std::runtime_error("a file dialog is already open");
  QQuickWindow *window = hostWindow();
  QQmlEngine *engine = engineOf(window);
  if (!engine)
    throw std::runtime_error("no application window to open the file dialog over");

  QQmlComponent component(engine);
  component.setData(QByteArray(kDialogQml), QUrl());
  // Declared after the component, so the dialog is destroyed before it.
  std::unique_ptr<QObject> dialog(component.create());
  if (!dialog)
    throw std::runtime_error(component.errorString().toStdString());
  dialog->setProperty("title", title);
  dialog->setProperty("nameFilters", nameFilters);
  // The value is stored as a plain QWindow pointer, the type the property takes.
  dialog->setProperty("parentWindow", QVariant::fromValue(static_cast<QWindow *>(window)));
  dialog->setProperty("currentFolder", QUrl::fromLocalFile(startFolder()));

  m_dialog = dialog.get();
  DialogAnswer answer(dialog.get());
  QMetaObject::invokeMethod(dialog.get(), "open");
  co_await awaitSignal(&answer, &DialogAnswer::answered);
  // The picker may have gone with the application meanwhile; the dialog is ours either way.
  const QUrl chosen = dialog->property("selectedFile").toUrl();
  // A chosen file without a local path counts as cancelled.
  if (!answer.accepted || !chosen.isLocalFile())
    co_return std::nullopt;
  co_return chosen.toLocalFile();
}

#include "quick_file_picker.moc"
