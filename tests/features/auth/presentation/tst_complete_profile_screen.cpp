/*
 * Drives the profile form through a real view: keys are typed and items clicked, then the result
 * is read from the state object, the drawn colours, the router, the scripted server and secure
 * storage. ProfileScreen builds this whole stack for one test, so no screen, server or store is
 * carried from one test to the next. Tests that should not get an answer use a refusing address,
 * and those that submit script /auth/complete-profile before the click. The language is shared by
 * the whole process, so it is reset before each test.
 */
#include "app_language.h"
#include "app_strings.h"
#include "complete_profile_screen_state.h"
#include "create_phrase_screen_state.h"
#include "onboarding_test_support.h"
#include "routes.h"
#include "scripted_http_server.h"
#include "signed_in_user.h"
#include "view_harness.h"

#include <QPointer>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>

namespace {

using Mark = CompleteProfileScreenState::FieldMark;

const QString kPhrase = QStringLiteral("legal winner thank year wave sausage worth useful legal winner thank yellow");
const QString kKey = QStringLiteral("0f1e2d3c4b5a69788796a5b4c3d2e1f00f1e2d3c4b5a69788796a5b4c3d2e1f0");
const QColor kHairline(QStringLiteral("#47464D"));
const QColor kGreen(QStringLiteral("#4CAF50"));
const QColor kRed(QStringLiteral("#F44336"));

// The reply to a successful submit. Its lastName is null whatever was typed, which lets the submit
// test tell values stored from the reply apart from values stored from the fields.
QByteArray completedUser() {
  return QStringLiteral("{\"userId\": 31, \"accountKey\": \"%1\", \"username\": null, \"firstName\": \"Анна\", "
                        "\"lastName\": null, \"avatarUrl\": null, \"hasProfile\": true}")
      .arg(kKey)
      .toUtf8();
}

// The screen in a view, reached by the route table with (phrase, key).
struct ProfileScreen {
  // The order matters: routes must exist before go() can build the state, the recorder must be in
  // place before a submit can reach /home, and the view is loaded last because it shows the state
  // that the router has just made.
  explicit ProfileScreen(const QString &baseUrl) : t(baseUrl) {
    registerRoutes(t.router, t.context);
    routes = std::make_unique<RouteRecorder>(t.router, QStringList{QStringLiteral("/home")});
    t.router.go(QStringLiteral("/complete-profile"), phraseRouteValue({kPhrase, kKey}));
    state = qobject_cast<CompleteProfileScreenState *>(t.router.currentState());
    harness.load("Auth", "CompleteProfileScreen", state);
  }

  QQuickItem *field(const char *name) const { return harness.find(QLatin1String(name)); }
  // The item must exist, because its property is read straight through the pointer.
  QColor border(const char *name) const { return field(name)->property("borderColor").value<QColor>(); }
  QQuickItem *button() const { return harness.find(QStringLiteral("continueButton")); }

  // The click gives the field focus so that the keys land there. Text already in the field is not
  // removed: typing " " and then "Анна" leaves both in it.
  void type(const char *name, const QString &text) {
    harness.click(field(name));
    typeText(harness.view(), text);
  }
  // Selecting everything first makes one Backspace empty the field, whatever its length.
  void clear(const char *name) {
    harness.click(field(name));
    QTest::keySequence(harness.view(), QKeySequence::SelectAll);
    QTest::keyClick(harness.view(), Qt::Key_Backspace);
  }

  // Members are destroyed in reverse order, so the view goes before the context whose state it
  // shows, and the recorder goes before the router it was given. Keep the context first and the
  // harness last. The state is held by a QPointer because it belongs to the router's current route
  // and may be gone after a navigation.
  TestContext t;
  std::unique_ptr<RouteRecorder> routes;
  QPointer<CompleteProfileScreenState> state;
  ViewHarness harness{QSize(420, 800)};
};

} // namespace

