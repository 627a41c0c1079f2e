#include "app_strings.h"

#include "app_language.h"

#include <QQmlEngine>
#include <QTranslator>

AppStrings::AppStrings(AppLanguage *language, QObject *parent) : QObject(parent), m_language(language) {
  connect(m_language, &AppLanguage::localeChanged, this, &AppStrings::changed);
}

AppStrings::~AppStrings() = default;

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

const QTranslator &AppStrings::translator() const {
  const QString code = m_language->code();
  auto it = m_translators.find(code);
  if (it == m_translators.end()) {
    it = m_translators.emplace(code, std::make_unique<QTranslator>()).first;
    // Built in from the .ts files, which the tests keep complete.
    if (!it->second->load(QStringLiteral(":/i18n/zentrel_") + code + QStringLiteral(".qm")))
      qWarning("No interface texts for the language '%s' in this build", qPrintable(code));
  }
  return *it->second;
}

QString AppStrings::text(const char *id, int n) const {
  QString text = translator().translate("", id, nullptr, n);
  // As qtTrId does: an id without a text shows as itself rather than as nothing.
  if (text.isEmpty())
    return QString::fromLatin1(id);
  if (n >= 0)
    text.replace(QLatin1String("%n"), QString::number(n));
  return text;
}

//% "Account creation"
QString AppStrings::accountCreationTitle() const { return text(QT_TRID_NOOP("accountCreationTitle")); }
//% "Drag the crop frame and pull the corners to crop the photo"
QString AppStrings::adjustPhotoHint() const { return text(QT_TRID_NOOP("adjustPhotoHint")); }
//% "Cancel"
QString AppStrings::cancelText() const { return text(QT_TRID_NOOP("cancelText")); }
//% "Change photo"
QString AppStrings::changePhoto() const { return text(QT_TRID_NOOP("changePhoto")); }
//% "Chats"
QString AppStrings::chats() const { return text(QT_TRID_NOOP("chats")); }
//% "Clear"
QString AppStrings::clearAction() const { return text(QT_TRID_NOOP("clearAction")); }
//% "Clear history"
QString AppStrings::clearHistory() const { return text(QT_TRID_NOOP("clearHistory")); }
//% "Clear only for me"
QString AppStrings::clearOnlyForMe() const { return text(QT_TRID_NOOP("clearOnlyForMe")); }
//% "Almost done - enter your name. Last name is optional, and you can set your username later in settings."
QString AppStrings::completeProfileHint() const { return text(QT_TRID_NOOP("completeProfileHint")); }
//% "Connection error"
QString AppStrings::connectionError() const { return text(QT_TRID_NOOP("connectionError")); }
//% "Connecting..."
QString AppStrings::connecting() const { return text(QT_TRID_NOOP("connecting")); }
//% "Continue"
QString AppStrings::continueText() const { return text(QT_TRID_NOOP("continueText")); }
//% "Copy phrase"
QString AppStrings::copyPhrase() const { return text(QT_TRID_NOOP("copyPhrase")); }
//% "Copy text"
QString AppStrings::copyTextAction() const { return text(QT_TRID_NOOP("copyTextAction")); }
//% "Create account"
QString AppStrings::createAccount() const { return text(QT_TRID_NOOP("createAccount")); }
//% "Crop photo"
QString AppStrings::cropPhoto() const { return text(QT_TRID_NOOP("cropPhoto")); }
//% "Delete"
QString AppStrings::deleteText() const { return text(QT_TRID_NOOP("deleteText")); }
//% "Delete chat"
QString AppStrings::deleteChat() const { return text(QT_TRID_NOOP("deleteChat")); }
//% "Deleted message"
QString AppStrings::deletedMessage() const { return text(QT_TRID_NOOP("deletedMessage")); }
//% "Delete for me"
QString AppStrings::deleteForMe() const { return text(QT_TRID_NOOP("deleteForMe")); }
//% "Delete only for me"
QString AppStrings::deleteOnlyForMe() const { return text(QT_TRID_NOOP("deleteOnlyForMe")); }
//% "The photo will be removed from your profile for you and other users"
QString AppStrings::deletePhotoMessage() const { return text(QT_TRID_NOOP("deletePhotoMessage")); }
//% "Delete avatar?"
QString AppStrings::deletePhotoTitle() const { return text(QT_TRID_NOOP("deletePhotoTitle")); }
//% "This action cannot be undone."
QString AppStrings::destructiveActionWarning() const { return text(QT_TRID_NOOP("destructiveActionWarning")); }
//% "Draft: "
QString AppStrings::draftLabel() const { return text(QT_TRID_NOOP("draftLabel")); }
//% "Edit"
QString AppStrings::editAction() const { return text(QT_TRID_NOOP("editAction")); }
//% "edited"
QString AppStrings::editedMessageLabel() const { return text(QT_TRID_NOOP("editedMessageLabel")); }
//% "Editing message"
QString AppStrings::editingMessage() const { return text(QT_TRID_NOOP("editingMessage")); }
//% "Enter 12 words"
QString AppStrings::enterPhrase() const { return text(QT_TRID_NOOP("enterPhrase")); }
//% "First name"
QString AppStrings::firstName() const { return text(QT_TRID_NOOP("firstName")); }
//% "First name is required"
QString AppStrings::firstNameRequired() const { return text(QT_TRID_NOOP("firstNameRequired")); }
//% "First name must be 60 characters or less"
QString AppStrings::firstNameTooLong() const { return text(QT_TRID_NOOP("firstNameTooLong")); }
//% "Forward"
QString AppStrings::forwardAction() const { return text(QT_TRID_NOOP("forwardAction")); }
//% "Forward to"
QString AppStrings::forwardDialogTitle() const { return text(QT_TRID_NOOP("forwardDialogTitle")); }
//% "Invalid secret phrase"
QString AppStrings::invalidPhrase() const { return text(QT_TRID_NOOP("invalidPhrase")); }
//% "Invalid username"
QString AppStrings::invalidUsername() const { return text(QT_TRID_NOOP("invalidUsername")); }
//% "Language"
QString AppStrings::language() const { return text(QT_TRID_NOOP("language")); }
//% "Last name"
QString AppStrings::lastName() const { return text(QT_TRID_NOOP("lastName")); }
//% "Last name must be 60 characters or less"
QString AppStrings::lastNameTooLong() const { return text(QT_TRID_NOOP("lastNameTooLong")); }
//% "last seen just now"
QString AppStrings::lastSeenJustNowText() const { return text(QT_TRID_NOOP("lastSeenJustNowText")); }
//% "last seen recently"
QString AppStrings::lastSeenRecentlyText() const { return text(QT_TRID_NOOP("lastSeenRecentlyText")); }
//% "Sign in"
QString AppStrings::login() const { return text(QT_TRID_NOOP("login")); }
//% "Log out"
QString AppStrings::logout() const { return text(QT_TRID_NOOP("logout")); }
//% "Message"
QString AppStrings::message() const { return text(QT_TRID_NOOP("message")); }
//% "My profile"
QString AppStrings::myProfile() const { return text(QT_TRID_NOOP("myProfile")); }
//% "No dialogs yet"
QString AppStrings::noDialogsYet() const { return text(QT_TRID_NOOP("noDialogsYet")); }
//% "Nothing found"
QString AppStrings::noSearchResults() const { return text(QT_TRID_NOOP("noSearchResults")); }
//% "No users found"
QString AppStrings::noUsersFound() const { return text(QT_TRID_NOOP("noUsersFound")); }
//% "Notifications"
QString AppStrings::notifications() const { return text(QT_TRID_NOOP("notifications")); }
//% "online"
QString AppStrings::onlineText() const { return text(QT_TRID_NOOP("onlineText")); }
//% "Pin"
QString AppStrings::pinAction() const { return text(QT_TRID_NOOP("pinAction")); }
//% "Pin this message?"
QString AppStrings::pinMessagePrompt() const { return text(QT_TRID_NOOP("pinMessagePrompt")); }
//% "Pinned message"
QString AppStrings::pinnedMessage() const { return text(QT_TRID_NOOP("pinnedMessage")); }
//% "Privacy"
QString AppStrings::privacy() const { return text(QT_TRID_NOOP("privacy")); }
//% "Reply"
QString AppStrings::replyAction() const { return text(QT_TRID_NOOP("replyAction")); }
//% "Retry"
QString AppStrings::retry() const { return text(QT_TRID_NOOP("retry")); }
//% "Save"
QString AppStrings::save() const { return text(QT_TRID_NOOP("save")); }
//% "Save these 12 words. If you lose them, access cannot be restored."
QString AppStrings::savePhraseWarning() const { return text(QT_TRID_NOOP("savePhraseWarning")); }
//% "Name or username"
QString AppStrings::searchPeopleHint() const { return text(QT_TRID_NOOP("searchPeopleHint")); }
//% "Search"
QString AppStrings::searchPlaceholder() const { return text(QT_TRID_NOOP("searchPlaceholder")); }
//% "Secure messaging"
QString AppStrings::secureMessaging() const { return text(QT_TRID_NOOP("secureMessaging")); }
//% "Secure storage is unavailable"
QString AppStrings::secureStorageUnavailable() const { return text(QT_TRID_NOOP("secureStorageUnavailable")); }
//% "Select"
QString AppStrings::selectAction() const { return text(QT_TRID_NOOP("selectAction")); }
//% "Settings"
QString AppStrings::settings() const { return text(QT_TRID_NOOP("settings")); }
//% "Show online status"
QString AppStrings::showOnlineStatus() const { return text(QT_TRID_NOOP("showOnlineStatus")); }
//% "Other users will be able to see when you are online"
QString AppStrings::showOnlineStatusHint() const { return text(QT_TRID_NOOP("showOnlineStatusHint")); }
//% "Swipe left to cancel"
QString AppStrings::swipeLeftToCancel() const { return text(QT_TRID_NOOP("swipeLeftToCancel")); }
//% "typing"
QString AppStrings::typingStatus() const { return text(QT_TRID_NOOP("typingStatus")); }
//% "Unpin"
QString AppStrings::unpinAction() const { return text(QT_TRID_NOOP("unpinAction")); }
//% "Update"
QString AppStrings::updateButton() const { return text(QT_TRID_NOOP("updateButton")); }
//% "Please update the app to continue using Zentrel."
QString AppStrings::updateRequiredBody() const { return text(QT_TRID_NOOP("updateRequiredBody")); }
//% "New version available"
QString AppStrings::updateRequiredTitle() const { return text(QT_TRID_NOOP("updateRequiredTitle")); }
//% "Username"
QString AppStrings::username() const { return text(QT_TRID_NOOP("username")); }
//% "Username is available"
QString AppStrings::usernameAvailable() const { return text(QT_TRID_NOOP("usernameAvailable")); }
//% "Checking username..."
QString AppStrings::usernameChecking() const { return text(QT_TRID_NOOP("usernameChecking")); }
//% "Username is optional"
QString AppStrings::usernameOptionalHint() const { return text(QT_TRID_NOOP("usernameOptionalHint")); }
//% "Username already taken"
QString AppStrings::usernameTaken() const { return text(QT_TRID_NOOP("usernameTaken")); }
//% "Voice message"
QString AppStrings::voiceMessage() const { return text(QT_TRID_NOOP("voiceMessage")); }
//% "Your secret phrase"
QString AppStrings::yourSecretPhrase() const { return text(QT_TRID_NOOP("yourSecretPhrase")); }

