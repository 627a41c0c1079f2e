/*
 * Checks the interface texts from three sides: what AppStrings returns in Russian and English, the
 * ids named in app_strings.cpp, and the contents of the two Linguist files. Texts without a
 * parameter are found through the meta-object, so a new property is picked up without being listed
 * in the loops, while the table of quoted texts fixes the exact wording. The language lives in the
 * AppLanguage singleton shared by the whole run, so init() puts it back to Russian before a test
 * switches it to English. The remaining tests cover plural forms, name shortening and the change
 * signal.
 */
#include "app_language.h"
#include "app_strings.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QMetaProperty>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QXmlStreamReader>

// Every key without a parameter, in Russian and English as the screens that show it quote it.
struct QuotedText {
  // Name of an AppStrings property, spelled exactly, because it is looked up through the
  // meta-object at run time.
  const char *key;
  const char *ru;
  const char *en;
};
// Serves two tests: everyKeyReadsAsQuoted() compares both texts of a row with the property, and
// everyKeyIsInTheTable() fails if a string property has no row. A change of wording in the
// translations therefore needs the same change here. The literals are UTF-8 and are decoded with
// fromUtf8().
static const QuotedText kQuotedTexts[] = {
    {"accountCreationTitle", "Создание аккаунта", "Account creation"},
    {"adjustPhotoHint", "Перетащите рамку и потяните за уголки, чтобы обрезать фото", "Drag the crop frame and pull the corners to crop the photo"},
    {"cancelText", "Отмена", "Cancel"},
    {"changePhoto", "Изменить фото", "Change photo"},
    {"chats", "Чаты", "Chats"},
    {"clearAction", "Очистить", "Clear"},
    {"clearHistory", "Очистить историю", "Clear history"},
    {"clearOnlyForMe", "Очистить только у себя", "Clear only for me"},
    {"completeProfileHint", "Почти готово, осталось указать свое имя. Фамилию можно не указывать, а имя пользователя можно задать позже в настройках.", "Almost done - enter your name. Last name is optional, and you can set your username later in settings."},
    {"connectionError", "Ошибка подключения к серверу", "Connection error"},
    {"connecting", "Соединение...", "Connecting..."},
    {"continueText", "Продолжить", "Continue"},
    {"copyPhrase", "Копировать фразу", "Copy phrase"},
    {"copyTextAction", "Копировать текст", "Copy text"},
    {"createAccount", "Создать аккаунт", "Create account"},
    {"cropPhoto", "Обрезать фото", "Crop photo"},
    {"deleteText", "Удалить", "Delete"},
    {"deleteChat", "Удалить чат", "Delete chat"},
    {"deletedMessage", "Удалённое сообщение", "Deleted message"},
    {"deleteForMe", "Удалить у себя", "Delete for me"},
    {"deleteOnlyForMe", "Удалить только у себя", "Delete only for me"},
    {"deletePhotoMessage", "Фото исчезнет из вашего профиля и у других пользователей", "The photo will be removed from your profile for you and other users"},
    {"deletePhotoTitle", "Удалить аватарку?", "Delete avatar?"},
    {"destructiveActionWarning", "Это нельзя будет отменить.", "This action cannot be undone."},
    {"draftLabel", "Черновик: ", "Draft: "},
    {"editAction", "Изменить", "Edit"},
    {"editedMessageLabel", "изменено", "edited"},
    {"editingMessage", "Редактирование", "Editing message"},
    {"enterPhrase", "Введите 12 слов", "Enter 12 words"},
    {"firstName", "Имя", "First name"},
    {"firstNameRequired", "Имя обязательно", "First name is required"},
    {"firstNameTooLong", "Имя не длиннее 60 символов", "First name must be 60 characters or less"},
    {"forwardAction", "Переслать", "Forward"},
    {"forwardDialogTitle", "Переслать кому", "Forward to"},
    {"invalidPhrase", "Неверная секретная фраза", "Invalid secret phrase"},
    {"invalidUsername", "Некорректное имя пользователя", "Invalid username"},
    {"language", "Язык", "Language"},
    {"lastName", "Фамилия", "Last name"},
    {"lastNameTooLong", "Фамилия не длиннее 60 символов", "Last name must be 60 characters or less"},
    {"lastSeenJustNowText", "был(а) только что", "last seen just now"},
    {"lastSeenRecentlyText", "был(а) недавно", "last seen recently"},
    {"login", "Войти", "Sign in"},
    {"logout", "Выйти из аккаунта", "Log out"},
    {"message", "Сообщение", "Message"},
    {"myProfile", "Мой профиль", "My profile"},
    {"noDialogsYet", "Диалогов пока нет", "No dialogs yet"},
    {"noSearchResults", "Ничего не найдено", "Nothing found"},
    {"noUsersFound", "Пользователи не найдены", "No users found"},
    {"notifications", "Уведомления", "Notifications"},
    {"onlineText", "в сети", "online"},
    {"pinAction", "Закрепить", "Pin"},
    {"pinMessagePrompt", "Закрепить это сообщение?", "Pin this message?"},
    {"pinnedMessage", "Закрепленное сообщение", "Pinned message"},
    {"privacy", "Конфиденциальность", "Privacy"},
    {"replyAction", "Ответить", "Reply"},
    {"retry", "Повторить", "Retry"},
    {"save", "Сохранить", "Save"},
    {"savePhraseWarning", "Сохраните эти 12 слов. Если вы их потеряете, доступ восстановить не получится.", "Save these 12 words. If you lose them, access cannot be restored."},
    {"searchPeopleHint", "Имя или username", "Name or username"},
    {"searchPlaceholder", "Поиск", "Search"},
    {"secureMessaging", "Безопасный мессенджер", "Secure messaging"},
    {"secureStorageUnavailable", "Защищённое хранилище недоступно", "Secure storage is unavailable"},
    {"selectAction", "Выделить", "Select"},
    {"settings", "Настройки", "Settings"},
    {"showOnlineStatus", "Показывать онлайн", "Show online status"},
    {"showOnlineStatusHint", "Другие пользователи будут видеть, когда вы в сети", "Other users will be able to see when you are online"},
    {"swipeLeftToCancel", "Влево - отмена", "Swipe left to cancel"},
    {"typingStatus", "печатает", "typing"},
    {"unpinAction", "Открепить", "Unpin"},
    {"updateButton", "Обновить", "Update"},
    {"updateRequiredBody", "Пожалуйста, обновите приложение, чтобы продолжить использование Zentrel.", "Please update the app to continue using Zentrel."},
    {"updateRequiredTitle", "Вышла новая версия", "New version available"},
    {"username", "Имя пользователя", "Username"},
    {"usernameAvailable", "Имя пользователя доступно", "Username is available"},
    {"usernameChecking", "Проверяем имя пользователя...", "Checking username..."},
    {"usernameOptionalHint", "Имя пользователя можно не указывать", "Username is optional"},
    {"usernameTaken", "Имя пользователя уже занято", "Username already taken"},
    {"voiceMessage", "Голосовое сообщение", "Voice message"},
    {"yourSecretPhrase", "Ваша секретная фраза", "Your secret phrase"},
    // Names of icon-only controls.
    {"backName", "Назад", "Back"},
    {"closeName", "Закрыть", "Close"},
    {"jumpToLatestName", "К последнему сообщению", "Jump to latest message"},
    {"menuName", "Меню", "Menu"},
    {"muteName", "Выключить звук", "Mute"},
    {"nextName", "Следующее", "Next"},
    {"pauseName", "Пауза", "Pause"},
    {"playName", "Воспроизвести", "Play"},
    {"playbackSpeedName", "Скорость воспроизведения", "Playback speed"},
    {"previousName", "Предыдущее", "Previous"},
    {"sendAgainName", "Отправить снова", "Send again"},
    {"sendName", "Отправить", "Send"},
    {"unmuteName", "Включить звук", "Unmute"},
    {"volumeName", "Громкость", "Volume"},
};

