import QtQuick
import Zentrel.Core

// One entry of the desktop sidebar: icon and label; the open panel's entry is highlighted.
ButtonBase {
    id: root

    property string icon
    property string label
    property bool selected: false

    readonly property color textColor: selected ? "white" : AppTheme.dark.muted

    implicitHeight: 46
    Accessible.name: label

    Rectangle {
        anchors.fill: parent
        radius: 12
        color: root.selected ? Qt.rgba(0x3A / 255, 0x51 / 255, 0x99 / 255, 0.16)
                             : root.hovered || root.visualFocus ? Qt.rgba(1, 1, 1, 0.05) : "transparent"
        border.width: root.visualFocus ? 1 : 0
        border.color: AppTheme.dark.accent
        Behavior on color { ColorAnimation { duration: 200 } }
    }
    Row {
        anchors.left: parent.left
        anchors.leftMargin: 14
        anchors.verticalCenter: parent.verticalCenter
        spacing: 14
        Icon {
            anchors.verticalCenter: parent.verticalCenter
            name: root.icon
            size: 22
            color: root.textColor
            Behavior on color { ColorAnimation { duration: 200 } }
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: root.label
            font.pixelSize: 15
            font.weight: root.selected ? Font.DemiBold : Font.Normal
            color: root.textColor
            Behavior on color { ColorAnimation { duration: 200 } }
        }
    }
}
