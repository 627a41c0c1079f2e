/*
 * Checks how locally kept message edits are read from a stored JSON string and written back. The
 * table feeds one stored value per row to decode and flattens the resulting entries into a line of
 * text. The other test takes a store through encode, retainedFor and persistedValue, then builds
 * one by insertion. Each test makes its own store, so the order of the tests does not matter.
 */
#include "local_message_edits.h"

#include <QTest>

Q_DECLARE_METATYPE(std::optional<QString>)

class TestLocalMessageEdits : public QObject {
  Q_OBJECT

private slots:
  void storageKey() {
    QCOMPARE(LocalMessageEdits::storageKey(17, 42), QStringLiteral("zentrel_edited_messages:17_42"));
    // Without an own user id the first half of the key is 0.
    QCOMPARE(LocalMessageEdits::storageKey(std::nullopt, 42), QStringLiteral("zentrel_edited_messages:0_42"));
  }

  void decoding_data() {
    QTest::addColumn<std::optional<QString>>("value");
    QTest::addColumn<QString>("entries"); // "id=text@editedAt" joined by ";"
    const auto v = [](const char *text) { return std::optional<QString>(QString::fromUtf8(text)); };
    QTest::newRow("absent") << std::optional<QString>() << "";
    QTest::newRow("empty text") << v("") << "";
    // Id 9 stands before 5 in the JSON and in the result: entries keep document order, not id
    // order.
    QTest::newRow("two entries in order")
        << v(R"({"9":{"text":"b","editedAt":"t2"},"5":{"text":"a","editedAt":"t1"}})") << "9=b@t2;5=a@t1";
    QTest::newRow("empty editedAt skipped") << v(R"({"5":{"text":"a","editedAt":""}})") << "";
    QTest::newRow("null text skipped") << v(R"({"5":{"text":null,"editedAt":"t"},"6":{"text":"b","editedAt":"t"}})")
                                       << "6=b@t";
    QTest::newRow("missing member skipped") << v(R"({"5":{"text":"a"}})") << "";
    QTest::newRow("key not an integer skipped")
        << v(R"({"x5":{"text":"a","editedAt":"t"},"7":{"text":"c","editedAt":"t"}})") << "7=c@t";
    QTest::newRow("key 1.5 skipped") << v(R"({"1.5":{"text":"a","editedAt":"t"}})") << "";
    QTest::newRow("value not an object skipped") << v(R"({"5":"a","6":{"text":"b","editedAt":"t"}})") << "6=b@t";
    QTest::newRow("negative id kept") << v(R"({"-3":{"text":"a","editedAt":"t"}})") << "-3=a@t";
    // A wrongly typed member voids the whole value: entry 6 is well formed and comes first, yet
    // nothing is read. A null or missing member costs only its own entry.
    QTest::newRow("text of another type spoils all")
        << v(R"({"6":{"text":"b","editedAt":"t"},"5":{"text":1,"editedAt":"t"}})") << "";
    QTest::newRow("editedAt of another type spoils all") << v(R"({"5":{"text":"a","editedAt":false}})") << "";
    QTest::newRow("not JSON") << v("{oops") << "";
    QTest::newRow("not an object") << v(R"([{"text":"a","editedAt":"t"}])") << "";
    QTest::newRow("unicode") << v(R"({"5":{"text":"привет 🙂","editedAt":"t"}})") << "5=привет 🙂@t";
  }
  void decoding() {
    QFETCH(std::optional<QString>, value);
    QFETCH(QString, entries);
    QStringList read;
    const LocalMessageEdits store = LocalMessageEdits::decode(value);
    for (const LocalMessageEdits::Entry &e : store.entries())
      read << QStringLiteral("%1=%2@%3").arg(e.messageId).arg(e.edit.text, e.edit.editedAt);
    QCOMPARE(read.join(QLatin1Char(';')), entries);
  }

  void encodingPruningAndPersisting() {
    // (Escaped quotes are spelled out: the meta-object compiler misreads them inside raw strings.)
    const QString stored = QStringLiteral(
        "{\"9\":{\"text\":\"b \\\"q\\\"\",\"editedAt\":\"t2\"},\"5\":{\"text\":\"a\",\"editedAt\":\"t1\"}}");
    const LocalMessageEdits store = LocalMessageEdits::decode(stored);
    QCOMPARE(store.value(9)->text, QStringLiteral("b \"q\""));
    // Exact equality also pins the entry order, the compact form and the escaped quotes.
    QCOMPARE(store.encode(), stored);
    QCOMPARE(LocalMessageEdits::decode(store.encode()), store);

    // Id 77 is not in the store and adds nothing; 9 is not listed and goes.
    const LocalMessageEdits pruned = store.retainedFor({5, 77});
    QCOMPARE(pruned.size(), 1);
    QCOMPARE(pruned.value(5), (LocalMessageEdit{QStringLiteral("a"), QStringLiteral("t1")}));
    QCOMPARE(pruned.persistedValue(), QStringLiteral(R"({"5":{"text":"a","editedAt":"t1"}})"));
    // With no entries left there is no value to store, rather than an empty object.
    QCOMPARE(store.retainedFor({}).persistedValue(), std::nullopt);

    LocalMessageEdits edits;
    edits.insert(3, {QStringLiteral("x"), QStringLiteral("t")});
    edits.insert(4, {QStringLiteral("y"), QStringLiteral("t")});
    // A second insert for id 3 replaces its text but keeps its place before 4.
    edits.insert(3, {QStringLiteral("z"), QStringLiteral("t")});
    QCOMPARE(edits.encode(), QStringLiteral(R"({"3":{"text":"z","editedAt":"t"},"4":{"text":"y","editedAt":"t"}})"));
  }
};

QTEST_GUILESS_MAIN(TestLocalMessageEdits)
#include "tst_local_message_edits.moc"
