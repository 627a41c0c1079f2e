#include "app_language.h"
#include "app_strings.h"

#include <QMetaProperty>
#include <QSignalSpy>
#include <QTest>

class TestAppStrings : public QObject {
  Q_OBJECT

  AppStrings strings{AppLanguage::instance()};

private slots:
  void init() { AppLanguage::instance()->setRussian(); }

  void startsInRussianWhateverTheSystemSays() {
    QLocale::setDefault(QLocale(QLocale::English));
    QVERIFY(AppLanguage::instance()->isRu());
    QCOMPARE(AppLanguage::instance()->code(), QStringLiteral("ru"));
    QCOMPARE(strings.connectionError(), QStringLiteral("Ошибка подключения к серверу"));
  }

  void everyKeyHasATextInBothLanguages() {
    const QMetaObject *meta = strings.metaObject();
    QStringList russian;
    int keys = 0;
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
      const QMetaProperty p = meta->property(i);
      if (p.typeId() != QMetaType::QString)
        continue;
      ++keys;
      const QString ru = p.read(&strings).toString();
      QVERIFY2(!ru.isEmpty(), p.name());
      russian << ru;
    }
    // The 73 keys without a parameter are properties, and so are the three onboarding messages
    // (invalid phrase, secure storage unavailable, retry); the 11 keys with one are operations.
    QCOMPARE(keys, 76);
    AppLanguage::instance()->setEnglish();
    int i = 0;
    for (int k = meta->propertyOffset(); k < meta->propertyCount(); ++k) {
      const QMetaProperty p = meta->property(k);
      if (p.typeId() != QMetaType::QString)
        continue;
      const QString en = p.read(&strings).toString();
      QVERIFY2(!en.isEmpty(), p.name());
      QVERIFY2(en != russian.at(i++), p.name());
    }
  }

  void parametrisedTexts_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("ru");
    QTest::addColumn<QString>("en");
    QTest::newRow("clearForMeAndPeer") << "clearForMeAndPeer" << "Очистить у меня и Анна" << "Clear for me and Анна";
    QTest::newRow("clearHistoryPrompt") << "clearHistoryPrompt" << "Вы точно хотите очистить историю чата с Анна?"
                                        << "Are you sure you want to clear your chat history with Анна?";
    QTest::newRow("deleteChatPrompt") << "deleteChatPrompt" << "Вы точно хотите удалить всю переписку с Анна?"
                                      << "Are you sure you want to delete your entire chat with Анна?";
    QTest::newRow("deleteForMeAndUser") << "deleteForMeAndUser" << "Удалить у меня и у Анна" << "Delete for me and Анна";
    QTest::newRow("forwardedFrom") << "forwardedFrom" << "Переслано от Анна" << "Forwarded from Анна";
    QTest::newRow("replyToUser") << "replyToUser" << "В ответ Анна" << "Reply to Анна";
    QTest::newRow("versionLabel") << "versionLabel" << "Версия Анна" << "Version Анна";
  }

  void parametrisedTexts() {
    QFETCH(QString, key);
    QFETCH(QString, ru);
    QFETCH(QString, en);
    auto call = [&] {
      QString out;
      QMetaObject::invokeMethod(&strings, key.toLatin1().constData(), Q_RETURN_ARG(QString, out),
                                Q_ARG(QString, QStringLiteral("Анна")));
      return out;
    };
    QCOMPARE(call(), ru);
    AppLanguage::instance()->setEnglish();
    QCOMPARE(call(), en);
  }

  void deleteMessagesPrompt_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("ru");
    QTest::addColumn<QString>("en");
    QTest::newRow("1") << 1 << "Удалить это сообщение?" << "Delete this message?";
    QTest::newRow("0") << 0 << "Удалить 0 сообщений?" << "Delete 0 messages?";
    for (int n : {2, 3, 4, 22, 104})
      QTest::addRow("%d", n) << n << QStringLiteral("Удалить %1 сообщения?").arg(n) << QStringLiteral("Delete %1 messages?").arg(n);
    for (int n : {5, 11, 12, 14, 20, 111, 112})
      QTest::addRow("%d", n) << n << QStringLiteral("Удалить %1 сообщений?").arg(n) << QStringLiteral("Delete %1 messages?").arg(n);
    for (int n : {21, 101})
      QTest::addRow("%d", n) << n << QStringLiteral("Удалить %1 сообщение?").arg(n) << QStringLiteral("Delete %1 messages?").arg(n);
  }

  void deleteMessagesPrompt() {
    QFETCH(int, count);
    QFETCH(QString, ru);
    QFETCH(QString, en);
    QCOMPARE(strings.deleteMessagesPrompt(count), ru);
    AppLanguage::instance()->setEnglish();
    QCOMPARE(strings.deleteMessagesPrompt(count), en);
  }

  void truncateName_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("maxLength");
    QTest::addColumn<QString>("expected");
    QTest::newRow("15 kept") << "abcdefghijklmno" << 15 << "abcdefghijklmno";
    QTest::newRow("16 cut") << "abcdefghijklmnop" << 15 << QString("abcdefghijklmno") + QChar(0x2026);
    QTest::newRow("16 with 20") << "abcdefghijklmnop" << 20 << "abcdefghijklmnop";
    QTest::newRow("empty") << "" << 15 << "";
    // U+1F600 is two code units; a cut at 15 would split it at position 14/15.
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    QTest::newRow("emoji at cut dropped whole")
        << QString("abcdefghijklmn") + emoji + "z" << 15 << QString("abcdefghijklmn") + QChar(0x2026);
    QTest::newRow("emoji before cut kept whole")
        << QString("abcdefghijklm") + emoji + "yz" << 15 << QString("abcdefghijklm") + emoji + QChar(0x2026);
  }

  void truncateName() {
    QFETCH(QString, name);
    QFETCH(int, maxLength);
    QFETCH(QString, expected);
    QCOMPARE(AppStrings::truncateName(name, maxLength), expected);
  }

  void aSwitchNotifiesOnceAndTheSameValueNotAtAll() {
    QSignalSpy changed(&strings, &AppStrings::changed);
    AppLanguage::instance()->setRussian();
    QCOMPARE(changed.count(), 0);
    AppLanguage::instance()->setEnglish();
    QCOMPARE(changed.count(), 1);
    QCOMPARE(strings.secureMessaging(), QStringLiteral("Secure messaging"));
    AppLanguage::instance()->setEnglish();
    QCOMPARE(changed.count(), 1);
  }
};

QTEST_GUILESS_MAIN(TestAppStrings)
#include "tst_app_strings.moc"
