<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name></name>
    <message id="accountCreationTitle">
        <source>Account creation</source>
        <translation>Account creation</translation>
    </message>
    <message id="adjustPhotoHint">
        <source>Drag the crop frame and pull the corners to crop the photo</source>
        <translation>Drag the crop frame and pull the corners to crop the photo</translation>
    </message>
    <message id="cancelText">
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message id="changePhoto">
        <source>Change photo</source>
        <translation>Change photo</translation>
    </message>
    <message id="chats">
        <source>Chats</source>
        <translation>Chats</translation>
    </message>
    <message id="clearAction">
        <source>Clear</source>
        <translation>Clear</translation>
    </message>
    <message id="clearHistory">
        <source>Clear history</source>
        <translation>Clear history</translation>
    </message>
    <message id="clearOnlyForMe">
        <source>Clear only for me</source>
        <translation>Clear only for me</translation>
    </message>
    <message id="completeProfileHint">
        <source>Almost done - enter your name. Last name is optional, and you can set your username later in settings.</source>
        <translation>Almost done - enter your name. Last name is optional, and you can set your username later in settings.</translation>
    </message>
    <message id="connectionError">
        <source>Connection error</source>
        <translation>Connection error</translation>
    </message>
    <message id="connecting">
        <source>Connecting...</source>
        <translation>Connecting...</translation>
    </message>
    <message id="continueText">
        <source>Continue</source>
        <translation>Continue</translation>
    </message>
    <message id="copyPhrase">
        <source>Copy phrase</source>
        <translation>Copy phrase</translation>
    </message>
    <message id="copyTextAction">
        <source>Copy text</source>
        <translation>Copy text</translation>
    </message>
    <message id="createAccount">
        <source>Create account</source>
        <translation>Create account</translation>
    </message>
    <message id="cropPhoto">
        <source>Crop photo</source>
        <translation>Crop photo</translation>
    </message>
    <message id="deleteText">
        <source>Delete</source>
        <translation>Delete</translation>
    </message>
    <message id="deleteChat">
        <source>Delete chat</source>
        <translation>Delete chat</translation>
    </message>
    <message id="deletedMessage">
        <source>Deleted message</source>
        <translation>Deleted message</translation>
    </message>
    <message id="deleteForMe">
        <source>Delete for me</source>
        <translation>Delete for me</translation>
    </message>
    <message id="deleteOnlyForMe">
        <source>Delete only for me</source>
        <translation>Delete only for me</translation>
    </message>
    <message id="deletePhotoMessage">
        <source>The photo will be removed from your profile for you and other users</source>
        <translation>The photo will be removed from your profile for you and other users</translation>
    </message>
    <message id="deletePhotoTitle">
        <source>Delete avatar?</source>
        <translation>Delete avatar?</translation>
    </message>
    <message id="destructiveActionWarning">
        <source>This action cannot be undone.</source>
        <translation>This action cannot be undone.</translation>
    </message>
    <message id="draftLabel">
        <source>Draft: </source>
        <translation>Draft: </translation>
    </message>
    <message id="editAction">
        <source>Edit</source>
        <translation>Edit</translation>
    </message>
    <message id="editedMessageLabel">
        <source>edited</source>
        <translation>edited</translation>
    </message>
    <message id="editingMessage">
        <source>Editing message</source>
        <translation>Editing message</translation>
    </message>
    <message id="enterPhrase">
        <source>Enter 12 words</source>
        <translation>Enter 12 words</translation>
    </message>
    <message id="firstName">
        <source>First name</source>
        <translation>First name</translation>
    </message>
    <message id="firstNameRequired">
        <source>First name is required</source>
        <translation>First name is required</translation>
    </message>
    <message id="firstNameTooLong">
        <source>First name must be 60 characters or less</source>
        <translation>First name must be 60 characters or less</translation>
    </message>
    <message id="forwardAction">
        <source>Forward</source>
        <translation>Forward</translation>
    </message>
    <message id="forwardDialogTitle">
        <source>Forward to</source>
        <translation>Forward to</translation>
    </message>
    <message id="invalidPhrase">
        <source>Invalid secret phrase</source>
        <translation>Invalid secret phrase</translation>
    </message>
    <message id="invalidUsername">
        <source>Invalid username</source>
        <translation>Invalid username</translation>
    </message>
    <message id="language">
        <source>Language</source>
        <translation>Language</translation>
    </message>
    <message id="lastName">
        <source>Last name</source>
        <translation>Last name</translation>
    </message>
    <message id="lastNameTooLong">
        <source>Last name must be 60 characters or less</source>
        <translation>Last name must be 60 characters or less</translation>
    </message>
    <message id="lastSeenJustNowText">
        <source>last seen just now</source>
        <translation>last seen just now</translation>
    </message>
    <message id="lastSeenRecentlyText">
        <source>last seen recently</source>
        <translation>last seen recently</translation>
    </message>
    <message id="login">
        <source>Sign in</source>
        <translation>Sign in</translation>
    </message>
    <message id="logout">
        <source>Log out</source>
        <translation>Log out</translation>
    </message>
    <message id="message">
        <source>Message</source>
        <translation>Message</translation>
    </message>
    <message id="myProfile">
        <source>My profile</source>
        <translation>My profile</translation>
    </message>
    <message id="noDialogsYet">
        <source>No dialogs yet</source>
        <translation>No dialogs yet</translation>
    </message>
    <message id="noSearchResults">
        <source>Nothing found</source>
        <translation>Nothing found</translation>
    </message>
    <message id="noUsersFound">
        <source>No users found</source>
        <translation>No users found</translation>
    </message>
    <message id="notifications">
        <source>Notifications</source>
        <translation>Notifications</translation>
    </message>
    <message id="onlineText">
        <source>online</source>
        <translation>online</translation>
    </message>
    <message id="pinAction">
        <source>Pin</source>
        <translation>Pin</translation>
    </message>
    <message id="pinMessagePrompt">
        <source>Pin this message?</source>
        <translation>Pin this message?</translation>
    </message>
    <message id="pinnedMessage">
        <source>Pinned message</source>
        <translation>Pinned message</translation>
    </message>
    <message id="privacy">
        <source>Privacy</source>
        <translation>Privacy</translation>
    </message>
    <message id="replyAction">
        <source>Reply</source>
        <translation>Reply</translation>
    </message>
    <message id="retry">
        <source>Retry</source>
        <translation>Retry</translation>
    </message>
    <message id="save">
        <source>Save</source>
        <translation>Save</translation>
    </message>
    <message id="savePhraseWarning">
        <source>Save these 12 words. If you lose them, access cannot be restored.</source>
        <translation>Save these 12 words. If you lose them, access cannot be restored.</translation>
    </message>
    <message id="searchPeopleHint">
        <source>Name or username</source>
        <translation>Name or username</translation>
    </message>
    <message id="searchPlaceholder">
        <source>Search</source>
        <translation>Search</translation>
    </message>
    <message id="secureMessaging">
        <source>Secure messaging</source>
        <translation>Secure messaging</translation>
    </message>
    <message id="secureStorageUnavailable">
        <source>Secure storage is unavailable</source>
        <translation>Secure storage is unavailable</translation>
    </message>
    <message id="selectAction">
        <source>Select</source>
        <translation>Select</translation>
    </message>
    <message id="settings">
        <source>Settings</source>
        <translation>Settings</translation>
    </message>
    <message id="showOnlineStatus">
        <source>Show online status</source>
        <translation>Show online status</translation>
    </message>
    <message id="showOnlineStatusHint">
        <source>Other users will be able to see when you are online</source>
        <translation>Other users will be able to see when you are online</translation>
    </message>
    <message id="swipeLeftToCancel">
        <source>Swipe left to cancel</source>
        <translation>Swipe left to cancel</translation>
    </message>
    <message id="typingStatus">
        <source>typing</source>
        <translation>typing</translation>
    </message>
    <message id="unpinAction">
        <source>Unpin</source>
        <translation>Unpin</translation>
    </message>
    <message id="updateButton">
        <source>Update</source>
        <translation>Update</translation>
    </message>
    <message id="updateRequiredBody">
        <source>Please update the app to continue using Zentrel.</source>
        <translation>Please update the app to continue using Zentrel.</translation>
    </message>
    <message id="updateRequiredTitle">
        <source>New version available</source>
        <translation>New version available</translation>
    </message>
    <message id="username">
        <source>Username</source>
        <translation>Username</translation>
    </message>
    <message id="usernameAvailable">
        <source>Username is available</source>
        <translation>Username is available</translation>
    </message>
    <message id="usernameChecking">
        <source>Checking username...</source>
        <translation>Checking username...</translation>
    </message>
    <message id="usernameOptionalHint">
        <source>Username is optional</source>
        <translation>Username is optional</translation>
    </message>
    <message id="usernameTaken">
        <source>Username already taken</source>
        <translation>Username already taken</translation>
    </message>
    <message id="voiceMessage">
        <source>Voice message</source>
        <translation>Voice message</translation>
    </message>
    <message id="yourSecretPhrase">
        <source>Your secret phrase</source>
        <translation>Your secret phrase</translation>
    </message>
    <message id="backName">
        <source>Back</source>
        <translation>Back</translation>
    </message>
    <message id="closeName">
        <source>Close</source>
        <translation>Close</translation>
    </message>
    <message id="jumpToLatestName">
        <source>Jump to latest message</source>
        <translation>Jump to latest message</translation>
    </message>
    <message id="menuName">
        <source>Menu</source>
        <translation>Menu</translation>
    </message>
    <message id="muteName">
        <source>Mute</source>
        <translation>Mute</translation>
    </message>
    <message id="nextName">
        <source>Next</source>
        <translation>Next</translation>
    </message>
    <message id="pauseName">
        <source>Pause</source>
        <translation>Pause</translation>
    </message>
    <message id="playName">
        <source>Play</source>
        <translation>Play</translation>
    </message>
    <message id="playbackSpeedName">
        <source>Playback speed</source>
        <translation>Playback speed</translation>
    </message>
    <message id="previousName">
        <source>Previous</source>
        <translation>Previous</translation>
    </message>
    <message id="sendAgainName">
        <source>Send again</source>
        <translation>Send again</translation>
    </message>
    <message id="sendName">
        <source>Send</source>
        <translation>Send</translation>
    </message>
    <message id="unmuteName">
        <source>Unmute</source>
        <translation>Unmute</translation>
    </message>
    <message id="volumeName">
        <source>Volume</source>
        <translation>Volume</translation>
    </message>
    <message id="clearForMeAndPeer">
        <source>Clear for me and %1</source>
        <translation>Clear for me and %1</translation>
    </message>
    <message id="clearHistoryForUser">
        <source>Also clear for %1</source>
        <translation>Also clear for %1</translation>
    </message>
    <message id="clearHistoryPrompt">
        <source>Are you sure you want to clear your chat history with %1?</source>
        <translation>Are you sure you want to clear your chat history with %1?</translation>
    </message>
    <message id="deleteChatForUser">
        <source>Also delete for %1</source>
        <translation>Also delete for %1</translation>
    </message>
    <message id="deleteChatPrompt">
        <source>Are you sure you want to delete your entire chat with %1?</source>
        <translation>Are you sure you want to delete your entire chat with %1?</translation>
    </message>
    <message id="deleteForMeAndPeer">
        <source>Delete for me and %1</source>
        <translation>Delete for me and %1</translation>
    </message>
    <message id="deleteForMeAndUser">
        <source>Delete for me and %1</source>
        <translation>Delete for me and %1</translation>
    </message>
    <message id="forwardedFrom">
        <source>Forwarded from %1</source>
        <translation>Forwarded from %1</translation>
    </message>
    <message id="pinForUser">
        <source>Also pin for %1</source>
        <translation>Also pin for %1</translation>
    </message>
    <message id="replyToUser">
        <source>Reply to %1</source>
        <translation>Reply to %1</translation>
    </message>
    <message id="versionLabel">
        <source>Version %1</source>
        <translation>Version %1</translation>
    </message>
    <message id="deleteThisMessagePrompt">
        <source>Delete this message?</source>
        <translation>Delete this message?</translation>
    </message>
    <message id="deleteMessagesPrompt" numerus="yes">
        <source>Delete %n messages?</source>
        <translation>
            <numerusform>Delete %n message?</numerusform>
            <numerusform>Delete %n messages?</numerusform>
        </translation>
    </message>
</context>
</TS>
