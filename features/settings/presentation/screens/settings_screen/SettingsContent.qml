import QtQuick
import QtQuick.Layouts
import Zentrel.Core
import Zentrel.Settings

// The settings column: on the full page its title (and on mobile the profile entry), then the
// privacy and devices entries, the language and notifications cards and, pushed to the bottom, the
// sign-out button.
ColumnLayout {
    id: root

    required property SettingsScreenState state
    property bool fullPage: false
    property bool showsProfile: false

    spacing: 0

    Text {
        visible: root.fullPage
        text: AppStrings.settings
        color: AppTheme.dark.headlineLargeColor
        font.pixelSize: AppTheme.dark.headlineLargeSize
        font.weight: AppTheme.dark.headlineLargeWeight
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }
    Item { visible: root.fullPage; implicitHeight: 24 }

    SettingsEntry {
        objectName: "settingsProfileEntry"
        visible: root.showsProfile
        Layout.fillWidth: true
        showsAvatar: true
        avatarSource: root.state.avatarSource
        label: AppStrings.myProfile
        subtitle: root.state.profileTitle
        onClicked: root.state.openProfile()
    }
    Item { visible: root.showsProfile; implicitHeight: 16 }

    SettingsEntry {
        objectName: "settingsPrivacyEntry"
        Layout.fillWidth: true
        icon: "lock"
        label: AppStrings.privacy
        onClicked: root.state.openPrivacy()
    }
    Item { implicitHeight: 16 }
    SettingsEntry {
        objectName: "settingsDevicesEntry"
        Layout.fillWidth: true
        icon: "devices"
        label: AppStrings.isRu ? "Устройства" : "Devices"
        onClicked: root.state.openDevices()
    }
    Item { implicitHeight: 16 }
    LanguageCard {
        Layout.fillWidth: true
        state: root.state
    }
    Item { implicitHeight: 16 }
    NotificationsCard {
        Layout.fillWidth: true
        state: root.state
    }
    Item { implicitHeight: 16 }

    Item { Layout.fillHeight: true }

    ButtonBase {
        objectName: "logoutButton"
        Layout.fillWidth: true
        implicitHeight: 48
        enabled: !root.state.signingOut
        Accessible.name: AppStrings.logout
        onClicked: root.state.logout()

        Rectangle {
            anchors.fill: parent
            radius: 14
            color: AppTheme.dark.raisedSurface
        }
        Rectangle {
            anchors.fill: parent
            radius: 14
            color: Qt.rgba(1, 1, 1, parent.down ? 0.08 : parent.hovered ? 0.04 : 0)
            border.width: parent.visualFocus ? 1 : 0
            border.color: AppTheme.dark.accent
        }
        Text {
            anchors.centerIn: parent
            text: AppStrings.logout
            color: AppTheme.dark.destructive
            opacity: parent.enabled ? 1 : 0.5
            font.pixelSize: 16
            font.weight: Font.DemiBold
        }
    }
}
