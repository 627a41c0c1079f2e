import QtQuick
import Zentrel.Core
import Zentrel.Auth
import Zentrel.Settings

// The form: first name and last name with their counters, the username with its live check,
// and the save button.
Rectangle {
    id: card

    required property ProfileScreenState state

    objectName: "profileForm"
    implicitHeight: column.implicitHeight + 40
    radius: AppTheme.dark.cornerRadius
    color: AppTheme.dark.raisedSurface
    border.width: 1
    border.color: AppTheme.dark.hairline

    Column {
        id: column
        x: 20
        y: 20
        width: parent.width - 40
        spacing: 14

        ProfileTextField {
            objectName: "firstNameField"
            width: parent.width
            label: AppStrings.firstName
            value: card.state.firstName
            look: card.state.firstNameField
            showCounter: true
            onEdited: text => card.state.firstName = text
            onFocusedChanged: card.state.firstNameFocused = focused
            onAccepted: card.state.saveProfile()
        }
        ProfileTextField {
            objectName: "lastNameField"
            width: parent.width
            label: AppStrings.lastName
            value: card.state.lastName
            look: card.state.lastNameField
            showCounter: true
            onEdited: text => card.state.lastName = text
            onFocusedChanged: card.state.lastNameFocused = focused
            onAccepted: card.state.saveProfile()
        }
        ProfileTextField {
            objectName: "usernameField"
            width: parent.width
            label: AppStrings.username
            placeholder: "qwerty_user"
            value: card.state.username
            look: card.state.usernameField
            onEdited: text => card.state.username = text
            onFocusedChanged: card.state.usernameFocused = focused
            onAccepted: card.state.saveProfile()
        }
        Item { width: 1; height: 2 }
        ProfileContinueButton {
            objectName: "profileSaveButton"
            width: parent.width
            text: AppStrings.save
            enabled: card.state.canSave
            busy: card.state.saving
            onClicked: card.state.saveProfile()
        }
    }
}
