import QtQuick
import Zentrel.Core

ButtonBase {
    id: root

    property string label
    property bool selected
    signal activated()

    implicitWidth: labelText.implicitWidth + 32
    implicitHeight: labelText.implicitHeight + 16
    Accessible.name: label
    Accessible.checkable: true
    Accessible.checked: selected
    onClicked: activated()

    Rectangle {
        anchors.fill: parent
        radius: 10
        color: root.selected ? AppTheme.dark.accent
                             : (root.hovered ? Qt.rgba(1, 1, 1, 0.05) : "transparent")
        border.width: root.visualFocus ? 1 : 0
        border.color: "white"
        Behavior on color { ColorAnimation { duration: 200 } }
    }

    Text {
        id: labelText
        anchors.centerIn: parent
        text: root.label
        color: "white"
        font.pixelSize: 14
        font.weight: root.selected ? 600 : 500
    }
}
