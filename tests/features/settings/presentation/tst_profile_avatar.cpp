#include "app_language.h"
#include "avatar_crop_dialog_state.h"
#include "profile_fixture.h"
#include "scripted_http_server.h"
#include "task_outcome.h"

#include <QImage>
#include <QTest>

namespace {

using Keys = SecureStorageService;
const QColor kDefaultHeader(0x4A, 0x44, 0x4B);

// The screen of user 7, with or without a stored avatar, against the scripted server.
struct AvatarFixture {
  explicit AvatarFixture(ScriptedHttpServer &server, const QString &avatar = {}) : f(server.baseUrl()) {
    if (f.store(7, QStringLiteral("Анна"), QString(), QString(), avatar))
      state = f.open();
  }
  ProfileAvatarEditor *avatar() const { return state->avatar(); }

  // Picks, waits for the crop dialog to decode and yields it.
  AvatarCropDialogState *pickUntilCropping(const QByteArray &picture) {
    f.picker->willPick(picture);
    avatar()->pickAvatar();
    if (!QTest::qWaitFor([&] { return avatar()->cropDialog() && !avatar()->cropDialog()->loading(); }, 10000))
      return nullptr;
    return avatar()->cropDialog();
  }

  ProfileFixture f;
  std::unique_ptr<ProfileScreenState> state;
};

int requestsTo(const ScriptedHttpServer &server, const char *path) {
  int count = 0;
  for (const RecordedRequest &r : server.requests())
    count += r.path == QLatin1String(path);
  return count;
}

} // namespace

class TestProfileAvatar : public QObject {
  Q_OBJECT

private slots:
  void init() { AppLanguage::instance()->setEnglish(); }

  void pickCropAndUploadWithAnInstantPreview() {
    ScriptedHttpServer server;
    server.script(QStringLiteral("/users/upload-avatar"), ScriptedReply::hold());
    AvatarFixture a(server);
    QVERIFY(a.state);
    QVERIFY(a.avatar()->overlayVisible()); // no avatar yet

    AvatarCropDialogState *dialog = a.pickUntilCropping(pngPicture(QSize(1000, 500), Qt::red));
    QVERIFY(dialog);
    QCOMPARE(a.f.picker->lastLimit, qint64(20 * 1024 * 1024));
    QVERIFY(a.avatar()->busy());
    QCOMPARE(dialog->imageRect(), QRectF(0, 80, 320, 160));
    QCOMPARE(dialog->cropRect(), QRectF(86, 86, 148, 148));
    dialog->save();
    QTRY_COMPARE(server.heldCount(), 1);
    QVERIFY(!a.avatar()->cropDialog());

    const RecordedRequest &upload = server.last();
    QCOMPARE(upload.rawQuery, QByteArray("userId=7"));
    QCOMPARE(upload.parts.size(), 1);
    const QImage sent = QImage::fromData(upload.parts[0].data, "PNG");
    QCOMPARE(sent.size(), QSize(512, 512));
    QCOMPARE(QColor(sent.pixel(256, 256)), QColor(Qt::red));
    // While it uploads the picked picture shows at once, before it has an address.
    QVERIFY(a.avatar()->showsPreview());
    QCOMPARE(a.avatar()->previewImage().size(), QSize(512, 512));
    QCOMPARE(a.avatar()->avatarSource(), QUrl());
    QVERIFY(a.avatar()->busy());

    server.answerHeld(ScriptedReply::json(R"({"avatarUrl": "/media/avatars/new.png"})"));
    QTRY_VERIFY(!a.avatar()->busy());
    QCOMPARE(a.avatar()->address(), std::optional<QString>(QStringLiteral("/media/avatars/new.png")));
    QCOMPARE(a.avatar()->savedAddress(), a.avatar()->address());
    QCOMPARE(a.avatar()->avatarSource(), QUrl(server.baseUrl() + QStringLiteral("/media/avatars/new.png")));
    QVERIFY(!a.avatar()->showsPreview());
    QTRY_COMPARE(a.f.stored(Keys::kAvatarKey), std::optional<QString>(QStringLiteral("/media/avatars/new.png")));
    // The header takes its colour from the new picture.
    QTRY_VERIFY(a.avatar()->headerColor() != kDefaultHeader);
    QCOMPARE(a.avatar()->headerColor().hslHue(), 0);
    QCOMPARE(a.state->headerGradient().size(), 3);
  }

