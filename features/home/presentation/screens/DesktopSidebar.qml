import QtQuick
import Zentrel.Core
import Zentrel.Home

// The sliding menu of the desktop home: the title, the profile and settings entries, and at the
// bottom the program's name and version.
Rectangle {
    id: root

    required property DesktopHomeScreenState state
    // Takes the keyboard from the list below; Tab then goes on to the first entry.
    function takeFocus() { root.forceActiveFocus(Qt.OtherFocusReason) }

    width: 240
    color: AppTheme.dark.raisedSurface

    Rectangle {
        anchors.right: parent.right
        width: 1
        height: parent.height
        color: AppTheme.dark.hairline
    }

    Text {
        id: title
        x: 24
        y: 24
        text: "Zentrel"
        color: "white"
        font.pixelSize: 22
        font.weight: Font.Bold
    }

    Column {
        anchors.top: title.bottom
        anchors.topMargin: 20
        x: 12
        width: parent.width - 24
        spacing: 4

        DesktopMenuItem {
            id: profileEntry
            objectName: "sidebarProfile"
            width: parent.width
            icon: "person"
            label: AppStrings.myProfile
            selected: root.state.profileOpen
            onClicked: root.state.openProfile()
        }
        DesktopMenuItem {
            objectName: "sidebarSettings"
            width: parent.width
            icon: "settings"
            label: AppStrings.settings
            selected: root.state.settingsOpen
            onClicked: root.state.openSettings()
        }
    }

    Column {
        objectName: "sidebarFooter"
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 20
        width: parent.width
        spacing: 4

        Rectangle {
            width: parent.width
            height: 1
            color: AppTheme.dark.hairline
        }
        Item { width: 1; height: 12 }
        Text {
            x: 24
            text: "Zentrel Desktop"
            color: "white"
            font.pixelSize: 14
            font.weight: Font.DemiBold
        }
        Text {
            x: 24
            visible: root.state.appVersion !== ""
            text: {
                AppStrings.isRu
                return AppStrings.versionLabel(root.state.appVersion)
            }
            color: AppTheme.dark.muted
            font.pixelSize: 13
        }
    }
}
