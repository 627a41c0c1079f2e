import QtQuick
import Zentrel.Core

// One cell of the mobile navigation bar: the icon above its label, white while selected.
ButtonBase {
    id: root

    property string icon
    property string label
    property bool selected: false

    readonly property color tint: selected ? "white" : AppTheme.dark.muted

    Accessible.name: label
    Accessible.checkable: true
    Accessible.checked: selected

    Rectangle {
        anchors.fill: parent
        anchors.margins: 6
        radius: 12
        color: root.visualFocus ? Qt.rgba(1, 1, 1, 0.06) : "transparent"
        border.width: root.visualFocus ? 1 : 0
        border.color: AppTheme.dark.accent
    }
    Column {
        anchors.centerIn: parent
        spacing: 4
        Icon {
            anchors.horizontalCenter: parent.horizontalCenter
            name: root.icon
            size: 22
            color: root.tint
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: root.label
            font.pixelSize: 13
            font.weight: root.selected ? Font.DemiBold : Font.Medium
            color: root.tint
        }
    }
}
