/*
 * Turns a text id into words of the current interface language, for QML bindings and C++ alike. A
 * plain getter passes its own name as the id to text(), which takes the table for the current
 * language code from translator() and fills in a number where one is given. Tables are loaded on
 * first use and kept, so switching back and forth does not load them again. The choice of language
 * stays in AppLanguage: its localeChanged is passed on as changed(), on which bound properties are
 * read again.
 */
#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <map>
#include <memory>

class AppLanguage;
class QQmlEngine;
class QJSEngine;
// Incomplete in this header although `m_translators` owns objects of it, so the constructor and
// destructor are defined in the .cpp, where the full type is known.
class QTranslator;

// Every interface text by key, in the current language. The texts live in one Qt Linguist file per
// language (core/localization/zentrel_<code>.ts, compiled into the program); a key is the text's
// id there. Plain keys are notifying properties, so bound texts follow a language switch; a
// binding that calls one of the operations with a parameter should also read `isRu` to follow it.
class AppStrings : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(bool isRu READ isRu NOTIFY changed)
  Q_PROPERTY(QString accountCreationTitle READ accountCreationTitle NOTIFY changed)
  Q_PROPERTY(QString adjustPhotoHint READ adjustPhotoHint NOTIFY changed)
  Q_PROPERTY(QString cancelText READ cancelText NOTIFY changed)
  Q_PROPERTY(QString changePhoto READ changePhoto NOTIFY changed)
  Q_PROPERTY(QString chats READ chats NOTIFY changed)
  Q_PROPERTY(QString clearAction READ clearAction NOTIFY changed)
  Q_PROPERTY(QString clearHistory READ clearHistory NOTIFY changed)
  Q_PROPERTY(QString clearOnlyForMe READ clearOnlyForMe NOTIFY changed)
  Q_PROPERTY(QString completeProfileHint READ completeProfileHint NOTIFY changed)
  Q_PROPERTY(QString connectionError READ connectionError NOTIFY changed)
  Q_PROPERTY(QString connecting READ connecting NOTIFY changed)
  Q_PROPERTY(QString continueText READ continueText NOTIFY changed)
  Q_PROPERTY(QString copyPhrase READ copyPhrase NOTIFY changed)
  Q_PROPERTY(QString copyTextAction READ copyTextAction NOTIFY changed)
  Q_PROPERTY(QString createAccount READ createAccount NOTIFY changed)
  Q_PROPERTY(QString cropPhoto READ cropPhoto NOTIFY changed)
  Q_PROPERTY(QString deleteText READ deleteText NOTIFY changed)
  Q_PROPERTY(QString deleteChat READ deleteChat NOTIFY changed)
  Q_PROPERTY(QString deletedMessage READ deletedMessage NOTIFY changed)
  Q_PROPERTY(QString deleteForMe READ deleteForMe NOTIFY changed)
  Q_PROPERTY(QString deleteOnlyForMe READ deleteOnlyForMe NOTIFY changed)
  Q_PROPERTY(QString deletePhotoMessage READ deletePhotoMessage NOTIFY changed)
  Q_PROPERTY(QString deletePhotoTitle READ deletePhotoTitle NOTIFY changed)
  Q_PROPERTY(QString destructiveActionWarning READ destructiveActionWarning NOTIFY changed)
  Q_PROPERTY(QString draftLabel READ draftLabel NOTIFY changed)
  Q_PROPERTY(QString editAction READ editAction NOTIFY changed)
  Q_PROPERTY(QString editedMessageLabel READ editedMessageLabel NOTIFY changed)
  Q_PROPERTY(QString editingMessage READ editingMessage NOTIFY changed)
  Q_PROPERTY(QString enterPhrase READ enterPhrase NOTIFY changed)
  Q_PROPERTY(QString firstName READ firstName NOTIFY changed)
  Q_PROPERTY(QString firstNameRequired READ firstNameRequired NOTIFY changed)
  Q_PROPERTY(QString firstNameTooLong READ firstNameTooLong NOTIFY changed)
  Q_PROPERTY(QString forwardAction READ forwardAction NOTIFY changed)
  Q_PROPERTY(QString forwardDialogTitle READ forwardDialogTitle NOTIFY changed)
  Q_PROPERTY(QString invalidPhrase READ invalidPhrase NOTIFY changed)
  Q_PROPERTY(QString invalidUsername READ invalidUsername NOTIFY changed)
  Q_PROPERTY(QString language READ language NOTIFY changed)
  Q_PROPERTY(QString lastName READ lastName NOTIFY changed)
  Q_PROPERTY(QString lastNameTooLong READ lastNameTooLong NOTIFY changed)
  Q_PROPERTY(QString lastSeenJustNowText READ lastSeenJustNowText NOTIFY changed)
  Q_PROPERTY(QString lastSeenRecentlyText READ lastSeenRecentlyText NOTIFY changed)
  Q_PROPERTY(QString login READ login NOTIFY changed)
  Q_PROPERTY(QString logout READ logout NOTIFY changed)
  Q_PROPERTY(QString message READ message NOTIFY changed)
  Q_PROPERTY(QString myProfile READ myProfile NOTIFY changed)
  Q_PROPERTY(QString noDialogsYet READ noDialogsYet NOTIFY changed)
  Q_PROPERTY(QString noSearchResults READ noSearchResults NOTIFY changed)
  Q_PROPERTY(QString noUsersFound READ noUsersFound NOTIFY changed)
  Q_PROPERTY(QString notifications READ notifications NOTIFY changed)
  Q_PROPERTY(QString onlineText READ onlineText NOTIFY changed)
  Q_PROPERTY(QString pinAction READ pinAction NOTIFY changed)
  Q_PROPERTY(QString pinMessagePrompt READ pinMessagePrompt NOTIFY changed)
  Q_PROPERTY(QString pinnedMessage READ pinnedMessage NOTIFY changed)
  Q_PROPERTY(QString privacy READ privacy NOTIFY changed)
  Q_PROPERTY(QString replyAction READ replyAction NOTIFY changed)
  Q_PROPERTY(QString retry READ retry NOTIFY changed)
  Q_PROPERTY(QString save READ save NOTIFY changed)
  Q_PROPERTY(QString savePhraseWarning READ savePhraseWarning NOTIFY changed)
  Q_PROPERTY(QString searchPeopleHint READ searchPeopleHint NOTIFY changed)
  Q_PROPERTY(QString searchPlaceholder READ searchPlaceholder NOTIFY changed)
  Q_PROPERTY(QString secureMessaging READ secureMessaging NOTIFY changed)
  Q_PROPERTY(QString secureStorageUnavailable READ secureStorageUnavailable NOTIFY changed)
  Q_PROPERTY(QString selectAction READ selectAction NOTIFY changed)
  Q_PROPERTY(QString settings READ settings NOTIFY changed)
  Q_PROPERTY(QString showOnlineStatus READ showOnlineStatus NOTIFY changed)
  Q_PROPERTY(QString showOnlineStatusHint READ showOnlineStatusHint NOTIFY changed)
  Q_PROPERTY(QString swipeLeftToCancel READ swipeLeftToCancel NOTIFY changed)
  Q_PROPERTY(QString typingStatus READ typingStatus NOTIFY changed)
  Q_PROPERTY(QString unpinAction READ unpinAction NOTIFY changed)
  Q_PROPERTY(QString updateButton READ updateButton NOTIFY changed)
  Q_PROPERTY(QString updateRequiredBody READ updateRequiredBody NOTIFY changed)
  Q_PROPERTY(QString updateRequiredTitle READ updateRequiredTitle NOTIFY changed)
  Q_PROPERTY(QString username READ username NOTIFY changed)
  Q_PROPERTY(QString usernameAvailable READ usernameAvailable NOTIFY changed)
  Q_PROPERTY(QString usernameChecking READ usernameChecking NOTIFY changed)
  Q_PROPERTY(QString usernameOptionalHint READ usernameOptionalHint NOTIFY changed)
  Q_PROPERTY(QString usernameTaken READ usernameTaken NOTIFY changed)
  Q_PROPERTY(QString voiceMessage READ voiceMessage NOTIFY changed)
  Q_PROPERTY(QString yourSecretPhrase READ yourSecretPhrase NOTIFY changed)
  // What assistive technology reads for a control that shows only an icon.
  Q_PROPERTY(QString backName READ backName NOTIFY changed)
  Q_PROPERTY(QString closeName READ closeName NOTIFY changed)
  Q_PROPERTY(QString jumpToLatestName READ jumpToLatestName NOTIFY changed)
  Q_PROPERTY(QString menuName READ menuName NOTIFY changed)
  Q_PROPERTY(QString muteName READ muteName NOTIFY changed)
  Q_PROPERTY(QString nextName READ nextName NOTIFY changed)
  Q_PROPERTY(QString pauseName READ pauseName NOTIFY changed)
  Q_PROPERTY(QString playName READ playName NOTIFY changed)
  Q_PROPERTY(QString playbackSpeedName READ playbackSpeedName NOTIFY changed)
  Q_PROPERTY(QString previousName READ previousName NOTIFY changed)
  Q_PROPERTY(QString sendAgainName READ sendAgainName NOTIFY changed)
  Q_PROPERTY(QString sendName READ sendName NOTIFY changed)
  Q_PROPERTY(QString unmuteName READ unmuteName NOTIFY changed)
  Q_PROPERTY(QString volumeName READ volumeName NOTIFY changed)