class TestCompleteProfileScreen : public QObject {
  Q_OBJECT

private slots:
  // Some tests switch the shared language to English and leave it so. Without this reset the
  // Russian texts expected by a later test would depend on the order of the tests.
  void init() { AppLanguage::instance()->setRussian(); }

  void showsItsLayoutWithNothingMarked() {
    ProfileScreen s(refusingBaseUrl());
    // The cast gives null if the route built some other state, and stopping here keeps the next
    // line from using it.
    QVERIFY(s.state);
    QCOMPARE(s.state->pair(), (PhraseKeyPair{kPhrase, kKey}));
    QStringList texts = s.harness.visibleTexts();
    for (const char *text : {"Создание аккаунта", "Имя", "Фамилия", "Продолжить",
                             "Почти готово, осталось указать свое имя. Фамилию можно не указывать, а имя "
                             "пользователя можно задать позже в настройках."})
      QVERIFY2(texts.contains(QString::fromUtf8(text)), text);
    QCOMPARE(s.border("firstNameField"), kHairline);
    QCOMPARE(s.border("lastNameField"), kHairline);
    // An untouched first name is unmarked but still blocks the button, whereas an untouched last
    // name does not, as the rows with an empty last name show below.
    QVERIFY(!s.button()->isEnabled());
    QCOMPARE(findItem(s.button(), QStringLiteral("continueFace"))->property("color").value<QColor>(), kHairline);
    QCOMPARE(findItem(s.button(), QStringLiteral("continueLabel"))->property("color").value<QColor>(),
             QColor(QStringLiteral("#A7AAA3")));
    s.harness.savePng(QStringLiteral("complete_profile_ru"));

    // The switch happens with the view already loaded, so the texts must change in place. The
    // warnings are read at the end to cover both languages.
    AppLanguage::instance()->setEnglish();
    texts = s.harness.visibleTexts();
    for (const char *text : {"Account creation", "First name", "Last name", "Continue",
                             "Almost done - enter your name. Last name is optional, and you can set your username "
                             "later in settings."})
      QVERIFY2(texts.contains(QString::fromUtf8(text)), text);
    s.harness.savePng(QStringLiteral("complete_profile_en"));
    QCOMPARE(s.harness.warnings(), QStringList());
  }

  // Both names are trimmed before they are measured, and 60 characters is the longest valid
  // length. Two spaces, 60 letters and two spaces make 64 typed characters but count as 60, so
  // they pass. Blank input differs by field: the required first name becomes Invalid, while the
  // optional last name stays Neutral and does not block the button.
  void validationFollowsEveryKeystroke_data() {
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    QTest::addColumn<int>("firstMark");
    QTest::addColumn<int>("lastMark");
    QTest::addColumn<bool>("enabled");
    const QString a60(60, QLatin1Char('a'));
    // Marks travel as int, a type the data table and QCOMPARE handle without registering the enum
    // with the meta-type system.
    QTest::newRow("first name only spaces") << "   "
                                            << "" << int(Mark::Invalid) << int(Mark::Neutral) << false;
    QTest::newRow("first name of 60") << a60 << "" << int(Mark::Valid) << int(Mark::Neutral) << true;
    QTest::newRow("first name of 61") << a60 + "b"
                                      << "" << int(Mark::Invalid) << int(Mark::Neutral) << false;
    QTest::newRow("60 once trimmed") << "  " + a60 + "  "
                                     << "" << int(Mark::Valid) << int(Mark::Neutral) << true;
    QTest::newRow("Cyrillic names") << "Анна"
                                    << "Иванова" << int(Mark::Valid) << int(Mark::Valid) << true;
    QTest::newRow("last name of 60") << "Анна" << a60 << int(Mark::Valid) << int(Mark::Valid) << true;
    QTest::newRow("last name of 61") << "Анна" << a60 + "b" << int(Mark::Valid) << int(Mark::Invalid) << false;
    QTest::newRow("last name only spaces") << "Анна"
                                           << "   " << int(Mark::Valid) << int(Mark::Neutral) << true;
  }

