/*
 * Loads the real QML of the profile screen into a window and works it with mouse and keyboard,
 * then compares what is drawn with the state behind it and with the requests a scripted server
 * received. Most tests go through PanelView, which stores a profile, opens the state and loads the
 * embedded panel in that order; the full page is reached through the router instead. Bindings to
 * plain state are checked at once, while loading, network replies and animations are waited for
 * with QTRY macros. The tests start in Russian, and those that finish by checking the harness's
 * warnings also fail on QML errors.
 */
#include "../../auth/presentation/onboarding_test_support.h"
#include "app_language.h"
#include "avatar_crop_dialog_state.h"
#include "crop_overlay_painter.h"
#include "profile_fixture.h"
#include "routes.h"
#include "scripted_http_server.h"
#include "view_harness.h"
#include "zentrel_app.h"

#include <QQuickItem>
#include <QQuickView>
#include <QTest>

using namespace std::chrono_literals;

namespace {

// Compared exactly with the fields' borderColor: green for an accepted username, orange while it
// is being checked, red for a refused value, blue for a focused field with no verdict to show.
const QColor kGreen(0x43, 0xC2, 0x6B);
const QColor kOrange(0xFF, 0xA7, 0x26);
const QColor kRed(0xFF, 0x5C, 0x5C);
const QColor kFocusBlue(0x3A, 0x51, 0x99);

// The embedded panel filling a desktop-sized view (the desktop home centres it in its window).
struct PanelView {
  // The close action captures this, so a PanelView has to stay where it was built and must not be
  // moved or copied.
  explicit PanelView(ScriptedHttpServer &server, const QString &avatar = {}, bool withClose = true)
      : f(server.baseUrl()) {
    // On failure the state stays null and no view is loaded, so find() has nothing from the screen
    // to return.
    if (!f.store(7, QStringLiteral("Анна"), QStringLiteral("Иванова"), QStringLiteral("anna_k"), avatar))
      return;
    // An empty function, unlike one that does nothing, means the panel cannot be closed, and the
    // view hides its close button. The action here only counts calls, so the panel stays on screen
    // after a click.
    state = f.open(true, withClose ? std::function<void()>([this] { ++closes; }) : std::function<void()>());
    if (state)
      harness.load("Settings", "ProfileScreen", state.get());
  }

  // Popups live in the window's overlay, beside the root item: search the whole window.
  QQuickItem *find(const char *name) const { return findItem(harness.view()->contentItem(), QLatin1String(name)); }
  QQuickItem *field(const char *name) const { return find(name); }
  // A hidden note reads as empty, whatever text it still holds, so tests compare only what the
  // user can see.
  QString note(const char *fieldName) const {
    QQuickItem *note = findItem(field(fieldName), QStringLiteral("fieldNote"));
    return note->isVisible() ? note->property("text").toString() : QString();
  }
  QStringList texts() const { return harness.windowTexts(); }
  QColor border(const char *fieldName) const { return field(fieldName)->property("borderColor").value<QColor>(); }
  // The click gives the field the focus; the keys go to the window and reach whichever item has
  // it.
  void typeInto(const char *fieldName, const QString &text) {
    harness.click(findItem(field(fieldName), QStringLiteral("fieldInput")));
    typeText(harness.view(), text);
  }
  // Presses at `from` (in the item's coordinates), moves by `by` in a few steps, releases.
  void drag(QQuickItem *item, QPointF from, QPointF by) {
    // The start is turned into window coordinates once, before the press. The item moves along
    // with the drag, so mapping again at each step would add its own movement to the path.
    const QPoint start = item->mapToScene(from).toPoint();
    QTest::mousePress(harness.view(), Qt::LeftButton, Qt::NoModifier, start);
    // Several moves rather than one jump, as a real drag gives: for a distance of 40 they land 10,
    // 20, 30 and 40 px from the start.
    for (int step = 1; step <= 4; ++step)
      QTest::mouseMove(harness.view(), start + (by * step / 4).toPoint());
    QTest::mouseRelease(harness.view(), Qt::LeftButton, Qt::NoModifier, start + by.toPoint());
  }

