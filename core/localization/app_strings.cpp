#include "app_strings.h"

#include "app_language.h"
#include "russian_plural.h"

#include <QQmlEngine>

AppStrings::AppStrings(AppLanguage *language, QObject *parent) : QObject(parent), m_language(language) {
  connect(m_language, &AppLanguage::localeChanged, this, &AppStrings::changed);
}

AppStrings *AppStrings::instance() {
  static auto *strings = new AppStrings(AppLanguage::instance());
  return strings;
}

AppStrings *AppStrings::create(QQmlEngine *, QJSEngine *) {
  auto *strings = instance();
  QQmlEngine::setObjectOwnership(strings, QQmlEngine::CppOwnership);
  return strings;
}

bool AppStrings::isRu() const { return m_language->isRu(); }

QString AppStrings::pick(const char *ru, const char *en) const {
  return QString::fromUtf8(isRu() ? ru : en);
}

QString AppStrings::accountCreationTitle() const { return pick("Создание аккаунта", "Account creation"); }
QString AppStrings::adjustPhotoHint() const { return pick("Перетащите рамку и потяните за уголки, чтобы обрезать фото", "Drag the crop frame and pull the corners to crop the photo"); }
QString AppStrings::cancelText() const { return pick("Отмена", "Cancel"); }
QString AppStrings::changePhoto() const { return pick("Изменить фото", "Change photo"); }
QString AppStrings::chats() const { return pick("Чаты", "Chats"); }
QString AppStrings::clearAction() const { return pick("Очистить", "Clear"); }
QString AppStrings::clearHistory() const { return pick("Очистить историю", "Clear history"); }
QString AppStrings::clearOnlyForMe() const { return pick("Очистить только у себя", "Clear only for me"); }
QString AppStrings::completeProfileHint() const { return pick("Почти готово, осталось указать свое имя. Фамилию можно не указывать, а имя пользователя можно задать позже в настройках.", "Almost done - enter your name. Last name is optional, and you can set your username later in settings."); }
QString AppStrings::connectionError() const { return pick("Ошибка подключения к серверу", "Connection error"); }
QString AppStrings::connecting() const {
  return pick("Соединение...", "Connecting...");
}
QString AppStrings::continueText() const { return pick("Продолжить", "Continue"); }
QString AppStrings::copyPhrase() const { return pick("Копировать фразу", "Copy phrase"); }
QString AppStrings::copyTextAction() const { return pick("Копировать текст", "Copy text"); }
QString AppStrings::createAccount() const { return pick("Создать аккаунт", "Create account"); }
QString AppStrings::cropPhoto() const { return pick("Обрезать фото", "Crop photo"); }
QString AppStrings::deleteText() const { return pick("Удалить", "Delete"); }
QString AppStrings::deleteChat() const { return pick("Удалить чат", "Delete chat"); }
QString AppStrings::deletedMessage() const { return pick("Удалённое сообщение", "Deleted message"); }
QString AppStrings::deleteForMe() const { return pick("Удалить у себя", "Delete for me"); }
QString AppStrings::deleteOnlyForMe() const { return pick("Удалить только у себя", "Delete only for me"); }
QString AppStrings::deletePhotoMessage() const { return pick("Фото исчезнет из вашего профиля и у других пользователей", "The photo will be removed from your profile for you and other users"); }
QString AppStrings::deletePhotoTitle() const { return pick("Удалить аватарку?", "Delete avatar?"); }
QString AppStrings::destructiveActionWarning() const { return pick("Это нельзя будет отменить.", "This action cannot be undone."); }
QString AppStrings::draftLabel() const { return pick("Черновик: ", "Draft: "); }
QString AppStrings::editAction() const { return pick("Изменить", "Edit"); }
QString AppStrings::editedMessageLabel() const { return pick("изменено", "edited"); }
QString AppStrings::editingMessage() const { return pick("Редактирование", "Editing message"); }
QString AppStrings::enterPhrase() const { return pick("Введите 12 слов", "Enter 12 words"); }
QString AppStrings::firstName() const { return pick("Имя", "First name"); }
QString AppStrings::firstNameRequired() const { return pick("Имя обязательно", "First name is required"); }
QString AppStrings::firstNameTooLong() const { return pick("Имя не длиннее 60 символов", "First name must be 60 characters or less"); }
QString AppStrings::forwardAction() const { return pick("Переслать", "Forward"); }
QString AppStrings::forwardDialogTitle() const { return pick("Переслать кому", "Forward to"); }
QString AppStrings::invalidPhrase() const { return pick("Неверная секретная фраза", "Invalid secret phrase"); }
QString AppStrings::invalidUsername() const { return pick("Некорректное имя пользователя", "Invalid username"); }
QString AppStrings::language() const { return pick("Язык", "Language"); }
QString AppStrings::lastName() const { return pick("Фамилия", "Last name"); }
QString AppStrings::lastNameTooLong() const { return pick("Фамилия не длиннее 60 символов", "Last name must be 60 characters or less"); }
QString AppStrings::lastSeenJustNowText() const { return pick("был(а) только что", "last seen just now"); }
QString AppStrings::lastSeenRecentlyText() const { return pick("был(а) недавно", "last seen recently"); }
QString AppStrings::login() const { return pick("Войти", "Sign in"); }
QString AppStrings::logout() const { return pick("Выйти из аккаунта", "Log out"); }
QString AppStrings::message() const { return pick("Сообщение", "Message"); }
QString AppStrings::myProfile() const { return pick("Мой профиль", "My profile"); }
QString AppStrings::noDialogsYet() const { return pick("Диалогов пока нет", "No dialogs yet"); }
QString AppStrings::noSearchResults() const { return pick("Ничего не найдено", "Nothing found"); }
QString AppStrings::noUsersFound() const { return pick("Пользователи не найдены", "No users found"); }
QString AppStrings::notifications() const { return pick("Уведомления", "Notifications"); }
QString AppStrings::onlineText() const { return pick("в сети", "online"); }
QString AppStrings::pinAction() const { return pick("Закрепить", "Pin"); }
QString AppStrings::pinMessagePrompt() const { return pick("Закрепить это сообщение?", "Pin this message?"); }
QString AppStrings::pinnedMessage() const { return pick("Закрепленное сообщение", "Pinned message"); }
QString AppStrings::privacy() const { return pick("Конфиденциальность", "Privacy"); }
QString AppStrings::replyAction() const { return pick("Ответить", "Reply"); }
QString AppStrings::retry() const { return pick("Повторить", "Retry"); }
QString AppStrings::save() const { return pick("Сохранить", "Save"); }
QString AppStrings::savePhraseWarning() const { return pick("Сохраните эти 12 слов. Если вы их потеряете, доступ восстановить не получится.", "Save these 12 words. If you lose them, access cannot be restored."); }
QString AppStrings::searchPeopleHint() const { return pick("Имя или username", "Name or username"); }
QString AppStrings::searchPlaceholder() const { return pick("Поиск", "Search"); }
QString AppStrings::secureMessaging() const { return pick("Безопасный мессенджер", "Secure messaging"); }
QString AppStrings::secureStorageUnavailable() const { return pick("Защищённое хранилище недоступно", "Secure storage is unavailable"); }
QString AppStrings::selectAction() const { return pick("Выделить", "Select"); }
QString AppStrings::settings() const { return pick("Настройки", "Settings"); }
QString AppStrings::showOnlineStatus() const { return pick("Показывать онлайн", "Show online status"); }
QString AppStrings::showOnlineStatusHint() const { return pick("Другие пользователи будут видеть, когда вы в сети", "Other users will be able to see when you are online"); }
QString AppStrings::swipeLeftToCancel() const { return pick("Влево - отмена", "Swipe left to cancel"); }
QString AppStrings::typingStatus() const { return pick("печатает", "typing"); }
QString AppStrings::unpinAction() const { return pick("Открепить", "Unpin"); }
QString AppStrings::updateButton() const { return pick("Обновить", "Update"); }
QString AppStrings::updateRequiredBody() const { return pick("Пожалуйста, обновите приложение, чтобы продолжить использование Zentrel.", "Please update the app to continue using Zentrel."); }
QString AppStrings::updateRequiredTitle() const { return pick("Вышла новая версия", "New version available"); }
QString AppStrings::username() const { return pick("Имя пользователя", "Username"); }
QString AppStrings::usernameAvailable() const { return pick("Имя пользователя доступно", "Username is available"); }
QString AppStrings::usernameChecking() const { return pick("Проверяем имя пользователя...", "Checking username..."); }
QString AppStrings::usernameOptionalHint() const { return pick("Имя пользователя можно не указывать", "Username is optional"); }
QString AppStrings::usernameTaken() const { return pick("Имя пользователя уже занято", "Username already taken"); }
QString AppStrings::voiceMessage() const { return pick("Голосовое сообщение", "Voice message"); }
QString AppStrings::yourSecretPhrase() const { return pick("Ваша секретная фраза", "Your secret phrase"); }