//% "Back"
QString AppStrings::backName() const { return text(QT_TRID_NOOP("backName")); }
//% "Close"
QString AppStrings::closeName() const { return text(QT_TRID_NOOP("closeName")); }
//% "Jump to latest message"
QString AppStrings::jumpToLatestName() const { return text(QT_TRID_NOOP("jumpToLatestName")); }
//% "Menu"
QString AppStrings::menuName() const { return text(QT_TRID_NOOP("menuName")); }
//% "Mute"
QString AppStrings::muteName() const { return text(QT_TRID_NOOP("muteName")); }
//% "Next"
QString AppStrings::nextName() const { return text(QT_TRID_NOOP("nextName")); }
//% "Pause"
QString AppStrings::pauseName() const { return text(QT_TRID_NOOP("pauseName")); }
//% "Play"
QString AppStrings::playName() const { return text(QT_TRID_NOOP("playName")); }
//% "Playback speed"
QString AppStrings::playbackSpeedName() const { return text(QT_TRID_NOOP("playbackSpeedName")); }
//% "Previous"
QString AppStrings::previousName() const { return text(QT_TRID_NOOP("previousName")); }
//% "Send again"
QString AppStrings::sendAgainName() const { return text(QT_TRID_NOOP("sendAgainName")); }
//% "Send"
QString AppStrings::sendName() const { return text(QT_TRID_NOOP("sendName")); }
//% "Unmute"
QString AppStrings::unmuteName() const { return text(QT_TRID_NOOP("unmuteName")); }
//% "Volume"
QString AppStrings::volumeName() const { return text(QT_TRID_NOOP("volumeName")); }