  // The order matters: members are destroyed from the last to the first, so the view goes before
  // the state it shows, and the state before the fixture it was opened from.
  ProfileFixture f;
  std::unique_ptr<ProfileScreenState> state;
  ViewHarness harness{QSize(1000, 860)};
  int closes = 0;
};

// The requests to one path (the avatar pictures the view loads go to the same server).
QList<RecordedRequest> requestsTo(const ScriptedHttpServer &server, const char *path) {
  QList<RecordedRequest> out;
  for (const RecordedRequest &r : server.requests())
    if (r.path == QLatin1String(path))
      out << r;
  return out;
}

// The server answers the avatar's address with a picture.
void servePicture(ScriptedHttpServer &server, const char *path) {
  server.script(QLatin1String(path), ScriptedReply{200, pngPicture(QSize(64, 64), Qt::darkCyan), "image/png", {}, false});
}

} // namespace

// Each test has its own server and window; the language is global and set again by init(), so a
// test may switch it midway.
class TestProfileScreenView : public QObject {
  Q_OBJECT

private slots:
  void init() { AppLanguage::instance()->setRussian(); }

  void thePanelShowsTheProfileWithItsCloseButton() {
    ScriptedHttpServer server;
    PanelView p(server);
    QVERIFY(p.state);
    QTRY_VERIFY(p.find("profileContent")->isVisible());
    // The numbers among the expected texts are the characters left out of 60: 60 - 4 for "Анна"
    // gives 56 and 60 - 7 for "Иванова" gives 53.
    QStringList texts = p.harness.visibleTexts();
    for (const char *text : {"Анна Иванова", "@anna_k", "Имя", "Фамилия", "Имя пользователя", "Сохранить",
                             "Изменить фото", "56", "53"})
      QVERIFY2(texts.contains(QString::fromUtf8(text)), text);
    QVERIFY(!texts.contains(QStringLiteral("Мой профиль")));
    QVERIFY(!p.find("profileTitleBar")->isVisible());
    // Nothing has been edited yet, so there is nothing to save.
    QVERIFY(!p.find("profileSaveButton")->isEnabled());
    p.harness.savePng(QStringLiteral("profile_panel_ru"));
    p.harness.click(p.find("profileCloseButton"));
    QCOMPARE(p.closes, 1);

    AppLanguage::instance()->setEnglish();
    // Read at once, without loading the view again: the open screen has to follow the language by
    // itself.
    texts = p.harness.visibleTexts();
    for (const char *text : {"First name", "Last name", "Username", "Save", "Change photo"})
      QVERIFY2(texts.contains(QString::fromUtf8(text)), text);
    p.harness.savePng(QStringLiteral("profile_panel_en"));
    QVERIFY2(p.harness.warnings().isEmpty(), qPrintable(p.harness.warnings().join('\n')));

    // Without a close action the panel has no close button.
    ScriptedHttpServer other;
    PanelView bare(other, {}, false);
    QVERIFY(!bare.find("profileCloseButton")->isVisible());
  }

  // The page is pushed on top of another route, so that leaving it has somewhere to go back to.
  // Storage and routes must be ready before the push creates the profile state.
  void theFullPageHasItsTitleBarAndClosesBackToWhereItWasOpened() {
    ProfileFixture f(refusingBaseUrl());
    QVERIFY(f.store(7, QStringLiteral("Анна"), QString(), QString()));
    registerRoutes(f.t.router, f.t.context);
    ZentrelApp app(&f.t.router);
    // Declared after the application object, so the window is destroyed first and its QML does not
    // outlive the app it is bound to.
    ViewHarness harness(QSize(1280, 720));
    f.t.router.go(QStringLiteral("/update-required"));
    QVERIFY(harness.loadWithProperties(appViewUrl("App", "Main"), {{QStringLiteral("app"), QVariant::fromValue(&app)}}));
    bool closed = false;
    // Awaiting the push ends only when the page is left, so the flag turns true on closing and not
    // on opening. The lambda is kept in a variable because the coroutine goes on using its
    // captures while suspended; a temporary lambda would be gone by then.
    auto push = [&]() -> QCoro::Task<> {
      co_await f.t.router.push(QStringLiteral("/profile"));
      closed = true;
    };
    auto pushed = startTask(push());
    QCOMPARE(f.t.router.currentPath(), QStringLiteral("/profile"));
    auto *state = qobject_cast<ProfileScreenState *>(f.t.router.currentState());
    QVERIFY(state && !state->embedded());
    QTRY_VERIFY(!state->loading());
    QTRY_VERIFY(harness.visibleTexts().contains(QStringLiteral("Мой профиль")));
    QVERIFY(!harness.find(QStringLiteral("profileCloseButton"))->isVisible());
    harness.savePng(QStringLiteral("profile_page_ru"));

    harness.click(harness.find(QStringLiteral("titleBarBack")));
    QTRY_VERIFY(closed);
    QCOMPARE(f.t.router.currentPath(), QStringLiteral("/update-required"));

    // Escape closes it too.
    closed = false;
    auto again = startTask(push());
    // The second push makes a new page, so its state is fetched again; the pointer from the first
    // visit belongs to a page that was closed.
    auto *second = qobject_cast<ProfileScreenState *>(f.t.router.currentState());
    QTRY_VERIFY(!second->loading());
    QTest::keyClick(harness.view(), Qt::Key_Escape);
    QTRY_VERIFY(closed);
    QVERIFY2(harness.warnings().isEmpty(), qPrintable(harness.warnings().join('\n')));
  }

