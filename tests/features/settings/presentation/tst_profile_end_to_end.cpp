// Two people on the real server: one edits the profile and sets a cropped photo from the
// application's home screen, the other sees the new name and picture in the dialog list at once.

#include "../../auth/presentation/onboarding_test_support.h"
#include "app_language.h"
#include "chat_api.h"
#include "chat_screen_state.h"
#include "chats_list_state.h"
#include "chats_screen_state.h"
#include "conversation_client.h"
#include "desktop_home_screen_state.h"
#include "home_screen_state.h"
#include "profile_avatar_editor.h"
#include "profile_screen_state.h"
#include "reference_server.h"
#include "scripted_image_picker.h"
#include "secure_storage_service.h"
#include "view_harness.h"

#include <QNetworkReply>
#include <QQuickItem>
#include <QQuickView>
#include <QScopeGuard>
#include <QTest>

using namespace std::chrono_literals;

class TestProfileEndToEnd : public QObject {
  Q_OBJECT

private slots:
  void aNewNameUsernameAndPhotoReachTheOtherSideAtOnce() {
    AppLanguage::instance()->setEnglish();
    ReferenceServer server;
    QVERIFY2(server.start(), qPrintable(server.error()));
    ScriptedImagePicker *picker = nullptr;
    ConversationClient alice(server.baseUrl(), QStringLiteral("Alice"), [&picker](TestContext &t) {
      auto scripted = std::make_unique<ScriptedImagePicker>();
      picker = scripted.get();
      t.platform.imagePicker = std::move(scripted);
    });
    ConversationClient bob(server.baseUrl(), QStringLiteral("Bob"));
    QVERIFY(alice.userId && bob.userId);
    // The home screens the applications leave behind go before the clients they belong to.
    const auto flush = qScopeGuard([] { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); });
    QVERIFY(awaitDone(ChatApi(bob.t.context).sendMessage(ChatMessageType::text, alice.userId, bob.userId,
                                                          QStringLiteral("Hi Alice"))));

    SignedInApp bobApp(bob);
    QVERIFY(bobApp.start());
    QTRY_COMPARE(bobApp.chats()->list()->dialogs().size(), 1);
    QTRY_COMPARE(bob.realtime.state(), ChatRealtimeService::State::Open);

    // Alice (signed in as sign-in leaves her: name stored) opens Bob's dialog, then her profile
    // panel from the sidebar the rail's menu button opens.
    const SecureStorageService storage(alice.t.context);
    QVERIFY(awaitDone(storage.saveFirstName(QStringLiteral("Alice"))));
    SignedInApp aliceApp(alice);
    QVERIFY(aliceApp.start());
    ViewHarness &harness = aliceApp.harness();
    QTRY_VERIFY(harness.find(QStringLiteral("dialog-item-%1").arg(bob.userId)));
    harness.click(harness.find(QStringLiteral("dialog-item-%1").arg(bob.userId)));
    QTRY_VERIFY(qobject_cast<ChatScreenState *>(aliceApp.chats()->conversation()));
    QPointer<ChatScreenState> conversation = qobject_cast<ChatScreenState *>(aliceApp.chats()->conversation());
    QTRY_COMPARE(alice.realtime.state(), ChatRealtimeService::State::Open);
    alice.t.clock.advance(50ms); // the composer takes the focus
    harness.click(harness.find(QStringLiteral("desktopMenuButton")));
    QTRY_COMPARE(harness.find(QStringLiteral("homeSidebar"))->x(), 0.0);
    harness.click(harness.find(QStringLiteral("sidebarProfile")));
    auto *home = qobject_cast<HomeScreenState *>(alice.t.router.currentState());
    auto *layout = qobject_cast<DesktopHomeScreenState *>(home->bodyState());
    QVERIFY(layout && layout->profileOpen());
    auto *profile = qobject_cast<ProfileScreenState *>(layout->panelState());
    QVERIFY(profile && profile->embedded());
    QTRY_VERIFY(!profile->loading());
    QTRY_VERIFY(harness.find(QStringLiteral("profileContent")) && harness.find(QStringLiteral("profileContent"))->isVisible());
    QTRY_COMPARE(harness.find(QStringLiteral("homePanel"))->property("slide").toDouble(), 0.0);