  void validationFollowsEveryKeystroke() {
    QFETCH(QString, first);
    QFETCH(QString, last);
    QFETCH(int, firstMark);
    QFETCH(int, lastMark);
    QFETCH(bool, enabled);
    ProfileScreen s(refusingBaseUrl());
    s.type("firstNameField", first);
    // Leaving the field alone for an empty value tests a last name that was never touched, not one
    // that was typed and erased.
    if (!last.isEmpty())
      s.type("lastNameField", last);
    // The state keeps the text exactly as typed, with its outer spaces. Trimming affects the marks
    // and the request, not this value.
    QCOMPARE(s.state->firstName(), first);
    QCOMPARE(int(s.state->firstNameMark()), firstMark);
    QCOMPARE(int(s.state->lastNameMark()), lastMark);
    // Neutral falls through to the hairline colour, the same one an untouched field has.
    const auto colour = [](int mark) {
      return mark == int(Mark::Valid) ? kGreen : mark == int(Mark::Invalid) ? kRed : kHairline;
    };
    QCOMPARE(s.border("firstNameField"), colour(firstMark));
    QCOMPARE(s.border("lastNameField"), colour(lastMark));
    QCOMPARE(s.button()->isEnabled(), enabled);
    // No error text under the fields: the border and the button are the only signs.
    const QStringList allowed{QStringLiteral("Создание аккаунта"),
                              QStringLiteral("Имя"),
                              QStringLiteral("Фамилия"),
                              QStringLiteral("Продолжить"),
                              QStringLiteral("arrow_back"),
                              AppStrings::instance()->completeProfileHint(),
                              first,
                              last};
    for (const QString &text : s.harness.visibleTexts())
      QVERIFY2(allowed.contains(text), qPrintable(text));
  }

  // Walks one form through its changes of mark, so that each step starts from what the previous
  // one left, unlike the table above, where each row has a fresh screen.
  void theFirstKeystrokeMarksAFieldAndClearingTheLastNameUnmarksIt() {
    ProfileScreen s(refusingBaseUrl());
    s.type("firstNameField", QStringLiteral(" "));
    QCOMPARE(s.border("firstNameField"), kRed);
    // The earlier space is still in the field, so this also shows that a red field recovers once
    // its trimmed text is no longer empty.
    s.type("firstNameField", QStringLiteral("Анна"));
    QCOMPARE(s.border("firstNameField"), kGreen);
    QVERIFY(s.button()->isEnabled());
    QCOMPARE(findItem(s.button(), QStringLiteral("continueFace"))->property("color").value<QColor>(),
             QColor(QStringLiteral("#D5D6D2")));
    QCOMPARE(findItem(s.button(), QStringLiteral("continueLabel"))->property("color").value<QColor>(),
             QColor(Qt::black));

    s.type("lastNameField", QString(61, QLatin1Char('x')));
    QCOMPARE(s.border("lastNameField"), kRed);
    QVERIFY(!s.button()->isEnabled());
    s.harness.savePng(QStringLiteral("complete_profile_invalid_last_name_ru"));
    // Emptying the last name must bring back Neutral, not Invalid, and so free the button that 61
    // characters had blocked.
    s.clear("lastNameField");
    QCOMPARE(s.state->lastName(), QString());
    QCOMPARE(s.border("lastNameField"), kHairline);
    QVERIFY(s.button()->isEnabled());
  }