  void aFailedUploadPutsTheOldAvatarBack() {
    ScriptedHttpServer server;
    server.script(QStringLiteral("/users/upload-avatar"), ScriptedReply::json(R"({"detail": "nope"})", 413));
    AvatarFixture a(server, QStringLiteral("/media/avatars/old.png"));
    AvatarCropDialogState *dialog = a.pickUntilCropping(pngPicture(QSize(300, 300), Qt::blue));
    QVERIFY(dialog);
    dialog->save();
    QTRY_VERIFY(!a.avatar()->busy());
    QCOMPARE(requestsTo(server, "/users/upload-avatar"), 1);
    QCOMPARE(a.avatar()->address(), std::optional<QString>(QStringLiteral("/media/avatars/old.png")));
    QCOMPARE(a.avatar()->avatarSource(), QUrl(server.baseUrl() + QStringLiteral("/media/avatars/old.png")));
    QVERIFY(!a.avatar()->showsPreview());
    QCOMPARE(a.f.stored(Keys::kAvatarKey), std::optional<QString>(QStringLiteral("/media/avatars/old.png")));
    QCOMPARE(a.avatar()->headerColor(), kDefaultHeader);
    QVERIFY(!a.state->message()->isShown());
  }

  void cancellingUploadsNothing() {
    ScriptedHttpServer server;
    AvatarFixture a(server, QStringLiteral("/media/avatars/old.png"));
    // Cancelled in the crop dialog.
    AvatarCropDialogState *dialog = a.pickUntilCropping(pngPicture(QSize(300, 300), Qt::blue));
    QVERIFY(dialog);
    dialog->cancel();
    QTRY_VERIFY(!a.avatar()->busy());
    QVERIFY(!a.avatar()->cropDialog());
    // Cancelled in the file dialog.
    a.f.picker->willCancel();
    a.avatar()->pickAvatar();
    QTRY_VERIFY(!a.avatar()->busy());
    QCOMPARE(a.f.picker->picks, 2);
    QTest::qWait(50);
    QCOMPARE(server.requestCount(), 0);
    QCOMPARE(a.avatar()->address(), std::optional<QString>(QStringLiteral("/media/avatars/old.png")));
  }

  void aBusyEditorTakesNoSecondPickAndNoDelete() {
    ScriptedHttpServer server;
    AvatarFixture a(server, QStringLiteral("/media/avatars/old.png"));
    AvatarCropDialogState *dialog = a.pickUntilCropping(pngPicture(QSize(300, 300), Qt::blue));
    QVERIFY(dialog);
    a.avatar()->pickAvatar();
    a.avatar()->deleteAvatar();
    QCOMPARE(a.f.picker->picks, 1);
    QVERIFY(!a.avatar()->requests()->activeRequest());
    QCOMPARE(a.avatar()->cropDialog(), dialog);
    dialog->cancel();
    QTRY_VERIFY(!a.avatar()->busy());
  }

  void picturesThatCannotBeUsedAreRefusedWithAMessage_data() {
    QTest::addColumn<QByteArray>("picture");
    QTest::addColumn<bool>("tooLargeFile");
    QTest::addColumn<QString>("message");
    QTest::newRow("file over 20 MB") << QByteArray() << true << "The file is larger than 20 MB. Choose a smaller photo";
    QTest::newRow("8193 pixels wide") << pngPicture(QSize(8193, 2), Qt::red) << false
                                      << "The image is larger than 8192 pixels on a side. Choose a smaller photo";
    QTest::newRow("not a picture") << QByteArray("plain text") << false << "The image could not be opened";
  }

