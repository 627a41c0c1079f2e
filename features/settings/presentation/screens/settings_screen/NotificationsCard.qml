import QtQuick
import Zentrel.Core
import Zentrel.Settings

// The notifications card: "Notifications" and the switch that turns them on and off on this device.
Rectangle {
    id: root

    required property SettingsScreenState state

    implicitHeight: Math.max(label.implicitHeight, toggle.implicitHeight) + 36
    radius: 14
    color: AppTheme.dark.raisedSurface

    Text {
        id: label
        x: 18
        width: toggle.x - 16 - x
        anchors.verticalCenter: parent.verticalCenter
        text: AppStrings.notifications
        color: "white"
        font.pixelSize: 16
        font.weight: Font.Bold
        wrapMode: Text.Wrap
    }
    OnlineStatusSwitch {
        id: toggle
        objectName: "notificationsSwitch"
        x: parent.width - width - 18
        anchors.verticalCenter: parent.verticalCenter
        checked: root.state.notificationsEnabled
        Accessible.name: AppStrings.notifications
        onToggled: {
            root.state.notificationsEnabled = checked
            // The click broke the binding; the state stays what the switch shows.
            checked = Qt.binding(() => root.state.notificationsEnabled)
        }
    }
}
