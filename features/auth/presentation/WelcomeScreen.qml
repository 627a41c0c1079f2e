import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Zentrel.Core
import Zentrel.Auth

Rectangle {
    id: screen

    required property WelcomeScreenState state

    color: AppTheme.dark.screenBackground

    BusyIndicator {
        anchors.centerIn: parent
        visible: screen.state.checking
        running: visible
    }

    ColumnLayout {
        visible: !screen.state.checking
        anchors.fill: parent
        anchors.topMargin: 24
        anchors.bottomMargin: 32
        spacing: 0

        LanguageSwitcher {
            Layout.alignment: Qt.AlignHCenter
        }

        Item { Layout.fillHeight: true; Layout.preferredHeight: 1 }

        Rectangle {
            Layout.alignment: Qt.AlignHCenter
            implicitWidth: 88
            implicitHeight: 88
            radius: AppTheme.dark.cornerRadius
            color: Qt.rgba(AppTheme.dark.accent.r, AppTheme.dark.accent.g, AppTheme.dark.accent.b, 0.18)
            border.width: 1
            border.color: AppTheme.dark.hairline

            Icon {
                anchors.centerIn: parent
                name: "chat_bubble"
                size: 40
                color: "white"
            }
        }

        Text {
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 24
            text: "Zentrel"
            color: AppTheme.dark.headlineLargeColor
            font.pixelSize: AppTheme.dark.headlineLargeSize
            font.weight: AppTheme.dark.headlineLargeWeight
        }

        Text {
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 8
            Layout.maximumWidth: content.width
            text: AppStrings.secureMessaging
            color: AppTheme.dark.bodyMediumColor
            font.pixelSize: AppTheme.dark.bodyMediumSize
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
        }

        Item { Layout.fillHeight: true; Layout.preferredHeight: 2 }

        ColumnLayout {
            id: content
            Layout.alignment: Qt.AlignHCenter
            Layout.fillWidth: true
            Layout.maximumWidth: 440
            Layout.leftMargin: 24
            Layout.rightMargin: 24
            spacing: 12

            FilledButton {
                objectName: "createAccountButton"
                Layout.fillWidth: true
                text: AppStrings.createAccount
                onClicked: screen.state.createAccount()
            }

            OutlinedButton {
                objectName: "loginButton"
                Layout.fillWidth: true
                text: AppStrings.login
                onClicked: screen.state.signIn()
            }
        }
    }
}
