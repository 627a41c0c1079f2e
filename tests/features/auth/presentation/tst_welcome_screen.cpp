#include "app_language.h"
#include "test_context.h"
#include "view_harness.h"
#include "welcome_screen_state.h"
#include "zentrel_app.h"

#include <QQuickItem>
#include <QTest>

class TestWelcomeScreen : public QObject {
  Q_OBJECT

private slots:
  void init() { AppLanguage::instance()->setRussian(); }

  void showsTheWelcomeLayoutInRussian() {
    TestContext t;
    WelcomeScreenState state(t.context);
    ViewHarness harness;
    QVERIFY(harness.load("Auth", "WelcomeScreen", &state));
    QCOMPARE(harness.warnings(), QStringList());
    const QStringList texts = harness.visibleTexts();
    for (const char *text : {"Русский", "English", "Zentrel", "Безопасный мессенджер", "Создать аккаунт", "Войти"})
      QVERIFY2(texts.contains(QString::fromUtf8(text)), text);
    QCOMPARE(harness.find(QStringLiteral("russianButton"))->property("selected").toBool(), true);
    harness.savePng(QStringLiteral("welcome_ru"));
  }

  void buttonsGoToCreateAndRestore() {
    TestContext t;
    t.router.addRoute(QStringLiteral("/"), appViewUrl("Auth", "WelcomeScreen"),
                      [&](const QVariant &) { return new WelcomeScreenState(t.context); });
    t.router.go(QStringLiteral("/"));
    auto *state = qobject_cast<WelcomeScreenState *>(t.router.currentState());
    ViewHarness harness;
    QVERIFY(harness.load("Auth", "WelcomeScreen", state));
    harness.click(harness.find(QStringLiteral("createAccountButton")));
    QCOMPARE(t.router.currentPath(), QStringLiteral("/create"));

    t.router.go(QStringLiteral("/"));
    auto *second = qobject_cast<WelcomeScreenState *>(t.router.currentState());
    ViewHarness other;
    QVERIFY(other.load("Auth", "WelcomeScreen", second));
    other.click(other.find(QStringLiteral("loginButton")));
    QCOMPARE(t.router.currentPath(), QStringLiteral("/restore"));
  }

  void aLanguageSwitchKeepsTheScreenAndChangesEveryText() {
    TestContext t;
    t.router.addRoute(QStringLiteral("/"), appViewUrl("Auth", "WelcomeScreen"),
                      [&](const QVariant &) { return new WelcomeScreenState(t.context); });
    t.router.go(QStringLiteral("/"));
    ZentrelApp app(&t.router);
    ViewHarness harness;
    QVERIFY(harness.loadWithProperties(appViewUrl("App", "Main"), {{QStringLiteral("app"), QVariant::fromValue(&app)}}));
    QObject *stateBefore = t.router.currentState();
    QQuickItem *createBefore = harness.find(QStringLiteral("createAccountButton"));
    QVERIFY(createBefore);
    const QStringList russian = harness.visibleTexts();

    harness.click(harness.find(QStringLiteral("englishButton")));
    QCOMPARE(AppLanguage::instance()->code(), QStringLiteral("en"));
    QCOMPARE(app.localeName(), QStringLiteral("en"));
    // Same screen, same state, new texts.
    QCOMPARE(t.router.currentState(), stateBefore);
    QCOMPARE(harness.find(QStringLiteral("createAccountButton")), createBefore);
    const QStringList english = harness.visibleTexts();
    for (const char *text : {"Secure messaging", "Create account", "Sign in"})
      QVERIFY2(english.contains(QString::fromUtf8(text)), text);
    QVERIFY(!english.contains(QStringLiteral("Безопасный мессенджер")));
    QCOMPARE(harness.find(QStringLiteral("englishButton"))->property("selected").toBool(), true);
    QCOMPARE(harness.find(QStringLiteral("russianButton"))->property("selected").toBool(), false);
    QCOMPARE(russian.size(), english.size());
    QCOMPARE(harness.warnings(), QStringList());
    QTest::qWait(250); // let the highlight finish its 200 ms move before the picture
    harness.savePng(QStringLiteral("welcome_en"));
  }
};

QTEST_MAIN(TestWelcomeScreen)
#include "tst_welcome_screen.moc"