QString AppStrings::backName() const { return pick("Назад", "Back"); }
QString AppStrings::closeName() const { return pick("Закрыть", "Close"); }
QString AppStrings::jumpToLatestName() const { return pick("К последнему сообщению", "Jump to latest message"); }
QString AppStrings::menuName() const { return pick("Меню", "Menu"); }
QString AppStrings::muteName() const { return pick("Выключить звук", "Mute"); }
QString AppStrings::nextName() const { return pick("Следующее", "Next"); }
QString AppStrings::pauseName() const { return pick("Пауза", "Pause"); }
QString AppStrings::playName() const { return pick("Воспроизвести", "Play"); }
QString AppStrings::playbackSpeedName() const { return pick("Скорость воспроизведения", "Playback speed"); }
QString AppStrings::previousName() const { return pick("Предыдущее", "Previous"); }
QString AppStrings::sendAgainName() const { return pick("Отправить снова", "Send again"); }
QString AppStrings::sendName() const { return pick("Отправить", "Send"); }
QString AppStrings::unmuteName() const { return pick("Включить звук", "Unmute"); }
QString AppStrings::volumeName() const { return pick("Громкость", "Volume"); }

QString AppStrings::clearForMeAndPeer(const QString &name) const { return pick("Очистить у меня и ", "Clear for me and ") + name; }
QString AppStrings::clearHistoryForUser(const QString &name) const { return pick("Также очистить для ", "Also clear for ") + name; }
QString AppStrings::clearHistoryPrompt(const QString &name) const {
  return pick("Вы точно хотите очистить историю чата с ", "Are you sure you want to clear your chat history with ") + name + pick("?", "?");
}
QString AppStrings::deleteChatForUser(const QString &name) const { return pick("Также удалить для ", "Also delete for ") + name; }
QString AppStrings::deleteChatPrompt(const QString &name) const {
  return pick("Вы точно хотите удалить всю переписку с ", "Are you sure you want to delete your entire chat with ") + name + pick("?", "?");
}
QString AppStrings::deleteForMeAndPeer(const QString &name) const { return pick("Удалить у меня и ", "Delete for me and ") + name; }
QString AppStrings::deleteForMeAndUser(const QString &name) const { return pick("Удалить у меня и у ", "Delete for me and ") + name; }
QString AppStrings::forwardedFrom(const QString &name) const { return pick("Переслано от ", "Forwarded from ") + name; }
QString AppStrings::pinForUser(const QString &name) const { return pick("Также закрепить для ", "Also pin for ") + name; }
QString AppStrings::replyToUser(const QString &name) const { return pick("В ответ ", "Reply to ") + name; }
QString AppStrings::versionLabel(const QString &version) const { return pick("Версия ", "Version ") + version; }

QString AppStrings::deleteMessagesPrompt(int count) const {
  if (count == 1)
    return pick("Удалить это сообщение?", "Delete this message?");
  if (!isRu())
    return QStringLiteral("Delete %1 messages?").arg(count);
  const QString word = russianPlural(count, QStringLiteral("сообщение"), QStringLiteral("сообщения"),
                                     QStringLiteral("сообщений"));
  return QStringLiteral("Удалить %1 %2?").arg(count).arg(word);
}

QString AppStrings::truncateName(const QString &name, int maxLength) {
  if (maxLength < 0 || name.size() <= maxLength)
    return name;
  qsizetype cut = maxLength;
  // A cut between the halves of a surrogate pair drops the whole character.
  if (cut > 0 && name.at(cut - 1).isHighSurrogate() && name.at(cut).isLowSurrogate())
    --cut;
  return name.left(cut) + QChar(0x2026);
}