  // Follows one field through its colours: the saved name is green, an edited one orange until the
  // server answers, then green again, and one refused by the local rule red without a request.
  // Only one check is scripted, for "anna_ka".
  void typingShowsTheNotesCountersAndBorders() {
    ScriptedHttpServer server;
    server.script(QStringLiteral("/users/check-username"), ScriptedReply::json(R"({"valid": true, "available": true})"));
    PanelView p(server);
    QTRY_VERIFY(p.find("profileContent")->isVisible());

    p.harness.click(findItem(p.field("usernameField"), QStringLiteral("fieldInput")));
    QCOMPARE(p.border("usernameField"), kGreen); // the saved name, focused
    // A click may put the cursor anywhere in the text; End makes sure the letter is appended and
    // gives "anna_ka".
    QTest::keyClick(p.harness.view(), Qt::Key_End);
    typeText(p.harness.view(), QStringLiteral("a"));
    QCOMPARE(p.state->username(), QStringLiteral("anna_ka"));
    QCOMPARE(p.note("usernameField"), QStringLiteral("Проверяем имя пользователя..."));
    QCOMPARE(p.border("usernameField"), kOrange);
    QCOMPARE(findItem(p.field("usernameField"), QStringLiteral("fieldNote"))->property("color").value<QColor>(), kOrange);
    // The line under the display name follows the text being typed, not the saved username.
    QCOMPARE(p.find("profileUsernameLine")->property("text").toString(), QStringLiteral("@anna_ka"));
    // Moves the simulated clock past the pause after typing, and only then is the check sent.
    p.f.t.clock.advance(450ms);
    QTRY_COMPARE(p.note("usernameField"), QStringLiteral("Имя пользователя доступно"));
    QCOMPARE(p.border("usernameField"), kGreen);
    QVERIFY(p.find("profileSaveButton")->isEnabled());
    p.harness.savePng(QStringLiteral("profile_username_available_ru"));

    // A hyphen is refused at once, in red.
    typeText(p.harness.view(), QStringLiteral("-"));
    QCOMPARE(p.note("usernameField"), QStringLiteral("Некорректное имя пользователя"));
    QCOMPARE(p.border("usernameField"), kRed);
    QVERIFY(!p.find("profileSaveButton")->isEnabled());

    // Emptying the first name shows its error, the red border and counter.
    p.harness.click(findItem(p.field("firstNameField"), QStringLiteral("fieldInput")));
    QCOMPARE(p.border("firstNameField"), kFocusBlue);
    QTest::keySequence(p.harness.view(), QKeySequence::SelectAll);
    QTest::keyClick(p.harness.view(), Qt::Key_Backspace);
    QCOMPARE(p.note("firstNameField"), QStringLiteral("Имя обязательно"));
    QCOMPARE(p.border("firstNameField"), kRed);
    // Nothing is left in the field, so the counter shows the full limit of 60.
    QCOMPARE(findItem(p.field("firstNameField"), QStringLiteral("fieldCounter"))->property("text").toString(),
             QStringLiteral("60"));
    // The header follows the fields as well: with the first name gone, only the last name is left
    // in it.
    QCOMPARE(p.find("profileDisplayName")->property("text").toString(), QStringLiteral("Иванова"));
    p.harness.savePng(QStringLiteral("profile_errors_ru"));
    QVERIFY2(p.harness.warnings().isEmpty(), qPrintable(p.harness.warnings().join('\n')));
  }

