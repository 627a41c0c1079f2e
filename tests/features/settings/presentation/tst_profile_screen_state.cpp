/*
 * Drives a profile screen state without any view: stored values go in through the fixture's
 * store(), open() returns the loaded state, and setters or runSave() then act on it. Time for the
 * username check comes from the fixture's clock, which moves only when a test advances it, while
 * HTTP replies arrive in real time from a scripted local server, so waits for them use QTRY
 * macros. Storage must be filled, and the secure store replaced, before open(), because that is
 * when the state reads it. Results are checked in three places: the state's getters, the requests
 * the server recorded and the values left in storage.
 */
#include "app_language.h"
#include "profile_fixture.h"
#include "scripted_http_server.h"
#include "task_outcome.h"
#include "../../auth/presentation/onboarding_test_support.h"

#include <QTest>

using namespace std::chrono_literals;

namespace {

using State = UsernameValidationState;
using Keys = SecureStorageService;

// The two replies differ only in "available": a name can be well formed and still belong to
// somebody else, which the state reports as taken and not as invalid.
const QByteArray kAvailable = "{\"valid\": true, \"available\": true}";
const QByteArray kTaken = "{\"valid\": true, \"available\": false}";

// Builds the user object a save is answered with. A null pointer becomes the JSON word null, which
// is how an absent name or username is told from an empty string. Values are pasted in without
// escaping, so they must contain no quotes or backslashes.
QByteArray savedUser(const char *username, const char *first, const char *last) {
  const auto text = [](const char *value) {
    return value ? QByteArray("\"") + value + "\"" : QByteArray("null");
  };
  return "{\"userId\": 7, \"accountKey\": \"\", \"username\": " + text(username) + ", \"firstName\": " + text(first) +
         ", \"lastName\": " + text(last) + ", \"avatarUrl\": null, \"hasProfile\": true}";
}

// Counts by path, so that a request to another address cannot be mistaken for a username check.
int checks(const ScriptedHttpServer &server) {
  int count = 0;
  for (const RecordedRequest &r : server.requests())
    count += r.path == QLatin1String("/users/check-username");
  return count;
}

// A keychain that cannot be read, as when it is locked.
class LockedStore final : public SecureKeyValueStore {
public:
  // The unreachable co_return makes this a coroutine. The exception is then kept in the task and
  // comes out where the caller awaits it; without co_return the call itself would throw, before
  // there was a task to await.
  QCoro::Task<std::optional<QString>> read(const QString &) override {
    throw SecureStoreError("locked");
    co_return std::nullopt;
  }
  QCoro::Task<> write(const QString &, const QString &) override {
    throw SecureStoreError("locked");
    co_return;
  }
  QCoro::Task<> remove(const QString &) override { co_return; }
};

} // namespace

// Each test builds its own fixture, so stored values, clock and requests do not carry over. Only
// the language is shared by the process, and init() sets it again.
class TestProfileScreenState : public QObject {
  Q_OBJECT

private slots:
  // Qt Test runs this before every test function and data row. The expected messages below are
  // English texts, so they depend on it.
  void init() { AppLanguage::instance()->setEnglish(); }

  // The base URL refuses connections, so whatever the state shows here can only have come from
  // storage. The saved username counts as valid without a check.
  void loadsWhatSignInStored() {
    ProfileFixture f(refusingBaseUrl());
    QVERIFY(f.store(7, QStringLiteral("Анна"), QString(), QStringLiteral("anna_k"), QStringLiteral("/media/avatars/a.png")));
    auto state = f.open();
    QVERIFY(state);
    QCOMPARE(state->userId(), std::optional<qint64>(7));
    QCOMPARE(state->firstName(), QStringLiteral("Анна"));
    QCOMPARE(state->savedUsername(), QStringLiteral("anna_k"));
    QCOMPARE(state->usernameState(), State::valid);
    QCOMPARE(state->displayName(), QStringLiteral("Анна"));
    QCOMPARE(state->usernameLine(), QStringLiteral("@anna_k"));
    QVERIFY(!state->hasChanges());
    QVERIFY(!state->canSave());
    // Storage holds the avatar as a path on the server; the state puts the API's base URL in front
    // of it to get a loadable address.
    QCOMPARE(state->avatar()->avatarSource(), QUrl(f.t.context.api.baseUrl() + QStringLiteral("/media/avatars/a.png")));
    // With no server to deliver the picture, the header keeps the colour it has before one is
    // loaded.
    QCOMPARE(state->avatar()->headerColor(), QColor(0x4A, 0x44, 0x4B));

    // Nothing stored but the id: empty names, no username to check, no avatar.
    ProfileFixture bare(refusingBaseUrl());
    QVERIFY(awaitDone(SecureStorageService(bare.t.context).saveUserId(8)));
    auto empty = bare.open();
    QCOMPARE(empty->firstName(), QString());
    QCOMPARE(empty->usernameState(), State::idle);
    QVERIFY(!empty->avatar()->hasAvatar());
    // With neither a first nor a last name to show, the display name falls back to a fixed text
    // instead of staying blank.
    QCOMPARE(empty->displayName(), QStringLiteral("Zentrel"));
  }

