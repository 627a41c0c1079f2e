#include "image_picker.h"
#include "quick_file_picker.h"
#include "task_outcome.h"

#include <QDir>
#include <QFile>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The dialog's answer, given without a person: a path or a cancellation.
class AnsweringFilePicker final : public FilePicker {
public:
  QCoro::Task<std::optional<QString>> pickFile(QString title, QStringList nameFilters) override {
    askedTitle = title;
    askedFilters = nameFilters;
    // A copy: QCoro moves from what co_return names.
    co_return std::optional<QString>(answer);
  }
  // Empty means cancelled. Set it before the pick, because pickFile() answers at once.
  std::optional<QString> answer;
  QString askedTitle;
  QStringList askedFilters;
};

// Returns the full path. The file is closed on return, so its bytes are written out before a
// reader opens it.
QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes) {
  QFile file(dir.filePath(name));
  file.open(QIODevice::WriteOnly);
  file.write(bytes);
  return file.fileName();
}

} // namespace

class TestFilePicker : public QObject {
  Q_OBJECT

private slots:
  void theImagePickerReadsTheChosenFileWithinItsLimit() {
    QTemporaryDir dir;
    auto answering = std::make_unique<AnsweringFilePicker>();
    // Taken before the pointer is moved away. The object itself stays where it is, so the
    // reference holds until dialog.reset() and must not be used after that.
    AnsweringFilePicker &files = *answering;
    std::unique_ptr<FilePicker> dialog = std::move(answering);
    // The picker works with this very pointer, not with one of its own, which is why the reset at
    // the end of the test reaches it.
    FileImagePicker picker(dialog);

    files.answer = writeFile(dir, QStringLiteral("photo.png"), QByteArray(100, 'x'));
    // The limit is inclusive: 100 bytes pass with a limit of 100 and fail with 99.
    AWAIT_OK(read, picker.pickImage(100));
    QCOMPARE(read->value->value(), QByteArray(100, 'x'));
    QVERIFY(files.askedFilters.value(0).contains(QStringLiteral("*.png")));
    QVERIFY(files.askedFilters.value(0).contains(QStringLiteral("*.jpg")));

    AWAIT_FAILS(tooLarge, picker.pickImage(99), ImageFileTooLarge);
    files.answer = dir.path();
    AWAIT_FAILS(folder, picker.pickImage(100), std::runtime_error);
    // This device never ends, so reading it to the end would not return. The pick has to fail
    // instead.
    files.answer = QStringLiteral("/dev/zero");
    AWAIT_FAILS(device, picker.pickImage(100), std::runtime_error);
    files.answer.reset();
    AWAIT_OK(cancelled, picker.pickImage(100));
    QVERIFY(!cancelled->value->has_value());
    // Without the open-file dialog a pick fails, it does not pretend the user cancelled.
    dialog.reset();
    AWAIT_FAILS(noDialog, picker.pickImage(100), std::runtime_error);
  }

  void theQuickDialogOpensOverTheWindowAndAnswers() {
    QTemporaryDir dir;
    const QString photo = writeFile(dir, QStringLiteral("photo.png"), "png");
    QQmlEngine engine;
    QQuickView view(&engine, nullptr);
    view.setSource(QUrl(QStringLiteral("data:text/plain,import QtQuick; Item { width: 800; height: 600 }")));
    view.resize(800, 600);
    view.show();
    // The picker is never told about this window and has to find it by itself, so the window must
    // be on the screen first.
    QVERIFY(QTest::qWaitForWindowExposed(&view));

    QuickFilePicker picker;
    // Started without waiting for its end, since the task stays pending until the dialog is
    // answered below.
    auto chosen = startTask(picker.pickFile(QStringLiteral("Choose a photo"), {QStringLiteral("Images (*.png)")}));
    QTRY_VERIFY(picker.openDialog());
    QObject *dialog = picker.openDialog();
    QCOMPARE(dialog->property("title").toString(), QStringLiteral("Choose a photo"));
    QCOMPARE(dialog->property("nameFilters").toStringList(), QStringList{QStringLiteral("Images (*.png)")});
    QCOMPARE(dialog->property("parentWindow").value<QWindow *>(), &view);
    QCOMPARE(dialog->property("currentFolder").toUrl(), QUrl::fromLocalFile(QuickFilePicker::startFolder()));
    QVERIFY(QDir(QuickFilePicker::startFolder()).exists());
    // Where the desktop offers no dialog of its own, Qt's dialog opens inside the window: choose
    // the file in it as a person would.
    QObject *inWindow = nullptr;
    // The dialog's type is private to Qt, so it is recognized by its class name among all
    // descendants of the window.
    for (QObject *o : view.findChildren<QObject *>())
      if (o->inherits("QQuickFileDialogImpl"))
        inWindow = o;
    QVERIFY(inWindow);
    QVERIFY(inWindow->setProperty("selectedFile", QUrl::fromLocalFile(photo)));
    QMetaObject::invokeMethod(inWindow, "accept");
    QTRY_VERIFY(chosen->done);
    QCOMPARE(chosen->value->value_or(QString()), photo);
    // The dialog may go away slightly after the answer, hence the wait. It must be gone before the
    // next pick, or the wait for a new dialog would find the old one.
    QTRY_VERIFY(!picker.openDialog());

    auto cancelled = startTask(picker.pickFile(QStringLiteral("Choose a photo"), {}));
    QTRY_VERIFY(picker.openDialog());
    QMetaObject::invokeMethod(picker.openDialog(), "reject");
    QTRY_VERIFY(cancelled->done);
    QVERIFY(!cancelled->error);
    // Rejecting gives an empty value and no error, the same answer the image picker treats as a
    // cancellation.
    QVERIFY(!cancelled->value->has_value());
  }

  void withoutAWindowThereIsNoDialog() {
    QuickFilePicker picker;
    // With no window to open over, the pick fails and is not mistaken for a cancellation.
    AWAIT_FAILS(nowhere, picker.pickFile(QStringLiteral("Choose"), {}), std::runtime_error);
  }
};

QTEST_MAIN(TestFilePicker)
#include "tst_file_picker.moc"