  // The reply is held so that the ring can be seen while the save is under way; answered at once,
  // it could vanish before the check.
  void theSaveButtonSavesAndShowsItsRing() {
    ScriptedHttpServer server;
    server.script(QStringLiteral("/users/update-profile"), ScriptedReply::hold());
    PanelView p(server);
    QTRY_VERIFY(p.find("profileContent")->isVisible());
    p.typeInto("lastNameField", QStringLiteral("а"));
    p.harness.click(p.find("profileSaveButton"));
    QTRY_COMPARE(server.heldCount(), 1);
    QVERIFY(findItem(p.find("profileSaveButton"), QStringLiteral("continueRing"))->isVisible());
    // The saved name is taken from this answer. It has no avatarUrl, and the save succeeds all the
    // same.
    server.answerHeld(ScriptedReply::json(R"({"userId": 7, "accountKey": "", "username": "anna_k", )"
                                          R"("firstName": "Анна", "lastName": "Ивановаа", "hasProfile": true})"));
    QTRY_VERIFY(!p.state->saving());
    QCOMPARE(p.state->savedLastName(), QStringLiteral("Ивановаа"));
    // Field and saved value agree again, so there is nothing more to save.
    QVERIFY(!p.find("profileSaveButton")->isEnabled());
  }

  // The 1000 × 500 picture is shown 320 px wide and therefore 160 px high, and the crop rectangles
  // below are in these view pixels. The picture's right edge is at 320 and its bottom edge at 240,
  // which set the limits for moving and resizing.
  void theCropDialogMovesAndResizesWithTheMouseAndUploadsTheCrop() {
    ScriptedHttpServer server;
    server.script(QStringLiteral("/users/upload-avatar"), ScriptedReply::json(R"({"avatarUrl": "/media/avatars/n.png"})"));
    servePicture(server, "/media/avatars/n.png");
    PanelView p(server);
    QTRY_VERIFY(p.find("profileContent")->isVisible());
    // Left half red, right half blue.
    p.f.picker->willPick(pngPicture(QSize(1000, 500), Qt::red, Qt::blue));
    p.harness.click(p.find("avatarCircle"));
    QTRY_VERIFY(p.state->avatar()->cropDialog() && !p.state->avatar()->cropDialog()->loading());
    AvatarCropDialogState *dialog = p.state->avatar()->cropDialog();
    QTRY_VERIFY(p.find("cropFrame") && p.find("cropFrame")->isVisible());
    QVERIFY(p.texts().contains(QStringLiteral("Обрезать фото")));
    QVERIFY(p.texts().contains(
        QStringLiteral("Перетащите рамку и потяните за уголки, чтобы обрезать фото")));
    p.harness.savePng(QStringLiteral("profile_crop_dialog_ru"));

    // Drag the frame right and down: it stops at the picture's bottom edge.
    auto *overlay = qobject_cast<CropOverlayPainter *>(p.find("cropOverlay"));
    QVERIFY(overlay);
    const int paintsBefore = overlay->paintCount();
    // 74 is the middle of the 148 px frame, away from the corner handles. Sideways there is room
    // for the full 40 px, from 86 to 126; downwards the frame stops at 240 - 148 = 92.
    p.drag(p.find("cropFrame"), QPointF(74, 74), QPointF(40, 40));
    QCOMPARE(dialog->cropRect(), QRectF(126, 92, 148, 148));
    QTRY_VERIFY(overlay->paintCount() > paintsBefore);
    // Pull the bottom-right corner inward: the square shrinks from there, the top left stays.
    p.drag(p.find("cropHandle3"), QPointF(18, 18), QPointF(-60, -40));
    // The frame stays square, so the uneven pull of 60 and 40 px takes the same amount off both
    // sides, here 40: 148 - 40 = 108.
    QCOMPARE(dialog->cropRect(), QRectF(126, 92, 108, 108));
    // And far outward: it stops at the picture.
    p.drag(p.find("cropHandle3"), QPointF(18, 18), QPointF(300, 300));
    // From (126, 92) there are 320 - 126 = 194 px to the right but only 240 - 92 = 148 px down.
    // The smaller one limits both sides of the square.
    QCOMPARE(dialog->cropRect(), QRectF(126, 92, 148, 148));
    p.harness.savePng(QStringLiteral("profile_crop_dialog_moved"));

    p.harness.click(p.find("cropSaveButton"));
    QTRY_VERIFY(!p.state->avatar()->busy());
    // Filtered by path, because the view also fetches the new picture from this server.
    const QList<RecordedRequest> uploads = requestsTo(server, "/users/upload-avatar");
    QCOMPARE(uploads.size(), 1);
    // Naming the format makes any other kind of data fail to decode. A missing part gives empty
    // data through value(0), so the size check fails rather than the access.
    const QImage sent = QImage::fromData(uploads[0].parts.value(0).data, "PNG");
    QCOMPARE(sent.size(), QSize(512, 512));
    // The crop runs from x 126 to 274 of the 320 px view: red left of 160, blue right of it.
    QCOMPARE(QColor(sent.pixel(40, 256)), QColor(Qt::red));
    // 512 px hold 148 view pixels, about 3.46 each, so the colours meet near (160 - 126) × 3.46 =
    // 118. Pixel 40 is well to the left of that and pixel 470 well to the right, clear of blending
    // at the seam.
    QCOMPARE(QColor(sent.pixel(470, 256)), QColor(Qt::blue));
    // The closed dialog may be destroyed or merely hidden; either will do.
    QTRY_VERIFY(!p.find("avatarCropDialog") || !p.find("avatarCropDialog")->isVisible());
    QVERIFY2(p.harness.warnings().isEmpty(), qPrintable(p.harness.warnings().join('\n')));
  }

