#pragma once

#include "../../chat/presentation/chats_screen/chats_screen_fixture.h"
#include "conversation_client.h"
#include "desktop_home_screen_state.h"
#include "home_screen_state.h"
#include "mobile_home_screen_state.h"
#include "routes.h"
#include "secure_storage_service.h"
#include "view_harness.h"
#include "zentrel_app.h"

#include <QAccessible>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>

#include <memory>

// What assistive technology reads out for the item.
inline QString accessibleName(QQuickItem *item) {
  QAccessibleInterface *face = QAccessible::queryAccessibleInterface(item);
  return face ? face->text(QAccessible::Name) : QString();
}

// The whole application signed in and shown on its home screen, against a scripted server
// that knows two dialogs, a privacy setting and two device sessions.
struct HomeLayoutFixture {
  explicit HomeLayoutFixture(QSize size = QSize(1280, 720)) : harness(std::make_unique<ViewHarness>(size)) {}
  ~HomeLayoutFixture() {
    harness.reset();
    t.router.go(QStringLiteral("/closed"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  bool start() {
    const SecureStorageService storage(t.context);
    if (!awaitDone(storage.saveUserId(42)) || !awaitDone(storage.saveFirstName(QStringLiteral("Анна"))) ||
        !awaitDone(storage.saveLastName(QStringLiteral("Иванова"))) ||
        !awaitDone(storage.saveUsername(QStringLiteral("anna"))) || !awaitDone(storage.saveAvatar(QString())) ||
        !awaitDone(storage.saveSessionId(QStringLiteral("S-here")))) {
      qWarning() << "the keychain could not be seeded";
      return false;
    }
    http.setDefaultReply(ScriptedReply::json("{}"));
    const QList<UserProfile> rows{RowBuilder(7)
                                      .names(QStringLiteral("Борис"))
                                      .text(QStringLiteral("Привет"))
                                      .at(QStringLiteral("2024-05-01T10:00:00Z"))
                                      .build(),
                                  RowBuilder(8)
                                      .names(QStringLiteral("Вера"))
                                      .text(QStringLiteral("До завтра"))
                                      .at(QStringLiteral("2024-05-01T09:00:00Z"))
                                      .build()};
    for (int i = 0; i < 20; ++i)
      http.script(QStringLiteral("/dialogs"), ChatsFixture::dialogs(rows));
    http.script(QStringLiteral("/users/privacy"), ScriptedReply::json("{\"showOnlineStatus\": true}"));
    http.script(QStringLiteral("/sessions"), ScriptedReply::json(kSessions));
    registerRoutes(t.router, t.context);
    app = std::make_unique<ZentrelApp>(&t.router);
    t.router.go(QStringLiteral("/home"));
    if (!harness->loadWithProperties(appViewUrl("App", "Main"),
                                     {{QStringLiteral("app"), QVariant::fromValue(app.get())}}))
      return false;
    home = qobject_cast<HomeScreenState *>(t.router.currentState());
    const bool shown = home && QTest::qWaitFor([&] {
                         ChatsScreenState *list = dialogListOf(*home);
                         return list && list->list()->dialogs().size() == 2 && !list->list()->reloadInFlight();
                       }, 20000); // the keychain answers slowly on a busy machine
    if (!shown)
      qWarning() << "the home screen did not show its dialogs:" << harness->warnings();
    return shown;
  }

  DesktopHomeScreenState *desktop() const { return qobject_cast<DesktopHomeScreenState *>(home->bodyState()); }
  MobileHomeScreenState *mobile() const { return qobject_cast<MobileHomeScreenState *>(home->bodyState()); }
  ChatsScreenState *chats() const { return dialogListOf(*home); }

  // Popups live beside the root item, in the window's overlay: search the whole window.
  QQuickItem *find(const QString &name) const { return findItem(harness->view()->contentItem(), name); }
  QQuickItem *focused() const { return harness->view()->activeFocusItem(); }
  void click(const QString &name) { harness->click(find(name)); }
  // Waits until the open panel has faded and slid into place.
  bool settlePanel() {
    QQuickItem *panel = find(QStringLiteral("homePanel"));
    if (!panel || !QTest::qWaitFor([&] { return panel->opacity() == 1.0; }))
      return false;
    return QTest::qWaitFor([&] { return panel->property("slide").toDouble() == 0.0; });
  }
  // Waits until the item is shown in its settled panel, then clicks it.
  bool clickShown(const QString &name) {
    if (!QTest::qWaitFor([&] { return find(name) && find(name)->isVisible(); }) || !settlePanel())
      return false;
    harness->click(find(name));
    return true;
  }
  void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(harness->view(), key, modifiers);
  }
  bool isInside(QQuickItem *item, const QString &ancestorName) const {
    for (QQuickItem *p = item; p; p = p->parentItem())
      if (p->objectName() == ancestorName)
        return true;
    return false;
  }

  static constexpr const char *kSessions =
      "{\"sessions\": [{\"sessionId\": \"S-here\", \"deviceLabel\": \"anna-desktop\", \"platform\": \"linux\","
      " \"appName\": \"Zentrel Linux\", \"isCurrent\": true},"
      " {\"sessionId\": \"S-phone\", \"deviceLabel\": \"\", \"platform\": \"android\", \"appName\": \"Zentrel "
      "Android\","
      " \"isCurrent\": false}]}";

  ScriptedHttpServer http;
  TestContext t{http.baseUrl()};
  std::unique_ptr<ZentrelApp> app;
  std::unique_ptr<ViewHarness> harness;
  HomeScreenState *home = nullptr;
};