  void aLockedKeychainSaysSoInsteadOfSpinning() {
    ProfileFixture f(refusingBaseUrl());
    // Has to happen before open(), which reads the store; replaced later, the lock would go
    // unnoticed.
    f.t.platform.secureStore = std::make_unique<LockedStore>();
    auto state = f.open();
    QVERIFY(state);
    QVERIFY(state->message()->isShown());
    QCOMPARE(state->message()->text(), QStringLiteral("Secure storage is unavailable"));
    QVERIFY(!state->userId());
  }

  // Every keystroke restarts the 450 ms wait. The keys fall at 0, 300, 600, 900 and 1200 ms, and
  // the loop ends at 1500, so the check is due at 1650: nothing has been sent at 1649, one request
  // goes out at 1650, and it carries only the last text.
  void oneCheck450msAfterTheLastKeystroke() {
    ScriptedHttpServer server;
    server.script(QStringLiteral("/users/check-username"), ScriptedReply::json(kAvailable));
    ProfileFixture f(server.baseUrl());
    QVERIFY(f.store(7, QStringLiteral("Анна"), QString(), QString()));
    auto state = f.open();
    for (const char *typed : {"b", "bo", "bor", "bori", "boris"}) {
      state->setUsername(QString::fromLatin1(typed));
      f.t.clock.advance(300ms);
    }
    // The pause before the request already counts as checking, so saving is off from the keystroke
    // on and not just while the server is being asked.
    QCOMPARE(state->usernameState(), State::checking);
    f.t.clock.advance(149ms);
    // The clock is simulated but the network is not: a request sent too early needs some real time
    // to reach the server and be counted.
    QTest::qWait(50);
    QCOMPARE(server.requestCount(), 0);
    f.t.clock.advance(1ms);
    QTRY_COMPARE(state->usernameState(), State::valid);
    QCOMPARE(server.requestCount(), 1);
    QCOMPARE(server.last().rawQuery, QByteArray("username=boris&excludeUserId=7"));
    QVERIFY(state->canSave());
  }

  // Holds both replies so that two checks are under way at once, then answers the older one first.
  // If its "available" were accepted, "boris2" would look free although the server is about to
  // call it taken.
  void theAnswerForAnOlderTextIsDropped() {
    ScriptedHttpServer server;
    server.script(QStringLiteral("/users/check-username"), ScriptedReply::hold());
    server.script(QStringLiteral("/users/check-username"), ScriptedReply::hold());
    ProfileFixture f(server.baseUrl());
    QVERIFY(f.store(7, QStringLiteral("Анна"), QString(), QString()));
    auto state = f.open();
    state->setUsername(QStringLiteral("boris"));
    f.t.clock.advance(450ms);
    QTRY_COMPARE(server.heldCount(), 1);
    state->setUsername(QStringLiteral("boris2"));
    f.t.clock.advance(450ms);
    QTRY_COMPARE(server.heldCount(), 2);
    server.answerHeld(ScriptedReply::json(kAvailable)); // for "boris"
    // Nothing visible should change here, so there is no condition to wait for; a fixed wait gives
    // a wrongly accepted answer time to show.
    QTest::qWait(100);
    QCOMPARE(state->usernameState(), State::checking);
    server.answerHeld(ScriptedReply::json(kTaken)); // for "boris2"
    QTRY_COMPARE(state->usernameState(), State::taken);
    QVERIFY(!state->canSave());
  }

