#include "../../auth/presentation/onboarding_test_support.h"
#include "app_language.h"
#include "privacy_settings_screen_state.h"
#include "scripted_http_server.h"
#include "view_harness.h"

#include <QQuickItem>

namespace {

const QString kStoredKey = QLatin1String(SecureStorageService::kShowOnlineStatusKey);

// The privacy screen of user 42 against a scripted server, over the real keychain.
struct PrivacyFixture {
  explicit PrivacyFixture(const QString &baseUrl = {}) : t(baseUrl.isEmpty() ? http.baseUrl() : baseUrl) {}

  bool signIn(const QString &stored = {}) {
    QMap<QString, QString> values{{SecureStorageService::kUserIdKey, QStringLiteral("42")}};
    if (!stored.isNull())
      values.insert(kStoredKey, stored);
    return seedStore(t, values);
  }
  PrivacySettingsScreenState *open(bool embedded = true) {
    state = std::make_unique<PrivacySettingsScreenState>(
        t.context, embedded, [] {}, [] {});
    return state.get();
  }
  bool loaded() const {
    return QTest::qWaitFor([&] { return !state->isLoading(); }, 10000);
  }
  bool saved() const {
    return QTest::qWaitFor([&] { return !state->isSaving(); }, 10000);
  }
  QList<RecordedRequest> requests(const QByteArray &method) const {
    QList<RecordedRequest> out;
    for (const RecordedRequest &r : http.requests())
      if (r.path == QLatin1String("/users/privacy") && r.method == method)
        out << r;
    return out;
  }

  ScriptedHttpServer http;
  TestContext t;
  std::unique_ptr<PrivacySettingsScreenState> state;
};

ScriptedReply privacy(const char *value) {
  return ScriptedReply::json(QByteArray("{\"showOnlineStatus\": ") + value + "}");
}

} // namespace

class TestPrivacySettings : public QObject {
  Q_OBJECT

private slots:
  void init() { AppLanguage::instance()->setRussian(); }

  void aFirstOpenShowsTheServersValueAndStoresIt() {
    PrivacyFixture f;
    QVERIFY(f.signIn());
    f.http.script("GET", QStringLiteral("/users/privacy"), ScriptedReply::hold());
    PrivacySettingsScreenState *s = f.open();
    QTRY_COMPARE(f.http.heldCount(), 1);
    // Nothing stored counts as shown; the indicator stays until the server answers.
    QVERIFY(s->isLoading());
    QVERIFY(s->showOnlineStatus());
    QCOMPARE(f.requests("GET").first().query, (QList<std::pair<QString, QString>>{{"userId", "42"}}));
    f.http.answerHeld(privacy("false"));
    QVERIFY(f.loaded());
    QVERIFY(!s->showOnlineStatus());
    QCOMPARE(storedValue(f.t, kStoredKey), QStringLiteral("false"));
  }

  void theStoredValueShowsUntilTheServerAnswers() {
    PrivacyFixture f;
    QVERIFY(f.signIn(QStringLiteral("false")));
    f.http.script("GET", QStringLiteral("/users/privacy"), ScriptedReply::hold());
    PrivacySettingsScreenState *s = f.open();
    QTRY_COMPARE(f.http.heldCount(), 1);
    QVERIFY(s->isLoading());
    QVERIFY(!s->showOnlineStatus());
    f.http.answerHeld(privacy("true"));
    QVERIFY(f.loaded());
    QVERIFY(s->showOnlineStatus());
    QCOMPARE(storedValue(f.t, kStoredKey), QStringLiteral("true"));
  }

  void anUnreachableServerLeavesTheStoredValueToUse() {
    PrivacyFixture f(refusingBaseUrl());
    QVERIFY(f.signIn(QStringLiteral("false")));
    PrivacySettingsScreenState *s = f.open();
    QVERIFY(f.loaded());
    QVERIFY(!s->showOnlineStatus());
    QCOMPARE(storedValue(f.t, kStoredKey), QStringLiteral("false"));
    // It can be used: the change is tried and, refused, rolled back.
    s->toggleShowOnlineStatus(true);
    QVERIFY(s->isSaving());
    QVERIFY(f.saved());
    QVERIFY(!s->showOnlineStatus());
  }

  void theServerKeepingItOnWins() {
    PrivacyFixture f;
    QVERIFY(f.signIn());
    f.http.script("GET", QStringLiteral("/users/privacy"), privacy("true"));
    f.http.script("POST", QStringLiteral("/users/privacy"), ScriptedReply::hold());
    PrivacySettingsScreenState *s = f.open();
    QVERIFY(f.loaded());
    s->toggleShowOnlineStatus(false);
    // Shown at once, the switch held until the answer.
    QVERIFY(!s->showOnlineStatus());
    QVERIFY(s->isSaving());
    QTRY_COMPARE(f.http.heldCount(), 1);
    QCOMPARE(f.requests("POST").first().body, QByteArray("{\"userId\":42,\"showOnlineStatus\":false}"));
    f.http.answerHeld(privacy("true"));
    QVERIFY(f.saved());
    QVERIFY(s->showOnlineStatus());
    QCOMPARE(storedValue(f.t, kStoredKey), QStringLiteral("true"));
  }