public:
  // Connects the language's localeChanged straight to changed(). `language` must not be null and
  // has to outlive this object, since each lookup reads it and it is not owned here.
  explicit AppStrings(AppLanguage *language, QObject *parent = nullptr);
  // Defaulted in the .cpp rather than here: destroying the map needs the complete QTranslator.
  ~AppStrings() override;

  // The factory the QML engine calls for the singleton. It hands out the same object as instance()
  // and marks it as owned by C++, so an engine that shuts down does not delete it.
  static AppStrings *create(QQmlEngine *, QJSEngine *);
  // Created on the first call, on top of AppLanguage::instance(), and never deleted. C++ code and
  // QML therefore see the same texts and the same signal.
  static AppStrings *instance();

  // Asks AppLanguage each time; nothing is cached here that could disagree with it after a switch.
  bool isRu() const;

  // Each plain getter needs three matching pieces: its property above, its definition with the
  // English source text, and an entry for its id in every language file. If the entry is missing,
  // the id itself is shown, so cancelText() would return "cancelText".
  QString accountCreationTitle() const;
  QString adjustPhotoHint() const;
  QString cancelText() const;
  QString changePhoto() const;
  QString chats() const;
  QString clearAction() const;
  QString clearHistory() const;
  QString clearOnlyForMe() const;
  QString completeProfileHint() const;
  QString connectionError() const;
  QString connecting() const;
  QString continueText() const;
  QString copyPhrase() const;
  QString copyTextAction() const;
  QString createAccount() const;
  QString cropPhoto() const;
  QString deleteText() const;
  QString deleteChat() const;
  QString deletedMessage() const;
  QString deleteForMe() const;
  // A separate text from deleteForMe(): the English sources are "Delete only for me" and "Delete
  // for me".
  QString deleteOnlyForMe() const;
  QString deletePhotoMessage() const;
  // The English source says "avatar" where the id says photo; search by id, not by wording.
  QString deletePhotoTitle() const;
  QString destructiveActionWarning() const;
  // The source text ends with a space, so a draft can be appended directly; a translation has to
  // keep it.
  QString draftLabel() const;
  QString editAction() const;
  QString editedMessageLabel() const;
  QString editingMessage() const;
  // The word count, 12, is part of the text, as it is in savePhraseWarning(); a different phrase
  // length means editing both in every language.
  QString enterPhrase() const;
  QString firstName() const;
  QString firstNameRequired() const;
  // The limit of 60 is written into the text and not passed in, here and in lastNameTooLong().
  // Changing the limit means changing both texts in every language.
  QString firstNameTooLong() const;
  QString forwardAction() const;
  QString forwardDialogTitle() const;
  QString invalidPhrase() const;
  QString invalidUsername() const;
  // The label "Language", not the language in use; that one comes from `m_language`.
  QString language() const;
  QString lastName() const;
  QString lastNameTooLong() const;
  QString lastSeenJustNowText() const;
  QString lastSeenRecentlyText() const;
  QString login() const;
  QString logout() const;
  QString message() const;
  QString myProfile() const;
  QString noDialogsYet() const;
  QString noSearchResults() const;
  QString noUsersFound() const;
  QString notifications() const;
  // Lower case in the English source, like the "last seen" texts and typingStatus(), unlike the
  // button labels.
  QString onlineText() const;
  QString pinAction() const;
  QString pinMessagePrompt() const;
  QString pinnedMessage() const;
  QString privacy() const;
  QString replyAction() const;
  QString retry() const;
  QString save() const;
  QString savePhraseWarning() const;
  QString searchPeopleHint() const;
  QString searchPlaceholder() const;
  QString secureMessaging() const;
  QString secureStorageUnavailable() const;
  QString selectAction() const;
  // The label "Settings"; it has nothing to do with the AppSettings structure.
  QString settings() const;
  QString showOnlineStatus() const;
  QString showOnlineStatusHint() const;
  QString swipeLeftToCancel() const;
  QString typingStatus() const;
  QString unpinAction() const;
  QString updateButton() const;
  QString updateRequiredBody() const;
  QString updateRequiredTitle() const;
  QString username() const;
  QString usernameAvailable() const;
  QString usernameChecking() const;
  QString usernameOptionalHint() const;
  QString usernameTaken() const;
  QString voiceMessage() const;
  QString yourSecretPhrase() const;

  // These have ids of their own even where a visible label is close in meaning, such as
  // sendAgainName() beside retry(), so either can be reworded without touching the other.
  QString backName() const;
  QString closeName() const;
  QString jumpToLatestName() const;
  QString menuName() const;
  QString muteName() const;
  QString nextName() const;
  QString pauseName() const;
  QString playName() const;
  QString playbackSpeedName() const;
  QString previousName() const;
  QString sendAgainName() const;
  QString sendName() const;
  QString unmuteName() const;
  QString volumeName() const;

  // The operations with a name put it in place of "%1" after the lookup: "Anna" gives "Clear for
  // me and Anna" in English. Each translation has to keep its "%1", or the name has nowhere to go.
  // The name is inserted once and not scanned again, so a "%1" inside it stays as typed.
  Q_INVOKABLE QString clearForMeAndPeer(const QString &name) const;
  Q_INVOKABLE QString clearHistoryForUser(const QString &name) const;
  Q_INVOKABLE QString clearHistoryPrompt(const QString &name) const;
  Q_INVOKABLE QString deleteChatForUser(const QString &name) const;
  Q_INVOKABLE QString deleteChatPrompt(const QString &name) const;
  Q_INVOKABLE QString deleteForMeAndPeer(const QString &name) const;
  // Same English source as deleteForMeAndPeer() but a different id, so the two can be translated
  // differently; a change of wording has to be made in both.
  Q_INVOKABLE QString deleteForMeAndUser(const QString &name) const;
  Q_INVOKABLE QString forwardedFrom(const QString &name) const;
  Q_INVOKABLE QString pinForUser(const QString &name) const;
  Q_INVOKABLE QString replyToUser(const QString &name) const;
  // Inserts the version exactly as given, with no parsing or check of its form.
  Q_INVOKABLE QString versionLabel(const QString &version) const;

  // Exactly 1 uses a text of its own without a number, "Delete this message?"; other counts go
  // through the plural forms, so 5 gives "Delete 5 messages?". The test is on the number and not
  // on the plural form: 21, which Russian declines like 1, still shows its number. `count` should
  // not be negative, because text() then takes it as no number and leaves "%n" in place.
  Q_INVOKABLE QString deleteMessagesPrompt(int count) const;

  // Independent of the language; counts UTF-16 code units and never splits a surrogate pair.
  Q_INVOKABLE static QString truncateName(const QString &name, int maxLength = 15);

signals:
  // One signal serves all the properties, so a switch makes every bound text be read again.
  // Choosing the language already in use emits nothing, because AppLanguage returns early.
  void changed();

private:
  // The text of `id` in the current language; with `n`, its plural form for n, "%n" replaced.
  QString text(const char *id, int n = -1) const;
  // The current language's texts, read on first use from the file built in for its code.
  const QTranslator &translator() const;

  // Not owned. Its code is read at every lookup, which is why a switch needs no reset here.
  AppLanguage *m_language;
  // Keyed by language code, "ru" or "en". Mutable because the const getters fill it on demand, and
  // without a lock, so lookups belong on one thread. Entries are never removed, which keeps the
  // reference returned by translator() valid. A table that failed to load stays here as well: the
  // warning is printed once for that code, and its ids are shown instead of texts.
  mutable std::map<QString, std::unique_ptr<QTranslator>> m_translators;
};