  void localRulesRetypingAndFailedChecks() {
    ScriptedHttpServer server;
    server.script(QStringLiteral("/users/check-username"), ScriptedReply::json("{\"detail\": \"boom\"}", 500));
    ProfileFixture f(server.baseUrl());
    QVERIFY(f.store(7, QStringLiteral("Анна"), QString(), QStringLiteral("anna_k")));
    auto state = f.open();
    // Refused by the local rule at once, without asking.
    state->setUsername(QStringLiteral("an"));
    QCOMPARE(state->usernameState(), State::invalid);
    // Back to the saved name (spaces around do not matter): valid, nothing asked.
    state->setUsername(QStringLiteral(" anna_k "));
    QCOMPARE(state->usernameState(), State::valid);
    state->setUsername(QString());
    QCOMPARE(state->usernameState(), State::idle);
    // Far beyond the 450 ms wait, so a check left pending by one of the three edits above would be
    // sent now and counted.
    f.t.clock.advance(2000ms);
    QTest::qWait(50);
    QCOMPARE(checks(server), 0);
    // A check that fails counts as invalid and keeps saving off.
    state->setFirstName(QStringLiteral("Анна К."));
    // Passes the local rule, unlike "an", so the server is asked and answers 500.
    state->setUsername(QStringLiteral("anna_kk"));
    f.t.clock.advance(450ms);
    QTRY_COMPARE(state->usernameState(), State::invalid);
    QVERIFY(!state->canSave());
  }

  // Qt Test pairs this with the test of the same name and runs that test once per row. Bodies are
  // compared as whole strings, so the order of the keys and the lack of spaces matter.
  void theSaveSendsTrimmedValuesAndStoresTheAnswer_data() {
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    QTest::addColumn<QString>("username");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QByteArray>("answer");
    QTest::newRow("empty last name and username are sent as absent")
        << " Анна К " << "  " << ""
        << QByteArray(R"({"userId":7,"username":null,"firstName":"Анна К","lastName":null})")
        << savedUser(nullptr, "Анна К", nullptr);
    QTest::newRow("all three") << "Анна" << " Иванова " << " anna_k "
                               << QByteArray(R"({"userId":7,"username":"anna_k","firstName":"Анна","lastName":"Иванова"})")
                               << savedUser("anna_k", "Анна", "Иванова");
  }

