import QtQuick
import Zentrel.Core

// The "also for the peer" line of the desktop confirmation: a tap anywhere on it toggles it.
ButtonBase {
    id: root

    property bool checked: false
    property string text

    objectName: "alsoForPeer"
    implicitWidth: box.width + 12 + label.implicitWidth
    implicitHeight: 22 + 12
    Accessible.role: Accessible.CheckBox
    Accessible.checked: checked
    Accessible.name: text
    onClicked: checked = !checked

    Rectangle {
        id: box
        width: 22
        height: 22
        radius: 4
        anchors.verticalCenter: parent.verticalCenter
        color: root.checked ? AppTheme.dark.accent : "transparent"
        border.width: 1.5
        border.color: root.checked ? AppTheme.dark.lightBlue : AppTheme.dark.hairline
        Behavior on color { ColorAnimation { duration: 140 } }
        Behavior on border.color { ColorAnimation { duration: 140 } }
        Icon {
            anchors.centerIn: parent
            name: "check"
            size: 16
            color: "white"
            opacity: root.checked ? 1 : 0
            Behavior on opacity { NumberAnimation { duration: 140 } }
        }
    }
    Text {
        id: label
        anchors.left: box.right
        anchors.leftMargin: 12
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        text: root.text
        color: "white"
        font.pixelSize: 15
        wrapMode: Text.Wrap
    }
}