// One message of a Qt Linguist file: its source, its translation (each plural form), and whether
// it is marked unfinished.
struct LinguistMessage {
  QString source;
  // One entry for a plain translation, one per plural form otherwise. Empty only if the message
  // had no translation element, since an empty element still adds an empty string.
  QStringList texts;
  bool unfinished = false;
};

// Reads a Linguist file into a map from message id to message. A file that cannot be opened gives
// an empty map, and malformed XML ends the loop early with what was read so far; the caller then
// reports the absent ids as missing.
QMap<QString, LinguistMessage> readLinguistFile(const QString &path) {
  QMap<QString, LinguistMessage> messages;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return messages;
  QXmlStreamReader xml(&file);
  QString id;
  while (!xml.atEnd()) {
    // False means the end of the current element, not of the document. Going round again climbs
    // out to the parent and on to its next child, so nested contexts and messages are walked
    // without recursion; atEnd() stops the loop at the end or on an XML error.
    if (!xml.readNextStartElement())
      continue;
    if (xml.name() == QLatin1String("message")) {
      // Remembered across iterations, because source and translation are children of message that
      // arrive as later start elements and carry no id themselves.
      id = xml.attributes().value(QLatin1String("id")).toString();
    } else if (xml.name() == QLatin1String("source")) {
      messages[id].source = xml.readElementText();
    } else if (xml.name() == QLatin1String("translation")) {
      LinguistMessage &m = messages[id];
      // "unfinished", and the "vanished" or "obsolete" of ids the code dropped.
      m.unfinished = !xml.attributes().value(QLatin1String("type")).isEmpty();
      // Plural forms are elements of their own; a plain translation is text.
      QString plain;
      // Runs to the closing translation tag. The closing tag of a plural form does not reach this
      // condition, because readElementText() has already consumed it.
      while (xml.readNext() != QXmlStreamReader::EndElement || xml.name() != QLatin1String("translation")) {
        // A truncated or broken file would never deliver the closing tag, so without this exit the
        // loop would not end.
        if (xml.atEnd())
          break;
        // Between plural forms this also collects the line breaks and indentation of the file.
        // That does no harm, as plain is used only when no form was found.
        if (xml.isCharacters())
          plain += xml.text();
        else if (xml.isStartElement() && xml.name() == QLatin1String("numerusform"))
          m.texts << xml.readElementText();
      }
      if (m.texts.isEmpty())
        m.texts << plain;
    }
  }
  return messages;
}

