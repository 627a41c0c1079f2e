import QtQuick
import QtQuick.Controls.Basic
import Zentrel.Core

// The switch of the privacy card: white thumb on an accent-blue track when on.
Switch {
    id: root

    padding: 0
    implicitWidth: 52
    implicitHeight: 32
    indicator: Rectangle {
        implicitWidth: 52
        implicitHeight: 32
        x: 0
        y: (root.height - height) / 2
        radius: 16
        color: root.checked ? AppTheme.dark.accent : AppTheme.dark.hairline
        opacity: root.enabled ? 1 : 0.55
        border.width: root.visualFocus ? 2 : 0
        border.color: AppTheme.dark.lightBlue
        Behavior on color { ColorAnimation { duration: 150 } }

        Rectangle {
            x: root.checked ? parent.width - width - 4 : 4
            anchors.verticalCenter: parent.verticalCenter
            width: 24
            height: 24
            radius: 12
            color: root.checked ? "white" : AppTheme.dark.muted
            Behavior on x { NumberAnimation { duration: 150; easing.type: Easing.OutCubic } }
        }
    }
    contentItem: Item {}
}
