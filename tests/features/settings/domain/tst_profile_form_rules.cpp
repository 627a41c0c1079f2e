/*
 * Checks the rules of the profile form and the look derived from them. The first tests cover plain
 * rules: which names are valid, how many characters remain and what title a profile shows. The
 * later ones feed a field's text, focus and state into the look functions and compare note,
 * colours and border. Notes are expected in the current application language, which is global, so
 * each test starts from English.
 */
#include "app_language.h"
#include "profile_field_look.h"
#include "profile_form_rules.h"

#include <QTest>

namespace {
using State = UsernameValidationState;
namespace Look = ProfileFieldLook;
} // namespace

class TestProfileFormRules : public QObject {
  Q_OBJECT

private slots:
  // One test below switches to Russian and does not switch back; without this reset the English
  // notes of the tests after it would not match.
  void init() { AppLanguage::instance()->setEnglish(); }

  void usernameRule_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("valid");
    // The length limits are 4 and 32, both included, and each is tested on either side. One
    // leading letter plus 31 more makes the 32.
    QTest::newRow("three letters") << "abc" << false;
    QTest::newRow("four letters") << "abcd" << true;
    QTest::newRow("32 characters") << "a" + QString(31, QLatin1Char('b')) << true;
    QTest::newRow("33 characters") << "a" + QString(32, QLatin1Char('b')) << false;
    QTest::newRow("underscore first") << "_abcd" << false;
    QTest::newRow("underscore last") << "abcd_" << false;
    QTest::newRow("underscore inside") << "ab_cd" << true;
    QTest::newRow("digit first") << "1abcd" << false;
    QTest::newRow("digits after a letter") << "a1234" << true;
    QTest::newRow("hyphen") << "ab-cd" << false;
    // Only unaccented Latin letters count, so a general "is a letter" test would wrongly accept
    // this row and the next.
    QTest::newRow("Cyrillic") << "абвгд" << false;
    QTest::newRow("accented Latin") << "abcdé" << false;
    QTest::newRow("spaces around are trimmed") << "  Qwerty_1 " << true;
    QTest::newRow("space inside") << "ab cd" << false;
    QTest::newRow("empty") << "" << false;
  }

  void usernameRule() {
    QFETCH(QString, name);
    QFETCH(bool, valid);
    QCOMPARE(ProfileFormRules::isValidUsername(name), valid);
  }

  void initialUsernameState() {
    // Blank text is idle rather than invalid because the username is optional. A well-formed name
    // starts as valid straight away, without passing through the checking state.
    QCOMPARE(ProfileFormRules::initialUsernameState(QString()), State::idle);
    QCOMPARE(ProfileFormRules::initialUsernameState(QStringLiteral("  ")), State::idle);
    QCOMPARE(ProfileFormRules::initialUsernameState(QStringLiteral("anna_k")), State::valid);
    QCOMPARE(ProfileFormRules::initialUsernameState(QStringLiteral("an")), State::invalid);
  }

  void namesAndCounters() {
    const QString a60(60, QLatin1Char('a'));
    // The limit of 60 applies after trimming: this text is 63 characters long and still passes.
    QVERIFY(ProfileFormRules::firstNameValid(QStringLiteral("  ") + a60 + QStringLiteral(" ")));
    QVERIFY(!ProfileFormRules::firstNameValid(a60 + QLatin1Char('b')));
    QVERIFY(!ProfileFormRules::firstNameValid(QStringLiteral("   ")));
    // Unlike the first name, the last name may be empty; the upper limit is the same.
    QVERIFY(ProfileFormRules::lastNameValid(QString()));
    QVERIFY(!ProfileFormRules::lastNameValid(a60 + QLatin1Char('b')));
    // The counter counts what is typed, spaces included, and stops at 0.
    QCOMPARE(ProfileFormRules::remainingCharacters(QStringLiteral(" Анна ")), 54);
    // 60 - 120 would be -60, so the counter is clamped. In the line above, four letters and two
    // spaces leave 60 - 6 = 54.
    QCOMPARE(ProfileFormRules::remainingCharacters(a60 + a60), 0);
  }

  void displayName_data() {
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    QTest::addColumn<QString>("username");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("line");
    // The title uses the trimmed names first, then the username, then a fixed text. A missing part
    // leaves no stray space, as the next row shows.
    QTest::newRow("both names") << " Анна " << " Иванова " << "anna" << "Анна Иванова" << "@anna";
    QTest::newRow("last name only") << "" << "Иванова" << "" << "Иванова" << "";
    // The title keeps the capitals as typed, while the line below it is put in lower case; both
    // are trimmed.
    QTest::newRow("username with capitals") << " " << "" << " Anna_K " << "@Anna_K" << "@anna_k";
    QTest::newRow("nothing") << "" << "" << "" << "Zentrel" << "";
  }

  void displayName() {
    QFETCH(QString, first);
    QFETCH(QString, last);
    QFETCH(QString, username);
    QFETCH(QString, title);
    QFETCH(QString, line);
    QCOMPARE(ProfileFormRules::displayName(first, last, username), title);
    QCOMPARE(ProfileFormRules::usernameLine(username), line);
  }

  void nameFieldLooks() {
    // Untouched: no error even when empty; focus makes the border blue.
    Look::NameField look = Look::firstName(QString(), false, true);
    QCOMPARE(look.note.text, QString());
    QCOMPARE(look.border, Look::kFocusBlue);
    QCOMPARE(look.remaining, 60);
    // The first flag says the field has been touched, the second that it has focus. The error
    // outranks focus, so the border is red, not blue. The counter turns red too, although only two
    // characters are used.
    look = Look::firstName(QStringLiteral("  "), true, true);
    QCOMPARE(look.note, (Look::Note{QStringLiteral("First name is required"), Look::kRed}));
    QCOMPARE(look.border, Look::kRed);
    QCOMPARE(look.counterColor, Look::kRed);
    look = Look::firstName(QString(61, QLatin1Char('x')), true, false);
    QCOMPARE(look.note.text, QStringLiteral("First name must be 60 characters or less"));
    QCOMPARE(look.remaining, 0);
    look = Look::lastName(QString(61, QLatin1Char('x')), true, false);
    QCOMPARE(look.note.text, QStringLiteral("Last name must be 60 characters or less"));
    // An empty last name is no error even once touched, so border and counter keep their neutral
    // greys.
    look = Look::lastName(QString(), true, false);
    QCOMPARE(look.note.text, QString());
    QCOMPARE(look.border, Look::kBorderGrey);
    QCOMPARE(look.counterColor, Look::kNoteGrey);
    AppLanguage::instance()->setRussian();
    // The language is read when the look is computed, so a look made after the switch has the
    // Russian note.
    QCOMPARE(Look::firstName(QString(), true, false).note.text, QStringLiteral("Имя обязательно"));
  }

  // The note under the username field: the first matching row of its table wins.
  void usernameNote_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("focused");
    // The state travels as an int, which needs no metatype declaration for the enum; the test
    // casts it back.
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("note");
    QTest::addColumn<QColor>("noteColor");
    QTest::addColumn<QColor>("border");
    // An invalid colour stands in where no note is shown. It is never compared, because the test
    // skips the colour of an empty note.
    const QColor none;
    // Focus does not turn this border blue as it does for the name fields; an empty username stays
    // grey.
    QTest::newRow("focused and empty") << "" << true << int(State::idle) << "Username is optional" << Look::kNoteGrey
                                       << Look::kBorderGrey;
    QTest::newRow("empty") << "" << false << int(State::idle) << "" << none << Look::kBorderGrey;
    // The text is trimmed before it is compared with the saved name. The user's own name is not
    // announced as available, and its green border lasts only while the field has focus, as the
    // next row shows.
    QTest::newRow("the saved name, focused") << " anna " << true << int(State::valid) << "" << none << Look::kGreen;
    QTest::newRow("the saved name") << "anna" << false << int(State::valid) << "" << none << Look::kBorderGrey;
    // A changed valid name keeps its green border without focus and loses only the note.
    QTest::newRow("valid, not focused") << "boris" << false << int(State::valid) << "" << none << Look::kGreen;
    QTest::newRow("valid") << "boris" << true << int(State::valid) << "Username is available" << Look::kGreen
                           << Look::kGreen;
    // An error stays readable after focus has left the field, unlike the available and checking
    // notes.
    QTest::newRow("taken, not focused")
        << "boris" << false << int(State::taken) << "Username already taken" << Look::kRed << Look::kRed;
    QTest::newRow("invalid") << "bo" << true << int(State::invalid) << "Invalid username" << Look::kRed << Look::kRed;
    QTest::newRow("checking") << "boris" << true << int(State::checking) << "Checking username..." << Look::kOrange
                              << Look::kOrange;
    // The orange border remains while the check runs, even though the note is hidden without
    // focus.
    QTest::newRow("checking, not focused") << "boris" << false << int(State::checking) << "" << none << Look::kOrange;
  }

  void usernameNote() {
    QFETCH(QString, text);
    QFETCH(bool, focused);
    QFETCH(int, state);
    QFETCH(QString, note);
    QFETCH(QColor, noteColor);
    QFETCH(QColor, border);
    const QString saved = QStringLiteral("anna");
    const Look::Note shown = Look::usernameNote(text, saved, focused, State(state));
    QCOMPARE(shown.text, note);
    if (!note.isEmpty())
      QCOMPARE(shown.color, noteColor);
    // The border is compared for each row, with or without a note, since it is worked out
    // separately from the same four inputs.
    QCOMPARE(Look::usernameBorder(text, saved, focused, State(state)), border);
  }
};

QTEST_MAIN(TestProfileFormRules)
#include "tst_profile_form_rules.moc"