    // A username, checked against the server 450 ms after the last key, and a last name.
    const QString username = QStringLiteral("alice_%1").arg(alice.userId);
    harness.click(findItem(harness.find(QStringLiteral("usernameField")), QStringLiteral("fieldInput")));
    typeText(harness.view(), username);
    QVERIFY(harness.visibleTexts().contains(QStringLiteral("Checking username...")));
    alice.t.clock.advance(450ms);
    QTRY_VERIFY(harness.visibleTexts().contains(QStringLiteral("Username is available")));
    harness.click(findItem(harness.find(QStringLiteral("lastNameField")), QStringLiteral("fieldInput")));
    typeText(harness.view(), QStringLiteral("Smith"));
    harness.click(harness.find(QStringLiteral("profileSaveButton")));
    QTRY_COMPARE(profile->savedLastName(), QStringLiteral("Smith"));
    QCOMPARE(profile->savedUsername(), username);
    QTRY_COMPARE(awaitValue(storage.readLastName()).value_or(std::nullopt), std::optional<QString>(QStringLiteral("Smith")));

    // Bob's list shows the new name at once, from the server's event.
    QTRY_VERIFY(bobApp.harness().visibleTexts().contains(QStringLiteral("Alice Smith")));

    // A photo from disk, cropped and uploaded.
    picker->willPick(pngPicture(QSize(900, 600), QColor(0x20, 0xA0, 0x60)));
    harness.click(harness.find(QStringLiteral("avatarCircle")));
    QTRY_VERIFY(profile->avatar()->cropDialog() && !profile->avatar()->cropDialog()->loading());
    QTRY_VERIFY(findItem(harness.view()->contentItem(), QStringLiteral("cropSaveButton")));
    harness.click(findItem(harness.view()->contentItem(), QStringLiteral("cropSaveButton")));
    QTRY_VERIFY(profile->avatar()->address().has_value());
    QTRY_VERIFY(!profile->avatar()->busy());
    const QString address = *profile->avatar()->address();
    QVERIFY(address.startsWith(QStringLiteral("/media/avatars/")));
    QTRY_COMPARE(awaitValue(storage.readAvatar()).value_or(std::nullopt), std::optional<QString>(address));
    QTRY_VERIFY(profile->avatar()->headerColor() != QColor(0x4A, 0x44, 0x4B));
    harness.savePng(QStringLiteral("profile_end_to_end_alice"));

    // Bob's row has the picture; he can load it: the 512 × 512 crop.
    QTRY_COMPARE(bobApp.chats()->list()->dialogs().value(0)->avatarUrl(), std::optional<QString>(address));
    QTRY_VERIFY(findItem(bobApp.harness().find(QStringLiteral("dialog-item-%1").arg(alice.userId)),
                         QStringLiteral("avatarImage"))
                    ->property("status")
                    .toInt() == 1);
    bobApp.harness().savePng(QStringLiteral("profile_end_to_end_bob"));
    QNetworkReply *reply = bob.t.network.get(QNetworkRequest(QUrl(server.baseUrl() + address)));
    QTRY_VERIFY(reply->isFinished());
    const QImage picture = QImage::fromData(reply->readAll());
    reply->deleteLater();
    QCOMPARE(picture.size(), QSize(512, 512));
    QCOMPARE(QColor(picture.pixel(256, 256)), QColor(0x20, 0xA0, 0x60));

    // Alice's open conversation shows her own new picture too.
    QVERIFY(conversation);
    QTRY_COMPARE(conversation->ownAvatarSource(), QUrl(server.baseUrl() + address));

    // The panel closes over the home screen, where the conversation is still open.
    harness.click(harness.find(QStringLiteral("profileCloseButton")));
    QVERIFY(!layout->overlayOpen());
    QVERIFY(conversation);
    QVERIFY2(harness.warnings().isEmpty(), qPrintable(harness.warnings().join('\n')));
    QVERIFY2(bobApp.harness().warnings().isEmpty(), qPrintable(bobApp.harness().warnings().join('\n')));
  }
};

QTEST_MAIN(TestProfileEndToEnd)
#include "tst_profile_end_to_end.moc"