  // The body is compared as exact text, so the order of the keys counts, as does sending null
  // instead of an empty string. A last name of three spaces trims to nothing and is sent as null,
  // just like one never typed.
  void submitSendsTrimmedNamesAndGoesHome_data() {
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("no last name") << "  Анна  "
                                  << ""
                                  << QByteArray("{\"accountKey\":\"") + kKey.toLatin1() +
                                         "\",\"username\":null,\"firstName\":\"Анна\",\"lastName\":null}";
    QTest::newRow("last name of spaces") << "Анна"
                                         << "   "
                                         << QByteArray("{\"accountKey\":\"") + kKey.toLatin1() +
                                                "\",\"username\":null,\"firstName\":\"Анна\",\"lastName\":null}";
    QTest::newRow("both names") << "Анна"
                                << " Иванова "
                                << QByteArray("{\"accountKey\":\"") + kKey.toLatin1() +
                                       "\",\"username\":null,\"firstName\":\"Анна\",\"lastName\":\"Иванова\"}";
  }

  void submitSendsTrimmedNamesAndGoesHome() {
    QFETCH(QString, first);
    QFETCH(QString, last);
    QFETCH(QByteArray, body);
    ScriptedHttpServer server;
    server.script(QStringLiteral("/auth/complete-profile"), ScriptedReply::json(completedUser()));
    ProfileScreen s(server.baseUrl());
    s.type("firstNameField", first);
    if (!last.isEmpty())
      s.type("lastNameField", last);
    s.harness.click(s.button());
    // The request is answered through the event loop, so the path is polled. From here on the
    // checks use the router, server and storage, not the state of the screen that was left.
    QTRY_COMPARE(s.t.router.currentPath(), QStringLiteral("/home"));
    QCOMPARE(server.requestCount(), 1);
    QCOMPARE(QString::fromUtf8(server.last().body), QString::fromUtf8(body));
    const QMap<QString, QString> stored = storedSignIn(s.t);
    QCOMPARE(stored.value(QLatin1String(SecureStorageService::kUserIdKey)), QStringLiteral("31"));
    // Stored names come from the server's reply. In the "both names" row "Иванова" is sent, yet
    // the stored last name is empty because the reply says null.
    QCOMPARE(stored.value(QLatin1String(SecureStorageService::kFirstNameKey)), QStringLiteral("Анна"));
    QCOMPARE(stored.value(QLatin1String(SecureStorageService::kLastNameKey)), QString());
    QCOMPARE(stored.value(QLatin1String(SecureStorageService::kUsernameKey)), QString());
  }

  // A 409 has its own message; the other failures share the connection message. That includes a
  // 200 whose body is valid JSON but an array instead of a user object.
  void submitFailuresLeaveTheNamesAndSaySo_data() {
    QTest::addColumn<bool>("serverUp");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("ru");
    QTest::addColumn<QString>("en");
    const QString taken = QStringLiteral("Имя пользователя уже занято");
    const QString connection = QStringLiteral("Ошибка подключения к серверу");
    QTest::newRow("409") << true << 409 << QByteArray("{\"detail\": \"username taken\"}") << taken
                         << "Username already taken";
    QTest::newRow("500") << true << 500 << QByteArray("{\"detail\": \"boom\"}") << connection << "Connection error";
    // Status and reply are fillers here, since the screen is given the refusing address and never
    // reaches the scripted server.
    QTest::newRow("server down") << false << 0 << QByteArray() << connection << "Connection error";
    QTest::newRow("answer of the wrong shape")
        << true << 200 << QByteArray("[1, 2]") << connection << "Connection error";
  }