  void cancelAndTheCloseButtonCloseTheDialogWithNothing() {
    ScriptedHttpServer server;
    PanelView p(server);
    QTRY_VERIFY(p.find("profileContent")->isVisible());
    // The second round also shows that a cancelled dialog leaves the avatar ready for another
    // pick. The wait for loading to end keeps the click from landing before the picture is there.
    for (const char *button : {"cropCancelButton", "cropCloseButton"}) {
      p.f.picker->willPick(pngPicture(QSize(400, 400), Qt::green));
      p.harness.click(p.find("avatarCircle"));
      QTRY_VERIFY(p.find(button) && p.find(button)->isVisible() && !p.state->avatar()->cropDialog()->loading());
      p.harness.click(p.find(button));
      QTRY_VERIFY(!p.state->avatar()->busy());
      QVERIFY(!p.state->avatar()->cropDialog());
    }
    // No avatar is stored here, so not even a picture is fetched and the total can be compared
    // with zero.
    QCOMPARE(server.requestCount(), 0);
  }

  void hoveringShowsTheDeleteButtonWhichAsksFirst() {
    ScriptedHttpServer server;
    servePicture(server, "/media/avatars/a.png");
    PanelView p(server, QStringLiteral("/media/avatars/a.png"));
    QTRY_VERIFY(p.find("profileContent")->isVisible());
    QTRY_VERIFY(p.find("avatarNetwork")->property("ready").toBool());
    // Sends the pointer to a corner first, so that hovering starts from a known state and the
    // button's later appearance is due to the hover below.
    QTest::mouseMove(p.harness.view(), QPoint(5, 5));
    QTRY_VERIFY(!p.state->avatar()->hovered());
    QVERIFY(!p.find("avatarDeleteButton")->isVisible());
    QCOMPARE(p.find("avatarOverlay")->property("opacity").toDouble(), 0.0);
    p.harness.hover(p.find("avatarCircle"));
    QTRY_VERIFY(p.find("avatarDeleteButton")->isVisible());
    // The overlay fades in, so its opacity is waited for; the zero above is its resting value.
    QTRY_COMPARE(p.find("avatarOverlay")->property("opacity").toDouble(), 1.0);
    p.harness.click(p.find("avatarDeleteButton"));
    QTRY_VERIFY(p.find("deleteAvatarDialog") && p.find("deleteAvatarDialog")->isVisible());
    const QStringList texts = p.texts();
    QVERIFY(texts.contains(QStringLiteral("Удалить аватарку?")));
    QVERIFY(texts.contains(QStringLiteral("Фото исчезнет из вашего профиля и у других пользователей")));
    p.harness.savePng(QStringLiteral("profile_delete_avatar_ru"));
    p.harness.click(p.find("deleteAvatarConfirm"));
    // Counted by path, as the avatar's own picture was loaded from the same server. The request
    // follows the confirm button; the delete button only opens the question.
    QTRY_COMPARE(requestsTo(server, "/users/delete-avatar").size(), 1);
    QTRY_VERIFY(!p.state->avatar()->hasAvatar());
    QVERIFY2(p.harness.warnings().isEmpty(), qPrintable(p.harness.warnings().join('\n')));
  }
};

QTEST_MAIN(TestProfileScreenView)
#include "tst_profile_screen_view.moc"
