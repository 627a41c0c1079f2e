<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name></name>
    <message id="accountCreationTitle">
        <source>Account creation</source>
        <translation>Создание аккаунта</translation>
    </message>
    <message id="adjustPhotoHint">
        <source>Drag the crop frame and pull the corners to crop the photo</source>
        <translation>Перетащите рамку и потяните за уголки, чтобы обрезать фото</translation>
    </message>
    <message id="cancelText">
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message id="changePhoto">
        <source>Change photo</source>
        <translation>Изменить фото</translation>
    </message>
    <message id="chats">
        <source>Chats</source>
        <translation>Чаты</translation>
    </message>
    <message id="clearAction">
        <source>Clear</source>
        <translation>Очистить</translation>
    </message>
    <message id="clearHistory">
        <source>Clear history</source>
        <translation>Очистить историю</translation>
    </message>
    <message id="clearOnlyForMe">
        <source>Clear only for me</source>
        <translation>Очистить только у себя</translation>
    </message>
    <message id="completeProfileHint">
        <source>Almost done - enter your name. Last name is optional, and you can set your username later in settings.</source>
        <translation>Почти готово, осталось указать свое имя. Фамилию можно не указывать, а имя пользователя можно задать позже в настройках.</translation>
    </message>
    <message id="connectionError">
        <source>Connection error</source>
        <translation>Ошибка подключения к серверу</translation>
    </message>
    <message id="connecting">
        <source>Connecting...</source>
        <translation>Соединение...</translation>
    </message>
    <message id="continueText">
        <source>Continue</source>
        <translation>Продолжить</translation>
    </message>
    <message id="copyPhrase">
        <source>Copy phrase</source>
        <translation>Копировать фразу</translation>
    </message>
    <message id="copyTextAction">
        <source>Copy text</source>
        <translation>Копировать текст</translation>
    </message>
    <message id="createAccount">
        <source>Create account</source>
        <translation>Создать аккаунт</translation>
    </message>
    <message id="cropPhoto">
        <source>Crop photo</source>
        <translation>Обрезать фото</translation>
    </message>
    <message id="deleteText">
        <source>Delete</source>
        <translation>Удалить</translation>
    </message>
    <message id="deleteChat">
        <source>Delete chat</source>
        <translation>Удалить чат</translation>
    </message>
    <message id="deletedMessage">
        <source>Deleted message</source>
        <translation>Удалённое сообщение</translation>
    </message>
    <message id="deleteForMe">
        <source>Delete for me</source>
        <translation>Удалить у себя</translation>
    </message>
    <message id="deleteOnlyForMe">
        <source>Delete only for me</source>
        <translation>Удалить только у себя</translation>
    </message>
    <message id="deletePhotoMessage">
        <source>The photo will be removed from your profile for you and other users</source>
        <translation>Фото исчезнет из вашего профиля и у других пользователей</translation>
    </message>
    <message id="deletePhotoTitle">
        <source>Delete avatar?</source>
        <translation>Удалить аватарку?</translation>
    </message>
    <message id="destructiveActionWarning">
        <source>This action cannot be undone.</source>
        <translation>Это нельзя будет отменить.</translation>
    </message>
    <message id="draftLabel">
        <source>Draft: </source>
        <translation>Черновик: </translation>
    </message>
    <message id="editAction">
        <source>Edit</source>
        <translation>Изменить</translation>
    </message>
    <message id="editedMessageLabel">
        <source>edited</source>
        <translation>изменено</translation>
    </message>
    <message id="editingMessage">
        <source>Editing message</source>
        <translation>Редактирование</translation>
    </message>
    <message id="enterPhrase">
        <source>Enter 12 words</source>
        <translation>Введите 12 слов</translation>
    </message>
    <message id="firstName">
        <source>First name</source>
        <translation>Имя</translation>
    </message>
    <message id="firstNameRequired">
        <source>First name is required</source>
        <translation>Имя обязательно</translation>
    </message>
    <message id="firstNameTooLong">
        <source>First name must be 60 characters or less</source>
        <translation>Имя не длиннее 60 символов</translation>
    </message>
    <message id="forwardAction">
        <source>Forward</source>
        <translation>Переслать</translation>
    </message>
    <message id="forwardDialogTitle">
        <source>Forward to</source>
        <translation>Переслать кому</translation>
    </message>
    <message id="invalidPhrase">
        <source>Invalid secret phrase</source>
        <translation>Неверная секретная фраза</translation>
    </message>
    <message id="invalidUsername">
        <source>Invalid username</source>
        <translation>Некорректное имя пользователя</translation>
    </message>
    <message id="language">
        <source>Language</source>
        <translation>Язык</translation>
    </message>
    <message id="lastName">
        <source>Last name</source>
        <translation>Фамилия</translation>
    </message>
    <message id="lastNameTooLong">
        <source>Last name must be 60 characters or less</source>
        <translation>Фамилия не длиннее 60 символов</translation>
    </message>
    <message id="lastSeenJustNowText">
        <source>last seen just now</source>
        <translation>был(а) только что</translation>
    </message>
    <message id="lastSeenRecentlyText">
        <source>last seen recently</source>
        <translation>был(а) недавно</translation>
    </message>
    <message id="login">
        <source>Sign in</source>
        <translation>Войти</translation>
    </message>
    <message id="logout">
        <source>Log out</source>
        <translation>Выйти из аккаунта</translation>
    </message>
    <message id="message">
        <source>Message</source>
        <translation>Сообщение</translation>
    </message>
    <message id="myProfile">
        <source>My profile</source>
        <translation>Мой профиль</translation>
    </message>
    <message id="noDialogsYet">
        <source>No dialogs yet</source>
        <translation>Диалогов пока нет</translation>
    </message>
    <message id="noSearchResults">
        <source>Nothing found</source>
        <translation>Ничего не найдено</translation>
    </message>
    <message id="noUsersFound">
        <source>No users found</source>
        <translation>Пользователи не найдены</translation>
    </message>
    <message id="notifications">
        <source>Notifications</source>
        <translation>Уведомления</translation>
    </message>
    <message id="onlineText">
        <source>online</source>
        <translation>в сети</translation>
    </message>
    <message id="pinAction">
        <source>Pin</source>
        <translation>Закрепить</translation>
    </message>
    <message id="pinMessagePrompt">
        <source>Pin this message?</source>
        <translation>Закрепить это сообщение?</translation>
    </message>
    <message id="pinnedMessage">
        <source>Pinned message</source>
        <translation>Закрепленное сообщение</translation>
    </message>
    <message id="privacy">
        <source>Privacy</source>
        <translation>Конфиденциальность</translation>
    </message>
    <message id="replyAction">
        <source>Reply</source>
        <translation>Ответить</translation>
    </message>
    <message id="retry">
        <source>Retry</source>
        <translation>Повторить</translation>
    </message>
    <message id="save">
        <source>Save</source>
        <translation>Сохранить</translation>
    </message>
    <message id="savePhraseWarning">
        <source>Save these 12 words. If you lose them, access cannot be restored.</source>
        <translation>Сохраните эти 12 слов. Если вы их потеряете, доступ восстановить не получится.</translation>
    </message>
    <message id="searchPeopleHint">
        <source>Name or username</source>
        <translation>Имя или username</translation>
    </message>
    <message id="searchPlaceholder">
        <source>Search</source>
        <translation>Поиск</translation>
    </message>
    <message id="secureMessaging">
        <source>Secure messaging</source>
        <translation>Безопасный мессенджер</translation>
    </message>
    <message id="secureStorageUnavailable">
        <source>Secure storage is unavailable</source>
        <translation>Защищённое хранилище недоступно</translation>
    </message>
    <message id="selectAction">
        <source>Select</source>
        <translation>Выделить</translation>
    </message>
    <message id="settings">
        <source>Settings</source>
        <translation>Настройки</translation>
    </message>
    <message id="showOnlineStatus">
        <source>Show online status</source>
        <translation>Показывать онлайн</translation>
    </message>
    <message id="showOnlineStatusHint">
        <source>Other users will be able to see when you are online</source>
        <translation>Другие пользователи будут видеть, когда вы в сети</translation>
    </message>
    <message id="swipeLeftToCancel">
        <source>Swipe left to cancel</source>
        <translation>Влево - отмена</translation>
    </message>
    <message id="typingStatus">
        <source>typing</source>
        <translation>печатает</translation>
    </message>
    <message id="unpinAction">
        <source>Unpin</source>
        <translation>Открепить</translation>
    </message>
    <message id="updateButton">
        <source>Update</source>
        <translation>Обновить</translation>
    </message>
    <message id="updateRequiredBody">
        <source>Please update the app to continue using Zentrel.</source>
        <translation>Пожалуйста, обновите приложение, чтобы продолжить использование Zentrel.</translation>
    </message>
    <message id="updateRequiredTitle">
        <source>New version available</source>
        <translation>Вышла новая версия</translation>
    </message>
    <message id="username">
        <source>Username</source>
        <translation>Имя пользователя</translation>
    </message>
    <message id="usernameAvailable">
        <source>Username is available</source>
        <translation>Имя пользователя доступно</translation>
    </message>
    <message id="usernameChecking">
        <source>Checking username...</source>
        <translation>Проверяем имя пользователя...</translation>
    </message>
    <message id="usernameOptionalHint">
        <source>Username is optional</source>
        <translation>Имя пользователя можно не указывать</translation>
    </message>
    <message id="usernameTaken">
        <source>Username already taken</source>
        <translation>Имя пользователя уже занято</translation>
    </message>
    <message id="voiceMessage">
        <source>Voice message</source>
        <translation>Голосовое сообщение</translation>
    </message>
    <message id="yourSecretPhrase">
        <source>Your secret phrase</source>
        <translation>Ваша секретная фраза</translation>
    </message>
    <message id="backName">
        <source>Back</source>
        <translation>Назад</translation>
    </message>
    <message id="closeName">
        <source>Close</source>
        <translation>Закрыть</translation>
    </message>
    <message id="jumpToLatestName">
        <source>Jump to latest message</source>
        <translation>К последнему сообщению</translation>
    </message>
    <message id="menuName">
        <source>Menu</source>
        <translation>Меню</translation>
    </message>
    <message id="muteName">
        <source>Mute</source>
        <translation>Выключить звук</translation>
    </message>
    <message id="nextName">
        <source>Next</source>
        <translation>Следующее</translation>
    </message>
    <message id="pauseName">
        <source>Pause</source>
        <translation>Пауза</translation>
    </message>
    <message id="playName">
        <source>Play</source>
        <translation>Воспроизвести</translation>
    </message>
    <message id="playbackSpeedName">
        <source>Playback speed</source>
        <translation>Скорость воспроизведения</translation>
    </message>
    <message id="previousName">
        <source>Previous</source>
        <translation>Предыдущее</translation>
    </message>
    <message id="sendAgainName">
        <source>Send again</source>
        <translation>Отправить снова</translation>
    </message>
    <message id="sendName">
        <source>Send</source>
        <translation>Отправить</translation>
    </message>
    <message id="unmuteName">
        <source>Unmute</source>
        <translation>Включить звук</translation>
    </message>
    <message id="volumeName">
        <source>Volume</source>
        <translation>Громкость</translation>
    </message>
    <message id="clearForMeAndPeer">
        <source>Clear for me and %1</source>
        <translation>Очистить у меня и %1</translation>
    </message>
    <message id="clearHistoryForUser">
        <source>Also clear for %1</source>
        <translation>Также очистить для %1</translation>
    </message>
    <message id="clearHistoryPrompt">
        <source>Are you sure you want to clear your chat history with %1?</source>
        <translation>Вы точно хотите очистить историю чата с %1?</translation>
    </message>
    <message id="deleteChatForUser">
        <source>Also delete for %1</source>
        <translation>Также удалить для %1</translation>
    </message>
    <message id="deleteChatPrompt">
        <source>Are you sure you want to delete your entire chat with %1?</source>
        <translation>Вы точно хотите удалить всю переписку с %1?</translation>
    </message>
    <message id="deleteForMeAndPeer">
        <source>Delete for me and %1</source>
        <translation>Удалить у меня и %1</translation>
    </message>
    <message id="deleteForMeAndUser">
        <source>Delete for me and %1</source>
        <translation>Удалить у меня и у %1</translation>
    </message>
    <message id="forwardedFrom">
        <source>Forwarded from %1</source>
        <translation>Переслано от %1</translation>
    </message>
    <message id="pinForUser">
        <source>Also pin for %1</source>
        <translation>Также закрепить для %1</translation>
    </message>
    <message id="replyToUser">
        <source>Reply to %1</source>
        <translation>В ответ %1</translation>
    </message>
    <message id="versionLabel">
        <source>Version %1</source>
        <translation>Версия %1</translation>
    </message>
    <message id="deleteThisMessagePrompt">
        <source>Delete this message?</source>
        <translation>Удалить это сообщение?</translation>
    </message>
    <message id="deleteMessagesPrompt" numerus="yes">
        <source>Delete %n messages?</source>
        <translation>
            <numerusform>Удалить %n сообщение?</numerusform>
            <numerusform>Удалить %n сообщения?</numerusform>
            <numerusform>Удалить %n сообщений?</numerusform>
        </translation>
    </message>
</context>
</TS>
