import QtQuick
import Zentrel.Core

// One button of the language switch; the chosen language is tinted accent blue.
ButtonBase {
    id: root

    property string label
    property bool selected: false

    implicitHeight: 48
    Accessible.name: label
    Accessible.checkable: true
    Accessible.checked: selected

    Rectangle {
        anchors.fill: parent
        radius: 14
        color: root.selected ? Qt.rgba(0x3A / 255, 0x51 / 255, 0x99 / 255, 0.18)
                             : Qt.rgba(0x2F / 255, 0x2E / 255, 0x33 / 255, 0.42)
        border.width: root.visualFocus ? 1 : 0
        border.color: AppTheme.dark.accent
        Behavior on color { ColorAnimation { duration: 200 } }
    }
    Text {
        anchors.centerIn: parent
        text: root.label
        color: "white"
        font.pixelSize: 15
        font.weight: root.selected ? Font.DemiBold : Font.Medium
    }
}