//% "Clear for me and %1"
QString AppStrings::clearForMeAndPeer(const QString &name) const {
  return text(QT_TRID_NOOP("clearForMeAndPeer")).arg(name);
}
//% "Also clear for %1"
QString AppStrings::clearHistoryForUser(const QString &name) const {
  return text(QT_TRID_NOOP("clearHistoryForUser")).arg(name);
}
//% "Are you sure you want to clear your chat history with %1?"
QString AppStrings::clearHistoryPrompt(const QString &name) const {
  return text(QT_TRID_NOOP("clearHistoryPrompt")).arg(name);
}
//% "Also delete for %1"
QString AppStrings::deleteChatForUser(const QString &name) const {
  return text(QT_TRID_NOOP("deleteChatForUser")).arg(name);
}
//% "Are you sure you want to delete your entire chat with %1?"
QString AppStrings::deleteChatPrompt(const QString &name) const {
  return text(QT_TRID_NOOP("deleteChatPrompt")).arg(name);
}
//% "Delete for me and %1"
QString AppStrings::deleteForMeAndPeer(const QString &name) const {
  return text(QT_TRID_NOOP("deleteForMeAndPeer")).arg(name);
}
//% "Delete for me and %1"
QString AppStrings::deleteForMeAndUser(const QString &name) const {
  return text(QT_TRID_NOOP("deleteForMeAndUser")).arg(name);
}
//% "Forwarded from %1"
QString AppStrings::forwardedFrom(const QString &name) const {
  return text(QT_TRID_NOOP("forwardedFrom")).arg(name);
}
//% "Also pin for %1"
QString AppStrings::pinForUser(const QString &name) const {
  return text(QT_TRID_NOOP("pinForUser")).arg(name);
}
//% "Reply to %1"
QString AppStrings::replyToUser(const QString &name) const {
  return text(QT_TRID_NOOP("replyToUser")).arg(name);
}
//% "Version %1"
QString AppStrings::versionLabel(const QString &version) const {
  return text(QT_TRID_NOOP("versionLabel")).arg(version);
}

QString AppStrings::deleteMessagesPrompt(int count) const {
  if (count == 1)
    //% "Delete this message?"
    return text(QT_TRID_NOOP("deleteThisMessagePrompt"));
  //% "Delete %n messages?"
  return text(QT_TRID_N_NOOP("deleteMessagesPrompt"), count);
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