class TestAppStrings : public QObject {
  Q_OBJECT

  AppStrings strings{AppLanguage::instance()};

private slots:
  // Qt Test runs this before each test function and each data row. Tests that end in English rely
  // on it, since their next row starts by expecting Russian.
  void init() { AppLanguage::instance()->setRussian(); }

  void startsInRussianWhateverTheSystemSays() {
    // With an English default locale, a text lookup that followed the locale instead of
    // AppLanguage would fail the last comparison.
    QLocale::setDefault(QLocale(QLocale::English));
    QVERIFY(AppLanguage::instance()->isRu());
    QCOMPARE(AppLanguage::instance()->code(), QStringLiteral("ru"));
    QCOMPARE(strings.connectionError(), QStringLiteral("Ошибка подключения к серверу"));
  }

  void everyKeyHasATextInBothLanguages() {
    const QMetaObject *meta = strings.metaObject();
    QStringList russian;
    int keys = 0;
    // Starting at propertyOffset() leaves out what QObject declares. Its objectName is a QString
    // too and is empty here, so it would fail the check and upset the count.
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
    // (invalid phrase, secure storage unavailable, retry), the connection line, the 14 names of
    // icon-only controls, the draft label and the notifications setting; the 11 keys with one are
    // operations.
    QCOMPARE(keys, 93);
    AppLanguage::instance()->setEnglish();
    int i = 0;
    // Has to visit the same properties in the same order as the first loop, because i pairs an
    // English text with the Russian one by position and advances only for string properties. A
    // text that is the same in both languages counts as untranslated.
    for (int k = meta->propertyOffset(); k < meta->propertyCount(); ++k) {
      const QMetaProperty p = meta->property(k);
      if (p.typeId() != QMetaType::QString)
        continue;
      const QString en = p.read(&strings).toString();
      QVERIFY2(!en.isEmpty(), p.name());
      QVERIFY2(en != russian.at(i++), p.name());
    }
  }

