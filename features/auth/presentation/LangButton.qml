import QtQuick
import QtQuick.Controls.Basic
import Zentrel.Core

AbstractButton {
    id: root

    property string label
    property bool selected
    signal activated()

    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    implicitWidth: labelText.implicitWidth + 32
    implicitHeight: labelText.implicitHeight + 16
    Accessible.name: label
    Accessible.checked: selected
    onClicked: activated()
    Keys.onReturnPressed: activated()
    Keys.onEnterPressed: activated()

    background: Rectangle {
        radius: 10
        color: root.selected ? AppTheme.dark.accent
                             : (root.hovered ? Qt.rgba(1, 1, 1, 0.05) : "transparent")
        border.width: root.visualFocus ? 1 : 0
        border.color: "white"
        Behavior on color { ColorAnimation { duration: 200 } }
    }

    contentItem: Text {
        id: labelText
        text: root.label
        color: "white"
        font.pixelSize: 14
        font.weight: root.selected ? 600 : 500
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
}
