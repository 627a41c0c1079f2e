import QtQuick
import Zentrel.Core
import Zentrel.Auth

Rectangle {
    id: screen

    required property CreatePhraseScreenState state

    color: AppTheme.dark.screenBackground

    AppTitleBar {
        id: titleBar
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        title: AppStrings.isRu ? "Создать аккаунт" : "Create account"
        showBack: true
        onBack: screen.state.back()
    }

    Spinner {
        objectName: "phraseSpinner"
        anchors.centerIn: parent
        visible: !screen.state.hasPhrase
    }

    Item {
        visible: screen.state.hasPhrase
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

            Text {
                text: AppStrings.yourSecretPhrase
                color: AppTheme.dark.headlineSmallColor
                font.pixelSize: AppTheme.dark.headlineSmallSize
                font.weight: AppTheme.dark.headlineSmallWeight
            }

            Rectangle {
                objectName: "phraseBox"
                width: parent.width
                height: phraseText.implicitHeight + 32
                radius: AppTheme.dark.cornerRadius
                color: AppTheme.dark.raisedSurface
                border.width: 1
                border.color: AppTheme.dark.hairline

                SpacedText {
                    id: phraseText
                    objectName: "phraseText"
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    anchors.margins: 16
                    text: screen.state.phrase
                    color: "white"
                    font.pixelSize: 18
                    lineHeightFactor: 1.7
                    wrapMode: Text.WordWrap
                }
            }

            Text {
                width: parent.width
                text: AppStrings.savePhraseWarning
                color: AppTheme.dark.bodyMediumColor
                font.pixelSize: AppTheme.dark.bodyMediumSize
                wrapMode: Text.WordWrap
            }
        }

        Column {
            anchors.bottom: parent.bottom
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.margins: 24
            spacing: 12

            OutlinedButton {
                objectName: "copyPhraseButton"
                width: parent.width
                text: AppStrings.copyPhrase
                onClicked: screen.state.copyPhrase()
            }

            FilledButton {
                objectName: "continueButton"
                width: parent.width
                text: AppStrings.continueText
                enabled: !screen.state.busy
                onClicked: screen.state.continueSignUp()
            }

            Text {
                objectName: "keySavedCaption"
                width: parent.width
                // The same in both languages.
                text: "Account key saved locally"
                color: AppTheme.dark.muted
                font.pixelSize: 13
                horizontalAlignment: Text.AlignHCenter
            }
        }
    }

    BottomMessage {
        id: bottomMessage
        message: screen.state.message
    }
}