  // Compares ids in both directions: those in the code must have a finished translation in each
  // file, and those in a file must still be in the code. It reads the sources from disk, so
  // ZENTREL_TEST_SOURCES has to name a folder whose sibling is core; otherwise the first check
  // fails and prints the path it tried.
  void everyTextOfTheCodeIsTranslatedInEveryFile() {
    // The ids the code names, and for each language file what it gives them.
    const QString folder = qEnvironmentVariable("ZENTREL_TEST_SOURCES") + QStringLiteral("/../core/localization");
    QFile code(folder + QStringLiteral("/app_strings.cpp"));
    QVERIFY2(code.open(QIODevice::ReadOnly), qPrintable(code.fileName()));
    QStringList ids;
    // Matches both QT_TRID_NOOP("id") and the plural QT_TRID_N_NOOP("id"), and captures the id
    // between the quotes. The quote must follow the bracket directly, so an id passed through a
    // constant or put on the next line is not found.
    static const QRegularExpression idPattern(QStringLiteral("QT_TRID_(?:N_)?NOOP\\(\"([^\"]+)\"\\)"));
    for (const QRegularExpressionMatch &m : idPattern.globalMatch(QString::fromUtf8(code.readAll())))
      ids << m.captured(1);
    // If the pattern stopped matching, the loop over the ids would have nothing to check and would
    // pass; this lower limit prevents that.
    QVERIFY(ids.size() > 100);
    const QStringList files = QDir(folder).entryList({QStringLiteral("zentrel_*.ts")}, QDir::Files, QDir::Name);
    // The exact list is required, so a new language file has to be added here. Sorting by name
    // keeps the comparison independent of the order the file system returns.
    QCOMPARE(files, (QStringList{QStringLiteral("zentrel_en.ts"), QStringLiteral("zentrel_ru.ts")}));
    for (const QString &name : files) {
      const QMap<QString, LinguistMessage> messages = readLinguistFile(folder + QLatin1Char('/') + name);
      for (const QString &id : std::as_const(ids)) {
        const QString where = name + QStringLiteral(": ") + id;
        QVERIFY2(messages.contains(id), qPrintable(where + QStringLiteral(" is missing (run ./scripts/translations)")));
        // The map is const, so [] cannot insert an entry. It returns a copy, which the reference
        // keeps alive for the rest of the loop body.
        const LinguistMessage &m = messages[id];
        // Any type attribute counts as unfinished, so an id that the code names but the file still
        // marks as vanished fails here too.
        QVERIFY2(!m.unfinished && !m.texts.isEmpty(), qPrintable(where + QStringLiteral(" has no translation")));
        // Matches %n, the count, and %1 to %9. The check below covers each plural form on its own:
        // if the source has %n, a singular form that leaves it out fails.
        static const QRegularExpression placeholder(QStringLiteral("%(?:n|[1-9])"));
        for (const QString &text : m.texts) {
          QVERIFY2(!text.trimmed().isEmpty(), qPrintable(where + QStringLiteral(" has an empty translation")));
          // A text with a parameter keeps its place holder, or the name or count would vanish.
          for (const QRegularExpressionMatch &p : placeholder.globalMatch(m.source))
            QVERIFY2(text.contains(p.captured()), qPrintable(where + QStringLiteral(" lacks ") + p.captured()));
        }
      }
      // The other direction: an entry whose id is gone from the code fails, even if it is marked
      // vanished or obsolete, so dropped ids must be removed from the files.
      for (auto it = messages.cbegin(); it != messages.cend(); ++it)
        QVERIFY2(ids.contains(it.key()), qPrintable(name + QStringLiteral(": ") + it.key() +
                                                     QStringLiteral(" is not used (run ./scripts/translations)")));
    }
  }

  void everyKeyReadsAsQuoted_data() {
    QTest::addColumn<QString>("ru");
    QTest::addColumn<QString>("en");
    for (const QuotedText &text : kQuotedTexts)
      QTest::newRow(text.key) << QString::fromUtf8(text.ru) << QString::fromUtf8(text.en);
  }

  void everyKeyReadsAsQuoted() {
    QFETCH(QString, ru);
    QFETCH(QString, en);
    // The row's tag doubles as the property name. A misspelt key gives an invalid QVariant, which
    // reads as an empty string and so fails against the quoted text.
    const char *key = QTest::currentDataTag();
    QCOMPARE(strings.property(key).toString(), ru);
    AppLanguage::instance()->setEnglish();
    QCOMPARE(strings.property(key).toString(), en);
  }

