import QtQuick
import Zentrel.Core
import Zentrel.Auth

Rectangle {
    id: screen

    required property WelcomeScreenState state

    color: AppTheme.dark.screenBackground

    Loader {
        anchors.centerIn: parent
        active: screen.state.checking
        sourceComponent: Spinner {}
    }

    StorageUnavailablePanel {
        // The secure storage failed: say so and offer to try again.
        visible: !screen.state.checking && screen.state.storageUnavailable
        anchors.centerIn: parent
        onRetry: screen.state.retry()
    }

    Item {
        visible: !screen.state.checking && !screen.state.storageUnavailable
        anchors.fill: parent
        anchors.topMargin: 24
        anchors.bottomMargin: 32

        LanguageSwitcher {
            id: switcher
            anchors.top: parent.top
            anchors.horizontalCenter: parent.horizontalCenter
        }

        Column {
            id: brand
            // Centred in the space between the switch and the buttons, a little above the middle.
            anchors.horizontalCenter: parent.horizontalCenter
            y: switcher.height + (buttons.y - switcher.height - height) / 3
            width: parent.width - 48
            spacing: 0

            Rectangle {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 88
                height: 88
                radius: AppTheme.dark.cornerRadius
                color: Qt.rgba(AppTheme.dark.accent.r, AppTheme.dark.accent.g, AppTheme.dark.accent.b, 0.18)
                border.width: 1
                border.color: AppTheme.dark.hairline

                ChatBadgeIcon {
                    anchors.centerIn: parent
                }
            }

            Item { width: 1; height: 24 }

            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: "Zentrel"
                color: AppTheme.dark.headlineLargeColor
                font.pixelSize: AppTheme.dark.headlineLargeSize
                font.weight: AppTheme.dark.headlineLargeWeight
            }

            Item { width: 1; height: 8 }

            Text {
                width: parent.width
                text: AppStrings.secureMessaging
                color: AppTheme.dark.bodyMediumColor
                font.pixelSize: AppTheme.dark.bodyMediumSize
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
            }
        }

        Column {
            id: buttons
            anchors.bottom: parent.bottom
            anchors.horizontalCenter: parent.horizontalCenter
            width: parent.width - 48
            spacing: 12

            FilledButton {
                objectName: "createAccountButton"
                width: parent.width
                text: AppStrings.createAccount
                onClicked: screen.state.createAccount()
            }

            OutlinedButton {
                objectName: "loginButton"
                width: parent.width
                text: AppStrings.login
                onClicked: screen.state.signIn()
            }
        }
    }
}