  void submitFailuresLeaveTheNamesAndSaySo() {
    QFETCH(bool, serverUp);
    QFETCH(int, status);
    QFETCH(QByteArray, reply);
    QFETCH(QString, ru);
    QFETCH(QString, en);
    ScriptedHttpServer server;
    // Scripted twice because the 409 row submits a second time after switching to English.
    server.script(QStringLiteral("/auth/complete-profile"), ScriptedReply::json(reply, status));
    server.script(QStringLiteral("/auth/complete-profile"), ScriptedReply::json(reply, status));
    ProfileScreen s(serverUp ? server.baseUrl() : refusingBaseUrl());
    s.type("firstNameField", QStringLiteral("Анна"));
    s.harness.click(s.button());
    QTRY_VERIFY(s.state->message()->isShown());
    QCOMPARE(s.state->message()->text(), ru);
    // The message may appear before the submit has fully ended, and the button is disabled while
    // submitting, so this wait must come before the button is checked.
    QTRY_VERIFY(!s.state->submitting());
    QCOMPARE(s.t.router.currentPath(), QStringLiteral("/complete-profile"));
    QCOMPARE(s.state->firstName(), QStringLiteral("Анна"));
    QVERIFY(s.button()->isEnabled());
    // A failed submit must leave storage empty, so that no half-finished sign-in is found later.
    QCOMPARE(storedSignIn(s.t), (QMap<QString, QString>()));
    QVERIFY(bottomMessageClearOf(s.harness, {QStringLiteral("continueButton")}));
    if (status == 409) {
      s.harness.savePng(QStringLiteral("complete_profile_taken_ru"));
      AppLanguage::instance()->setEnglish();
      s.harness.click(s.button());
      // Polled because the English text belongs to the second failure, which arrives after the
      // click returns.
      QTRY_COMPARE(s.state->message()->text(), en);
      QTest::qWait(200);
      s.harness.savePng(QStringLiteral("complete_profile_taken_en"));
    }
    QCOMPARE(s.harness.warnings(), QStringList());
  }

  void theButtonShowsARingWhileSubmitting() {
    ScriptedHttpServer server;
    // A held reply keeps the submit in progress for as long as the checks need. Waiting for
    // heldCount to reach 1 proves that the request has arrived before they begin.
    server.script(QStringLiteral("/auth/complete-profile"), ScriptedReply::hold());
    ProfileScreen s(server.baseUrl());
    s.type("firstNameField", QStringLiteral("Анна"));
    s.harness.click(s.button());
    QTRY_COMPARE(server.heldCount(), 1);
    QVERIFY(s.state->submitting());
    QVERIFY(!s.button()->isEnabled());
    QVERIFY(findItem(s.button(), QStringLiteral("continueRing"))->isVisible());
    QVERIFY(!findItem(s.button(), QStringLiteral("continueLabel"))->isVisible());
    QCOMPARE(findItem(s.button(), QStringLiteral("continueRing"))->width(), 22.0);
    s.harness.savePng(QStringLiteral("complete_profile_submitting"));
    // Enter in a field does not start a second request.
    QTest::keyClick(s.harness.view(), Qt::Key_Return);
    // Gives a wrongly started second request time to arrive; counting at once could miss it.
    QTest::qWait(100);
    QCOMPARE(server.requestCount(), 1);
    server.answerHeld(ScriptedReply::json(completedUser()));
    QTRY_COMPARE(s.t.router.currentPath(), QStringLiteral("/home"));
  }

  void backShowsTheSamePhraseAndCreatesNothing() {
    ProfileScreen s(refusingBaseUrl());
    s.harness.click(s.harness.find(QStringLiteral("titleBarBack")));
    QCOMPARE(s.t.router.currentPath(), QStringLiteral("/create"));
    auto *create = qobject_cast<CreatePhraseScreenState *>(s.t.router.currentState());
    QVERIFY(create);
    QCOMPARE(create->phrase(), kPhrase);
    QCOMPARE(create->accountKey(), std::optional<QString>(kKey));
    // Nothing should be written on the way back, so a late write is given 100 ms to show itself
    // before storage is compared with an empty map.
    QTest::qWait(100);
    QCOMPARE(storedSignIn(s.t), (QMap<QString, QString>()));
  }
};

// The test class is declared in a .cpp file, so the moc output for its Q_OBJECT has to be included
// after it for the slots to be found and the program to link.
QTEST_MAIN(TestCompleteProfileScreen)
#include "tst_complete_profile_screen.moc"