  // Works from the properties to the table, while everyKeyReadsAsQuoted() works from the table to
  // the properties. Together they require a one-to-one match between the two sets of names.
  void everyKeyIsInTheTable() {
    // A key added without its row above would go unchecked.
    QStringList quoted;
    for (const QuotedText &text : kQuotedTexts)
      quoted << QString::fromLatin1(text.key);
    const QMetaObject *meta = strings.metaObject();
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i)
      if (meta->property(i).typeId() == QMetaType::QString)
        QVERIFY2(quoted.contains(QString::fromLatin1(meta->property(i).name())), meta->property(i).name());
  }

  // The key is the name of an invokable method taking one QString. The name is inserted as it
  // stands, without Russian case endings, which is why the expected texts read "у Анна". The
  // version label gets the same argument, since only the insertion is under test.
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
    // Calls the method by name. If no method matches, out stays empty and the comparison fails. It
    // is a lambda so that the same call can be repeated after the language switch.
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
    // A count of 1 has a sentence of its own without a number, whereas 21 and 101 below use the
    // singular noun with the number.
    QTest::newRow("1") << 1 << "Удалить это сообщение?" << "Delete this message?";
    QTest::newRow("0") << 0 << "Удалить 0 сообщений?" << "Delete 0 messages?";
    // Russian takes this form when the last digit is 2 to 4, unless the last two digits are 12 to
    // 14: 22 and 104 qualify, 12 and 112 do not.
    for (int n : {2, 3, 4, 22, 104})
      QTest::addRow("%d", n) << n << QStringLiteral("Удалить %1 сообщения?").arg(n) << QStringLiteral("Delete %1 messages?").arg(n);
    // Covers last digits 0 and 5 to 9 as well as last two digits 11 to 14. In 111 the ending 11
    // wins over the final 1, so a rule that looked only at the last digit would fail on 11, 12,
    // 14, 111 and 112.
    for (int n : {5, 11, 12, 14, 20, 111, 112})
      QTest::addRow("%d", n) << n << QStringLiteral("Удалить %1 сообщений?").arg(n) << QStringLiteral("Delete %1 messages?").arg(n);
    // English has no such form, so 21 and 101 keep the plural "messages" there.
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
    // The ellipsis is not counted in the limit: 15 kept characters plus U+2026 make 16, as long as
    // the original.
    QTest::newRow("16 cut") << "abcdefghijklmnop" << 15 << QString("abcdefghijklmno") + QChar(0x2026);
    QTest::newRow("16 with 20") << "abcdefghijklmnop" << 20 << "abcdefghijklmnop";
    // -1: called without a length, which is 15.
    QTest::newRow("15 kept by default") << "abcdefghijklmno" << -1 << "abcdefghijklmno";
    QTest::newRow("16 cut by default") << "abcdefghijklmnop" << -1 << QString("abcdefghijklmno") + QChar(0x2026);
    QTest::newRow("empty") << "" << 15 << "";
    // U+1F600 is two code units; a cut at 15 would split it at position 14/15.
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    // 14 letters put the emoji at positions 14 and 15, so the cut at 15 falls inside it. The half
    // that would fit is dropped, leaving 14 letters and the ellipsis.
    QTest::newRow("emoji at cut dropped whole")
        << QString("abcdefghijklmn") + emoji + "z" << 15 << QString("abcdefghijklmn") + QChar(0x2026);
    // 13 letters put the emoji at positions 13 and 14, so the cut at 15 falls right behind it and
    // it stays.
    QTest::newRow("emoji before cut kept whole")
        << QString("abcdefghijklm") + emoji + "yz" << 15 << QString("abcdefghijklm") + emoji + QChar(0x2026);
  }

  void truncateName() {
    QFETCH(QString, name);
    QFETCH(int, maxLength);
    QFETCH(QString, expected);
    // A negative length selects the call without the argument, so the default value itself is
    // tested and not just an explicit 15.
    QCOMPARE(maxLength < 0 ? AppStrings::truncateName(name) : AppStrings::truncateName(name, maxLength), expected);
  }

  void aSwitchNotifiesOnceAndTheSameValueNotAtAll() {
    // Created after init() has set Russian, so a change signal from that reset is not counted. The
    // spy is never cleared: the counts below are running totals, and the final 1 means the
    // repeated setEnglish() added nothing.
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

// Starts the tests with a QCoreApplication, so they run without a display.
QTEST_GUILESS_MAIN(TestAppStrings)
#include "tst_app_strings.moc"
