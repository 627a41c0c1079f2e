import QtQuick
import Zentrel.Core

// The unread count in a blue pill ("99+" above 99).
Rectangle {
    id: root

    property string text

    objectName: "unreadBadge"
    implicitWidth: Math.max(22, label.implicitWidth + 14)
    implicitHeight: Math.max(22, label.implicitHeight + 6)
    radius: 11
    color: AppTheme.dark.accent

    Text {
        id: label
        anchors.centerIn: parent
        text: root.text
        color: "white"
        font.pixelSize: 12
        font.bold: true
    }
}
