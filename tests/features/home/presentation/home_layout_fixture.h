#pragma once

#include "../../chat/presentation/chats_screen/chats_screen_fixture.h"
#include "accessibility_walk.h"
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
  // The keychain, the scripted server and the animations all run late on a busy machine.
  static constexpr int kWait = 20000;

  explicit HomeLayoutFixture(QSize size = QSize(1280, 720)) : harness(std::make_unique<ViewHarness>(size)) {}
  ~HomeLayoutFixture() {
    harness.reset();
    t.router.go(QStringLiteral("/closed"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  bool start() {
    const SecureStorageService storage(t.context);
    const auto seeded = [](QCoro::Task<> task) {
      auto outcome = startTask(std::move(task));
      if (!QTest::qWaitFor([&] { return outcome->done; }, kWait) || outcome->error) {
        qWarning() << "the keychain could not be seeded:"
                   << (outcome->done ? outcomeErrorText(*outcome) : QStringLiteral("no answer"));
        return false;
      }
      return true;
    };
    if (!seeded(storage.saveUserId(42)) || !seeded(storage.saveFirstName(QStringLiteral("Анна"))) ||
        !seeded(storage.saveLastName(QStringLiteral("Иванова"))) ||
        !seeded(storage.saveUsername(QStringLiteral("anna"))) || !seeded(storage.saveAvatar(QString())) ||
        !seeded(storage.saveSessionId(QStringLiteral("S-here"))))
      return false;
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
    const bool shown =
        home && QTest::qWaitFor(
                    [&] {
                      ChatsScreenState *list = dialogListOf(*home);
                      return list && list->list()->dialogs().size() == 2 && !list->list()->reloadInFlight();
                    },
                    kWait);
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
    if (!panel || !QTest::qWaitFor([&] { return panel->opacity() == 1.0; }, kWait))
      return false;
    return QTest::qWaitFor([&] { return panel->property("slide").toDouble() == 0.0; }, kWait);
  }
  // Waits until the item is shown in its settled panel, then clicks it.
  bool clickShown(const QString &name) {
    if (!QTest::qWaitFor([&] { return find(name) && find(name)->isVisible(); }, kWait) || !settlePanel())
      return false;
    harness->click(find(name));
    return true;
  }
  void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(harness->view(), key, modifiers);
  }
  // Whether a screen reader finds controls in the window and a name for each (accessibility
  // must be on before the view loads); the unnamed ones are logged under `what`.
  bool namesEveryControl(const char *what) {
    harness->grab();
    const accessibility_walk::Findings found = accessibility_walk::controlsOf(harness->view());
    if (!found.unnamed.isEmpty())
      qWarning() << what << found.unnamed;
    return found.controls > 0 && found.unnamed.isEmpty();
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