  // What is typed differs from what is stored by real text as well as by spaces, so there is
  // something to save. Neither username needs the server: an empty one is idle and " anna_k "
  // trims to the saved one, so canSave() holds at once and the save is the only request.
  void theSaveSendsTrimmedValuesAndStoresTheAnswer() {
    QFETCH(QString, first);
    QFETCH(QString, last);
    QFETCH(QString, username);
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, answer);
    ScriptedHttpServer server;
    server.script(QStringLiteral("/users/update-profile"), ScriptedReply::json(answer));
    ProfileFixture f(server.baseUrl());
    QVERIFY(f.store(7, QStringLiteral("Анна"), QStringLiteral("Петрова"), QStringLiteral("anna_k")));
    auto state = f.open();
    state->setFirstName(first);
    state->setLastName(last);
    state->setUsername(username);
    QVERIFY(state->canSave());
    AWAIT_OK(save, state->runSave());
    QCOMPARE(server.requestCount(), 1);
    QCOMPARE(server.last().path, QStringLiteral("/users/update-profile"));
    QCOMPARE(QString::fromUtf8(server.last().body), QString::fromUtf8(body));
    QCOMPARE(f.stored(Keys::kFirstNameKey), std::optional<QString>(state->savedFirstName()));
    QCOMPARE(f.stored(Keys::kLastNameKey), std::optional<QString>(state->savedLastName()));
    // In the row without a username the stored value equals an empty string, not a missing entry.
    QCOMPARE(f.stored(Keys::kUsernameKey), std::optional<QString>(state->savedUsername()));
    QCOMPARE(state->firstName(), state->savedFirstName());
    QCOMPARE(state->lastName(), state->savedLastName());
    QCOMPARE(state->usernameState(), username.trimmed().isEmpty() ? State::idle : State::valid);
    QVERIFY(!state->saving());
    QVERIFY(!state->hasChanges());
  }

  // The username is to blame only for a 409 (taken) or a 422 with the detail "Invalid username"
  // (invalid). After the other failures, including a 200 whose body is not an object, "anna_k"
  // stays valid. A status of 0 stands for no server at all.
  void saveFailures_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("state");
    QTest::newRow("409") << 409 << QByteArray(R"({"detail": "Username already taken"})") << int(State::taken);
    QTest::newRow("invalid username") << 422 << QByteArray(R"({"detail": "Invalid username"})") << int(State::invalid);
    QTest::newRow("another 422") << 422 << QByteArray(R"({"detail": "First name is required"})") << int(State::valid);
    QTest::newRow("500") << 500 << QByteArray("oops") << int(State::valid);
    QTest::newRow("no server") << 0 << QByteArray() << int(State::valid);
    QTest::newRow("wrong shape") << 200 << QByteArray("[]") << int(State::valid);
  }

  void saveFailures() {
    QFETCH(int, status);
    QFETCH(QByteArray, reply);
    QFETCH(int, state);
    ScriptedHttpServer server;
    server.script(QStringLiteral("/users/update-profile"), ScriptedReply::json(reply, status));
    // For status 0 the fixture gets an address that refuses connections; the scripted server is
    // then unused, hence the condition on the request count below.
    ProfileFixture f(status ? server.baseUrl() : refusingBaseUrl());
    QVERIFY(f.store(7, QStringLiteral("Анна"), QString(), QStringLiteral("anna_k")));
    auto profile = f.open();
    profile->setFirstName(QStringLiteral("Аня"));
    AWAIT_OK(save, profile->runSave());
    if (status)
      QCOMPARE(server.requestCount(), 1);
    QCOMPARE(int(profile->usernameState()), state);
    // A failed save loses nothing: the typed name stays in the field for another try, while the
    // saved name and storage keep the old one.
    QCOMPARE(profile->firstName(), QStringLiteral("Аня"));
    QCOMPARE(profile->savedFirstName(), QStringLiteral("Анна"));
    QVERIFY(!profile->saving());
    QVERIFY(!profile->message()->isShown());
    QCOMPARE(f.stored(Keys::kFirstNameKey), std::optional<QString>(QStringLiteral("Анна")));
  }

  // Changes are judged on trimmed text, so "  Анна " equals the stored "Анна". runSave() sends
  // nothing then, but both name fields count as touched afterwards.
  void spacesAloneAreNoChange() {
    ScriptedHttpServer server;
    ProfileFixture f(server.baseUrl());
    QVERIFY(f.store(7, QStringLiteral("Анна"), QStringLiteral("Петрова"), QString()));
    auto state = f.open();
    state->setFirstName(QStringLiteral("  Анна "));
    state->setLastName(QStringLiteral("Петрова "));
    QVERIFY(!state->hasChanges());
    QVERIFY(!state->canSave());
    AWAIT_OK(save, state->runSave());
    QCOMPARE(server.requestCount(), 0);
    QVERIFY(state->firstNameTouched() && state->lastNameTouched());
  }

  // A first runSave() with an empty first name is what makes the note appear; it is blank before.
  // Once a name is typed canSave() turns true even without an id, and it is runSave() that stops
  // before sending.
  void withoutAUserIdASaveOnlyShowsTheErrors() {
    ScriptedHttpServer server;
    ProfileFixture f(server.baseUrl());
    QVERIFY(f.store(std::nullopt, QString(), QString(), QString()));
    auto state = f.open();
    QCOMPARE(state->firstNameField().note, QString());
    AWAIT_OK(first, state->runSave());
    QCOMPARE(state->firstNameField().note, QStringLiteral("First name is required"));
    state->setFirstName(QStringLiteral("Анна"));
    QVERIFY(state->canSave());
    AWAIT_OK(second, state->runSave());
    QCOMPARE(server.requestCount(), 0);
  }

  // The reply is held, so the name can be edited between request and answer. The answer updates
  // the saved name to "Аня" but leaves the newer "Анюта" in the field, and the difference between
  // them makes saving possible again.
  void whatIsTypedDuringASaveIsKept() {
    ScriptedHttpServer server;
    server.script(QStringLiteral("/users/update-profile"), ScriptedReply::hold());
    ProfileFixture f(server.baseUrl());
    QVERIFY(f.store(7, QStringLiteral("Анна"), QString(), QString()));
    auto state = f.open();
    state->setFirstName(QStringLiteral("Аня"));
    // Started without waiting: the test has to go on and answer the held request itself, or the
    // save would not finish.
    auto save = startTask(state->runSave());
    QTRY_COMPARE(server.heldCount(), 1);
    QVERIFY(state->saving());
    QVERIFY(!state->canSave());
    state->setFirstName(QStringLiteral("Анюта"));
    server.answerHeld(ScriptedReply::json(savedUser(nullptr, "Аня", nullptr)));
    QTRY_VERIFY(save->done);
    QCOMPARE(state->savedFirstName(), QStringLiteral("Аня"));
    QCOMPARE(state->firstName(), QStringLiteral("Анюта"));
    QVERIFY(state->canSave());
  }
};

// The class is declared in a .cpp file, so the moc output has to be included after it; without it
// the Q_OBJECT parts would not link.
QTEST_MAIN(TestProfileScreenState)
#include "tst_profile_screen_state.moc"