  void picturesThatCannotBeUsedAreRefusedWithAMessage() {
    QFETCH(QByteArray, picture);
    QFETCH(bool, tooLargeFile);
    QFETCH(QString, message);
    ScriptedHttpServer server;
    AvatarFixture a(server);
    if (tooLargeFile)
      a.f.picker->willFindTooLarge();
    else
      a.f.picker->willPick(picture);
    a.avatar()->pickAvatar();
    QTRY_VERIFY(!a.avatar()->busy());
    QVERIFY(!a.avatar()->cropDialog());
    QVERIFY(a.state->message()->isShown());
    QCOMPARE(a.state->message()->text(), message);
    QCOMPARE(server.requestCount(), 0);
  }

  void deleteAsksFirstAndRestoresOnFailure() {
    ScriptedHttpServer server;
    server.script(QStringLiteral("/users/delete-avatar"), ScriptedReply::json(R"({"detail": "down"})", 500));
    server.script(QStringLiteral("/users/delete-avatar"), ScriptedReply::hold());
    AvatarFixture a(server, QStringLiteral("/media/avatars/old.png"));
    UiRequestSlot *requests = a.avatar()->requests();

    // "Cancel" (or closing the dialog) keeps it.
    a.avatar()->deleteAvatar();
    QVERIFY(requests->activeRequest());
    QCOMPARE(requests->activeRequest()->kind(), QStringLiteral("deleteAvatar"));
    requests->activeRequest()->resolve(false);
    QTRY_VERIFY(!requests->activeRequest());
    a.avatar()->deleteAvatar();
    requests->activeRequest()->dismiss();
    QTest::qWait(50);
    QCOMPARE(server.requestCount(), 0);

    // A failed removal puts it back.
    a.avatar()->deleteAvatar();
    requests->activeRequest()->resolve(true);
    QCOMPARE(a.avatar()->address(), std::nullopt);
    QTRY_COMPARE(requestsTo(server, "/users/delete-avatar"), 1);
    QTRY_COMPARE(a.avatar()->address(), std::optional<QString>(QStringLiteral("/media/avatars/old.png")));
    QCOMPARE(server.last().rawQuery, QByteArray("userId=7"));
    QCOMPARE(server.last().body, QByteArray());

    // A removal that works is seen at once and stored.
    a.avatar()->deleteAvatar();
    requests->activeRequest()->resolve(true);
    QTRY_COMPARE(server.heldCount(), 1);
    QVERIFY(!a.avatar()->hasAvatar());
    QVERIFY(a.avatar()->overlayVisible());
    server.answerHeld(ScriptedReply::json("{}"));
    QTRY_COMPARE(a.f.stored(Keys::kAvatarKey), std::optional<QString>(QString()));
    QCOMPARE(a.avatar()->savedAddress(), std::nullopt);
    QCOMPARE(a.avatar()->headerColor(), kDefaultHeader);
  }

  void overlayAndDeleteButton_data() {
    QTest::addColumn<bool>("desktop");
    QTest::addColumn<bool>("hovered");
    QTest::addColumn<bool>("withAvatar");
    QTest::addColumn<bool>("overlay");
    QTest::addColumn<bool>("deleteButton");
    QTest::newRow("desktop, avatar, pointer away") << true << false << true << false << false;
    QTest::newRow("desktop, avatar, hovered") << true << true << true << true << true;
    QTest::newRow("desktop, no avatar") << true << false << false << true << false;
    QTest::newRow("mobile, avatar") << false << false << true << false << true;
    QTest::newRow("mobile ignores hover") << false << true << true << false << true;
    QTest::newRow("mobile, no avatar") << false << false << false << true << false;
  }

  void overlayAndDeleteButton() {
    QFETCH(bool, desktop);
    QFETCH(bool, hovered);
    QFETCH(bool, withAvatar);
    QFETCH(bool, overlay);
    QFETCH(bool, deleteButton);
    ScriptedHttpServer server;
    AvatarFixture a(server, withAvatar ? QStringLiteral("/media/avatars/a.png") : QString());
    a.avatar()->setDesktop(desktop);
    a.avatar()->setHovered(hovered);
    QCOMPARE(a.avatar()->overlayVisible(), overlay);
    QCOMPARE(a.avatar()->deleteButtonVisible(), deleteButton);
  }
};

QTEST_MAIN(TestProfileAvatar)
#include "tst_profile_avatar.moc"
