import QtQuick
import Zentrel.Core

// A dialog's text button: at least 84 × 40, 15 px semi-bold.
ButtonBase {
    id: root

    property string text
    property color color: AppTheme.dark.lightBlue

    implicitWidth: Math.max(84, label.implicitWidth + 24)
    implicitHeight: 40
    Accessible.name: text

    Rectangle {
        anchors.fill: parent
        radius: 8
        color: root.down ? Qt.rgba(1, 1, 1, 0.08) : root.hovered || root.visualFocus ? Qt.rgba(1, 1, 1, 0.04) : "transparent"
    }
    Text {
        id: label
        anchors.centerIn: parent
        text: root.text
        color: root.color
        font.pixelSize: 15
        font.weight: Font.DemiBold
    }
}
