import QtQuick
import Zentrel.Core
import Zentrel.Auth

Rectangle {
    id: screen

    required property CompleteProfileScreenState state

    color: AppTheme.dark.screenBackground

    AppTitleBar {
        id: titleBar
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        title: AppStrings.accountCreationTitle
        showBack: true
        onBack: screen.state.back()
    }

    Item {
        anchors.top: titleBar.bottom
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottomMargin: bottomMessage.reservedHeight

        Column {
            anchors.top: parent.top
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.margins: 24
            spacing: 16

            NameField {
                objectName: "firstNameField"
                width: parent.width
                placeholderText: AppStrings.firstName
                mark: screen.state.firstNameMark
                onTextChanged: screen.state.firstName = text
                onAccepted: screen.state.submit()
                focus: true
            }

            NameField {
                objectName: "lastNameField"
                width: parent.width
                placeholderText: AppStrings.lastName
                mark: screen.state.lastNameMark
                onTextChanged: screen.state.lastName = text
                onAccepted: screen.state.submit()
            }

            Rectangle {
                width: parent.width
                height: hint.implicitHeight + 32
                radius: AppTheme.dark.cornerRadius
                color: AppTheme.dark.raisedSurface
                border.width: 1
                border.color: AppTheme.dark.hairline

                SpacedText {
                    id: hint
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    anchors.margins: 16
                    text: AppStrings.completeProfileHint
                    color: AppTheme.dark.lightButtonFace
                    font.pixelSize: 14
                    lineHeightFactor: 1.45
                    wrapMode: Text.WordWrap
                }
            }
        }

        ProfileContinueButton {
            objectName: "continueButton"
            anchors.bottom: parent.bottom
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.margins: 24
            text: AppStrings.continueText
            enabled: screen.state.canSubmit
            busy: screen.state.submitting
            onClicked: screen.state.submit()
        }
    }

    BottomMessage {
        id: bottomMessage
        message: screen.state.message
    }
}
