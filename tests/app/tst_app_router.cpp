/*
 * Checks how the router's page stack behaves, using plain objects as page states and view
 * addresses that are compared but not loaded. Each test builds its own router, moves it with go,
 * push or pop, and then looks at the depth, the current path and the current state. Two things are
 * followed over time: when a discarded state is deleted, and when a coroutine waiting on push
 * resumes.
 */
#include "app_router.h"
#include "unknown_route_state.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTest>

namespace {
// A page state that remembers the value it was built with.
class PageState : public QObject {
public:
  explicit PageState(QVariant v) : value(std::move(v)) {}
  QVariant value;
};

// For example, "/create" becomes qrc:/test/create.qml.
QUrl viewFor(const QString &path) { return QUrl(QStringLiteral("qrc:/test") + path + QStringLiteral(".qml")); }
} // namespace

class TestAppRouter : public QObject {
  Q_OBJECT

  void addRoutes(AppRouter &router) {
    // The unknown location test relies on "/nowhere" not being in this list.
    for (const char *path : {"/", "/create", "/home", "/profile"}) {
      router.addRoute(QString::fromLatin1(path), viewFor(QString::fromLatin1(path)),
                      [](const QVariant &value) { return new PageState(value); });
    }
  }

  // No event loop runs in these tests, so deferred deletions stay queued until they are delivered
  // here.
  static void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

private slots:
  void goReplacesTheWholeStackAndHandsOverTheValue() {
    AppRouter router;
    addRoutes(router);
    router.go(QStringLiteral("/"));
    // A QPointer turns null when its object is destroyed, which makes the moment of deletion
    // visible.
    QPointer<QObject> welcome = router.currentState();
    QVERIFY(welcome);

    const QVariant pair = QVariantList{QStringLiteral("phrase words"), QStringLiteral("key")};
    router.go(QStringLiteral("/create"), pair);
    QCOMPARE(router.depth(), 1);
    QCOMPARE(router.currentPath(), QStringLiteral("/create"));
    // PageState has no Q_OBJECT, so qobject_cast cannot be used; the cast holds because addRoutes
    // builds nothing else.
    QCOMPARE(static_cast<PageState *>(router.currentState())->value, pair);
    QCOMPARE(router.data(router.index(0), AppRouter::ViewUrlRole).toUrl(), viewFor(QStringLiteral("/create")));

    // The discarded screen dies once control returns to the event loop, never while its own
    // method may still be running.
    QVERIFY(welcome);
    flushDeletes();
    QVERIFY(!welcome);
  }

  void goFromAPushedPageDiscardsEveryPage() {
    AppRouter router;
    addRoutes(router);
    router.go(QStringLiteral("/home"));
    QPointer<QObject> home = router.currentState();
    bool closed = false;
    auto waitClose = [&]() -> QCoro::Task<> {
      co_await router.push(QStringLiteral("/profile"));
      closed = true;
    };
    // The task runs at once up to its co_await, so the page is already pushed on the next line.
    // The lambda and closed must outlive it, as the coroutine reaches closed through the lambda's
    // capture.
    auto task = waitClose();
    QCOMPARE(router.depth(), 2);
    router.go(QStringLiteral("/"));
    QCOMPARE(router.depth(), 1);
    // No events were processed since go, so the waiting coroutine was resumed inside that call.
    QVERIFY(closed);
    flushDeletes();
    QVERIFY(!home);
  }

  void pushCompletesWhenThePageCloses() {
    AppRouter router;
    addRoutes(router);
    router.go(QStringLiteral("/home"));
    QObject *home = router.currentState();

    bool closed = false;
    auto waitClose = [&]() -> QCoro::Task<> {
      co_await router.push(QStringLiteral("/profile"));
      closed = true;
    };
    auto task = waitClose();
    QCOMPARE(router.depth(), 2);
    QCOMPARE(router.currentPath(), QStringLiteral("/profile"));
    QVERIFY(!closed);

    // Created after the push, so it counts only what pop removes.
    QSignalSpy removed(&router, &QAbstractItemModel::rowsRemoved);
    router.pop();
    QVERIFY(closed);
    QCOMPARE(removed.count(), 1);
    QCOMPARE(router.currentPath(), QStringLiteral("/home"));
    // The page below keeps its state.
    QCOMPARE(router.currentState(), home);
  }

  void popNeverClosesTheFirstPage() {
    AppRouter router;
    addRoutes(router);
    router.go(QStringLiteral("/home"));
    router.pop();
    QCOMPARE(router.depth(), 1);
    QCOMPARE(router.currentPath(), QStringLiteral("/home"));
  }

  void anUnknownLocationShowsTheErrorPage() {
    AppRouter router;
    addRoutes(router);
    router.go(QStringLiteral("/nowhere"));
    QCOMPARE(router.data(router.index(0), AppRouter::ViewUrlRole).toUrl(),
             QUrl(QString::fromLatin1(AppRouter::kUnknownRouteView)));
    // The cast gives null for a state of another class, so the next check also proves the type.
    auto *state = qobject_cast<UnknownRouteState *>(router.currentState());
    QVERIFY(state);
    QCOMPARE(state->path(), QStringLiteral("/nowhere"));
  }
};

// A core application is enough, since no view is ever shown.
QTEST_GUILESS_MAIN(TestAppRouter)
#include "tst_app_router.moc"
