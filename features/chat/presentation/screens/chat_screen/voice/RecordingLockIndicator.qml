import QtQuick
import Zentrel.Core

// The pill above a held recording that invites sliding up to lock it: a lock over an upward
// arrow, swinging back and forth.
Rectangle {
    id: root

    property bool desktopMode: true
    property real swing: 0

    readonly property real baseHeight: desktopMode ? 78 : 84

    width: desktopMode ? 32 : 36
    height: baseHeight + 12 * swing
    radius: width / 2
    color: AppTheme.dark.raisedSurface
    border.color: AppTheme.dark.hairline
    border.width: 1
    transform: Translate { y: -6 * root.swing }

    SequentialAnimation on swing {
        running: root.visible
        loops: Animation.Infinite
        NumberAnimation { from: 0; to: 1; duration: 1100; easing.type: Easing.InOutQuad }
        NumberAnimation { from: 1; to: 0; duration: 1100; easing.type: Easing.InOutQuad }
    }

    Icon {
        objectName: "recordingLockIcon"
        anchors.horizontalCenter: parent.horizontalCenter
        y: 8
        name: "lock"
        size: root.desktopMode ? 17 : 19
        color: AppTheme.dark.muted
        opacity: 0.92 + 0.08 * root.swing
    }
    Icon {
        anchors.horizontalCenter: parent.horizontalCenter
        y: root.height - height - 10 - 10 * root.swing
        name: "keyboard_arrow_up"
        size: root.desktopMode ? 20 : 22
        color: AppTheme.dark.muted
    }
}