  void aRefusedChangeRestoresTheScreenAndTheStore_data() {
    QTest::addColumn<int>("status");
    QTest::newRow("server error") << 500;
    QTest::newRow("forbidden") << 403;
  }

  void aRefusedChangeRestoresTheScreenAndTheStore() {
    QFETCH(int, status);
    PrivacyFixture f;
    QVERIFY(f.signIn(QStringLiteral("true")));
    f.http.script("GET", QStringLiteral("/users/privacy"), privacy("false"));
    f.http.script("POST", QStringLiteral("/users/privacy"), ScriptedReply::json("{\"detail\": \"no\"}", status));
    PrivacySettingsScreenState *s = f.open();
    QVERIFY(f.loaded());
    QCOMPARE(storedValue(f.t, kStoredKey), QStringLiteral("false"));
    s->toggleShowOnlineStatus(true);
    QVERIFY(s->showOnlineStatus());
    QVERIFY(f.saved());
    QVERIFY(!s->showOnlineStatus());
    QCOMPARE(storedValue(f.t, kStoredKey), QStringLiteral("false"));
  }

  void anAnswerWithoutAValueKeepsWhatWasSent() {
    PrivacyFixture f;
    QVERIFY(f.signIn());
    f.http.script("GET", QStringLiteral("/users/privacy"), privacy("null"));
    f.http.script("POST", QStringLiteral("/users/privacy"), ScriptedReply::json("{}"));
    PrivacySettingsScreenState *s = f.open();
    QVERIFY(f.loaded());
    QVERIFY(s->showOnlineStatus()); // null reads as shown
    s->toggleShowOnlineStatus(false);
    QVERIFY(f.saved());
    QVERIFY(!s->showOnlineStatus());
    QCOMPARE(storedValue(f.t, kStoredKey), QStringLiteral("false"));
  }

  void oneChangeAtATimeAndNoneWithoutAUser() {
    PrivacyFixture f;
    QVERIFY(f.signIn());
    f.http.script("GET", QStringLiteral("/users/privacy"), privacy("true"));
    f.http.script("POST", QStringLiteral("/users/privacy"), ScriptedReply::hold());
    PrivacySettingsScreenState *s = f.open();
    QVERIFY(f.loaded());
    s->toggleShowOnlineStatus(false);
    s->toggleShowOnlineStatus(true);
    QTRY_COMPARE(f.http.heldCount(), 1);
    QTest::qWait(100);
    QCOMPARE(f.requests("POST").size(), 1);
    QVERIFY(!s->showOnlineStatus());
    f.http.answerHeld(privacy("false"));
    QVERIFY(f.saved());

    PrivacyFixture nobody;
    PrivacySettingsScreenState *bare = nobody.open();
    QVERIFY(nobody.loaded());
    QVERIFY(bare->showOnlineStatus());
    bare->toggleShowOnlineStatus(false);
    QVERIFY(bare->showOnlineStatus());
    QTest::qWait(100);
    QCOMPARE(nobody.http.requestCount(), 0);
  }

  void theSwitchDrivesTheChangeAndWaitsForIt() {
    PrivacyFixture f;
    QVERIFY(f.signIn());
    f.http.script("GET", QStringLiteral("/users/privacy"), privacy("true"));
    f.http.script("POST", QStringLiteral("/users/privacy"), ScriptedReply::hold());
    PrivacySettingsScreenState *s = f.open();
    ViewHarness harness(QSize(430, 760));
    QVERIFY(harness.load(PrivacySettingsScreenState::viewUrl(), s));
    QVERIFY(harness.find(QStringLiteral("privacyLoading"))->isVisible());
    QVERIFY(f.loaded());
    QQuickItem *toggle = harness.find(QStringLiteral("onlineStatusSwitch"));
    QTRY_VERIFY(toggle->isVisible());
    QVERIFY(toggle->property("checked").toBool());
    for (const char *text :
         {"Конфиденциальность", "Показывать онлайн", "Другие пользователи будут видеть, когда вы в сети"})
      QVERIFY2(harness.visibleTexts().contains(QString::fromUtf8(text)), text);
    harness.savePng(QStringLiteral("privacy_panel_on_ru"));

    harness.click(toggle);
    QVERIFY(!s->showOnlineStatus());
    QVERIFY(!toggle->property("checked").toBool());
    QVERIFY(!toggle->isEnabled());
    // A second click while the first change runs does nothing.
    harness.click(toggle);
    QTRY_COMPARE(f.http.heldCount(), 1);
    f.http.answerHeld(ScriptedReply::json("{\"detail\": \"no\"}", 500));
    QVERIFY(f.saved());
    QTRY_VERIFY(toggle->property("checked").toBool());
    QVERIFY(toggle->isEnabled());
    QCOMPARE(f.requests("POST").size(), 1);

    AppLanguage::instance()->setEnglish();
    QVERIFY(harness.visibleTexts().contains(QStringLiteral("Other users will be able to see when you are online")));
    harness.savePng(QStringLiteral("privacy_panel_on_en"));
    QCOMPARE(harness.warnings(), QStringList());
  }
};

QTEST_MAIN(TestPrivacySettings)
#include "tst_privacy_settings.moc"
